#pragma once
// What the fuzz targets share: a quiet log, and a folder of this process's own to write the
// input into where a reader takes a file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/base/log.h"

namespace fuzz {
inline std::string_view Text(const std::uint8_t* data, std::size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// Log lines would flood the fuzzer's output and cost most of its time.
inline void Quiet() {
    Log::SetEcho(false);
    Log::SetSink([](bool, std::string_view) {});
}

inline const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("wobblebus-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline std::filesystem::path Write(const std::string& relative, std::string_view text) {
    const auto file = Folder() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    return file;
}
}  // namespace fuzz
