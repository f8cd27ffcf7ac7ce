#pragma once
// Sprite art to pixels: SVG rasterised by SDL_image (nanosvg) at the size asked for, so it stays
// crisp at any screen size; PNG at its own size. Art is read as the other assets are (a regular
// file, not too large) and held to a budget before it is decoded, so a broken or hostile file
// is one error instead of minutes of rasterising or gigabytes of pixels.
#include <SDL.h>

#include "platform/base/memory_budget.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Raster {
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The shipped art stays far below these (its largest SVG has about 6,500 numbers in 60 kB).
inline constexpr std::size_t kMaxSvgBytes = std::size_t{2} << 20;
inline constexpr std::size_t kMaxSvgNumbers = 100'000;  // coordinates, sizes and the like
inline constexpr int kMaxPngSide = MemoryBudget::kMaxSide;

// How many numbers an SVG's text holds: what nanosvg's parsing grows with.
std::size_t SvgNumbers(std::string_view text);
// The pixels an SVG's shapes cover when it is rasterised into width x height, added up over its
// shapes: what the rasteriser's filling grows with (each shape its bounding box in the view; a
// transformed shape the whole view). Read off the text, without rasterising.
double SvgWork(std::string_view text, int width, int height);
// About ten seconds of filling; the shipped art at the largest raster stays below a tenth.
inline constexpr double kMaxSvgWork = 2e9;

// For an SVG that is one rectangle of one flat colour over its whole view, to be drawn at
// width x height: a small raster size of the same shape, whose pixels are that same colour
// (drawn stretched it gives the same pixels as a full-size raster). None for any other art, or
// when width x height does not have the view's shape exactly (its edge would be part-covered).
std::optional<std::pair<int, int>> FlatSize(std::string_view svgText, int width, int height);
// Whether every pixel of the surface is the same.
bool OneColour(const SDL_Surface& surface);

inline bool IsSvg(const std::filesystem::path& file) { return file.extension() == ".svg"; }
// What a file's bytes are, whatever its name: the art is read as that, and nothing else is read.
enum class ArtKind { Png, Svg, Other };
ArtKind KindOf(std::string_view bytes);
// The art file's bytes, read as every asset is (a regular file within its size cap); none with
// `error` saying why.
std::optional<std::string> Read(const std::filesystem::path& file, std::string& error);
// ARGB8888 pixels of the file, read as what its bytes are (PNG or SVG; anything else is an
// error): an SVG is fitted into width x height keeping its aspect, a PNG has its own size.
// Null with `error` set when the file cannot be read, its header cannot be, or it is over the
// budget (bytes, numbers, the shapes' work, the pixels it would take).
SurfacePtr Load(const std::filesystem::path& file, int width, int height, std::string& error);
// The same from the file's bytes; `name` is for the error.
SurfacePtr Decode(std::string_view bytes, int width, int height, const std::string& name, std::string& error);
}  // namespace Raster
