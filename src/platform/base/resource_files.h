#pragma once
// The assets folder: its root, safe resource paths inside it and text resources by path.
// Images and atlases are read by graphics/resources.h on top of this.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Resources {
// A new root forgets what was loaded from the old one (see RootGeneration).
void SetRoot(std::filesystem::path assetsDir);
const std::filesystem::path& Root();
// Counts SetRoot calls, so caches built on the root know when to forget.
std::uint64_t RootGeneration();
// "Texts/kor" -> Texts/kor.json or .txt; nothing when there is none.
std::optional<std::string> LoadText(std::string_view path);
// The same, with `error` naming the file and the reason when there is no text.
std::optional<std::string> LoadText(std::string_view path, std::string& error);
// Files the game reads are small; anything larger is not one of its files.
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;
// The whole of a regular file of at most `maxBytes`, or nothing with `error` saying why: a FIFO,
// a device or a folder in its place never blocks or floods the reader.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::string& error,
                                           std::uintmax_t maxBytes = kMaxFileBytes);
// The same without the reason.
std::optional<std::string> ReadWhole(const std::filesystem::path& file);
// A path from outside (a scene name) stays inside the assets folder: no "..", not absolute.
bool SafeResourcePath(std::string_view path);
}  // namespace Resources
