#pragma once
// Writing a whole file so that a failure is seen: a full disk, a folder that is not there, a
// symbolic link in the file's place (never written through) all give false and the reason.
#include <filesystem>
#include <string>
#include <string_view>

namespace CheckedWrite {
// Replaces `file` with `bytes`; on failure nothing half-written is left and `error` is
// "PATH: reason".
bool WholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);
}  // namespace CheckedWrite
