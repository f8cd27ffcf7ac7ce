#pragma once
// Runs the game binary from a test, headless, and reads back what it wrote.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace support {
struct Run {
    int exitCode = -1;
    std::string output;  // standard output and error
    std::vector<nlohmann::json> trace;
    std::filesystem::path out;
};

std::filesystem::path SourceDir();
std::filesystem::path Assets();
std::filesystem::path FreshDir(const std::string& name);
// Runs `wobblebus ARGS` with the trace into dir/trace.jsonl and --out dir.
Run Game(const std::vector<std::string>& args, const std::filesystem::path& dir);
// Writes a script into dir and runs it headless.
Run Script(const nlohmann::json& steps, const std::filesystem::path& dir, std::vector<std::string> extra = {});
std::string ReadFile(const std::filesystem::path& p);
std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& trace, const std::string& ev);
// A trace file, one event a line; a line that is not JSON throws.
std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file);
// Whether the event carries every member of the pattern, with the same value.
bool Matches(const nlohmann::json& event, const nlohmann::json& pattern);
// The first event with these members, or null.
const nlohmann::json* Find(const std::vector<nlohmann::json>& trace, const nlohmann::json& pattern);
// The times of the events with these members.
std::vector<double> Times(const std::vector<nlohmann::json>& trace, const nlohmann::json& pattern);
}  // namespace support
