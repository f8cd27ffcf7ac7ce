#pragma once
// Small helpers shared by the engine core's tests.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log.h"

// Collects log lines for its lifetime and keeps them off standard error.
class LogCapture {
public:
    struct Line {
        bool error;
        std::string text;
    };
    LogCapture() {
        previous_ = Log::SetSink([this](bool isError, std::string_view text) { lines.push_back({isError, std::string(text)}); });
        Log::SetEcho(false);
    }
    ~LogCapture() {
        Log::SetSink(std::move(previous_));
        Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l.error) out.push_back(l.text);
        return out;
    }
    bool HasError(std::string_view part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Line& l) { return l.error && l.text.find(part) != std::string::npos; });
    }

    std::vector<Line> lines;

private:
    Log::Sink previous_;
};

// A scratch assets folder for scene files written by a test; removed afterwards.
class TempAssets {
public:
    TempAssets() {
        static int made = 0;  // several folders per process, one process per test under CTest
        dir_ = std::filesystem::temp_directory_path() /
               ("wobblebus-core-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void Write(const std::string& relative, const std::string& text) const {
        const auto file = dir_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};
