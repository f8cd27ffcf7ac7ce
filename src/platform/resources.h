#pragma once
// Packaged resources by path without extension, under the assets folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sprite.h"

namespace Resources {
// A new root forgets what was loaded from the old one.
void SetRoot(std::filesystem::path assetsDir);
const std::filesystem::path& Root();
// "BG/Intro" -> BG/Intro.svg or .png; an empty sprite when there is none.
Sprite LoadImage(std::string_view path);
// "Texts/kor" -> Texts/kor.json or .txt; nothing when there is none.
std::optional<std::string> LoadText(std::string_view path);
// atlas/<name>/index.json, loaded once. A missing or bad index is logged and gives an atlas
// without sprites; the second form reports the problem in `error` instead of logging it.
Atlas LoadAtlas(std::string_view name);
Atlas LoadAtlas(std::string_view name, std::string& error);
// The pixel size an SVG (width/height, else viewBox) or PNG file declares; nothing when unreadable.
std::optional<Vec2> ImageFileSize(const std::filesystem::path& file);
// A path from outside (a scene name) stays inside the assets folder: no "..", not absolute.
bool SafeResourcePath(std::string_view path);
}  // namespace Resources
