#pragma once
// Runs the game binary from a test, headless, and reads back what it wrote.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace game_run {

namespace fs = std::filesystem;

// A fresh folder of this test process.
inline fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("wobblebus-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct Result {
    int exitCode = -1;
    std::string output;  // standard output and error
};

// `wobblebus ARGS`, with its output in dir/output.txt.
inline Result Game(const std::string& args, const fs::path& dir) {
    const fs::path outputFile = dir / "output.txt";
    const std::string command = std::string(WOBBLEBUS_BIN) + " " + args + " > " + outputFile.string() + " 2>&1";
    const int status = std::system(command.c_str());
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outputFile);
    r.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

inline std::vector<nlohmann::json> ReadTrace(const fs::path& file) {
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

}  // namespace game_run
