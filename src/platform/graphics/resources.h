#pragma once
// Images and atlases from the assets folder, by path without extension; the folder itself and
// text resources are base/resource_files.h, included here.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/memory_budget.h"
#include "platform/base/resource_files.h"
#include "platform/graphics/sprite.h"

namespace Resources {
// A sprite's declared size, in its index or its file, is held to the memory budget (at most this
// many pixels a side, and its area): its pixels are made at that size when the game reads them.
inline constexpr float kMaxSpriteSide = MemoryBudget::kMaxSide;

// "BG/Intro" -> BG/Intro.svg or .png; an empty sprite when there is none.
Sprite LoadImage(std::string_view path);
// atlas/<name>/index.json, loaded once. A missing or bad index is logged and gives an atlas
// without sprites; the second form reports the problem in `error` instead of logging it.
Atlas LoadAtlas(std::string_view name);
Atlas LoadAtlas(std::string_view name, std::string& error);
// The pixel size an SVG (width/height, else viewBox) or PNG file declares; nothing when unreadable.
std::optional<Vec2> ImageFileSize(const std::filesystem::path& file);
}  // namespace Resources
