/*
 * Starts the game as a child process through the shell and turns its output, exit code and trace
 * file into a Run that tests can query. A test usually takes a folder from FreshDir, hands it to
 * Script, which writes the steps there and calls Game, and then searches the trace with Events,
 * Find or Times. The folder must exist before Script writes into it.
 */
#include "support/game_binary.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace support {
std::filesystem::path SourceDir() { return WOBBLEBUS_SOURCE_DIR; }
std::filesystem::path Assets() { return SourceDir() / "assets"; }

namespace {
// The folders of this process's runs, removed when it exits.
struct MadeDirs {
    std::vector<std::filesystem::path> dirs;
    // The error code overload keeps a failed removal from throwing out of a destructor.
    ~MadeDirs() {
        std::error_code ec;
        for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
    }
};
}  // namespace

// Asking twice for the same name in one process gives the same path, emptied again, so the earlier
// contents are lost.
std::filesystem::path FreshDir(const std::string& name) {
    // The process id keeps apart the same test run from two build folders at once.
    static MadeDirs made;
    const auto dir = std::filesystem::temp_directory_path() / ("wobblebus_test_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    made.dirs.push_back(dir);
    return dir;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {
// A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

// Only reads dir/trace.jsonl; the arguments must tell the game to write it there, as Script does.
// The exit code stays -1 if the process cannot be started or does not exit normally.
Run Game(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    Run run;
    run.out = dir;
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + Quote(WOBBLEBUS_BIN);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>&1";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) run.output.append(buf.data(), n);
        const int status = pclose(p);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream trace(dir / "trace.jsonl");
    // Without a trace file the loop ends at once and the trace stays empty. Parsing here does not
    // throw, unlike in ReadTrace: a malformed line is kept as a discarded value.
    for (std::string line; std::getline(trace, line);)
        if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line, nullptr, false));
    return run;
}

Run Script(const nlohmann::json& steps, const std::filesystem::path& dir, std::vector<std::string> extra) {
    const auto script = dir / "script.json";
    std::ofstream(script) << steps.dump(2);
    std::vector<std::string> args = {"--headless", "--script", script.string(), "--trace", (dir / "trace.jsonl").string(),
                                     "--out", dir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Game(args, dir);
}

std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& trace, const std::string& ev) {
    std::vector<nlohmann::json> out;
    for (const auto& e : trace)
        if (e.value("ev", "") == ev) out.push_back(e);
    return out;
}

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> trace;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) trace.push_back(nlohmann::json::parse(line));
    return trace;
}

// Members the pattern does not name are ignored, so an empty pattern matches every event. Presence
// is tested first because indexing a const object needs an existing key.
bool Matches(const nlohmann::json& event, const nlohmann::json& pattern) {
    for (const auto& [k, v] : pattern.items())
        if (!event.contains(k) || event[k] != v) return false;
    return true;
}

// The result points into the given trace, so that vector must outlive it and stay unchanged.
const nlohmann::json* Find(const std::vector<nlohmann::json>& trace, const nlohmann::json& pattern) {
    for (const auto& e : trace)
        if (Matches(e, pattern)) return &e;
    return nullptr;
}

// Every matching event must carry a numeric "t".
std::vector<double> Times(const std::vector<nlohmann::json>& trace, const nlohmann::json& pattern) {
    std::vector<double> out;
    for (const auto& e : trace)
        if (Matches(e, pattern)) out.push_back(e["t"].get<double>());
    return out;
}
}  // namespace support
