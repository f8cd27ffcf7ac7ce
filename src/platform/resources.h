#pragma once
// Packaged resources by path without extension, under the assets folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sprite.h"

namespace Resources {
void SetRoot(std::filesystem::path assetsDir);
const std::filesystem::path& Root();
// "BG/Intro" -> BG/Intro.svg or .png; an empty sprite when there is none.
Sprite LoadImage(std::string_view path);
// "Texts/kor" -> Texts/kor.json or .txt; nothing when there is none.
std::optional<std::string> LoadText(std::string_view path);
// atlas/<name>/index.json, loaded once.
Atlas LoadAtlas(std::string_view name);
// A path from outside (a scene name) stays inside the assets folder: no "..", not absolute.
bool SafeResourcePath(std::string_view path);
}  // namespace Resources
