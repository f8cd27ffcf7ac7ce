#pragma once
// Rasters that were slow to make, kept on disk from one run to the next: a warm start reads back
// the pixels the rasteriser made last time (the opening's wide garden takes a quarter of a second
// to rasterise). An entry is named by everything its pixels come from (the art file's bytes, the
// size asked for, the rasteriser's version), so changed art is a new entry and never a stale one.
// The folder holds kBudget bytes at most, the entries used longest ago dropped first.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/raster.h"

namespace RasterCache {
inline constexpr std::uintmax_t kBudget = std::uintmax_t{64} << 20;
inline constexpr std::uintmax_t kMaxEntryBytes = kBudget / 4;
inline constexpr std::uint32_t kMaxSide = 4096;  // the largest raster the renderer makes
static_assert(kMaxSide <= MemoryBudget::kMaxSide && std::int64_t{kMaxSide} * kMaxSide <= MemoryBudget::kMaxPixels,
              "a kept raster is within the memory budget");
// Rasters made faster than this are made again rather than kept.
inline constexpr double kWorthKeepingSeconds = 0.02;

// Where entries are kept; empty (the default) keeps none. The folder is one of the engine's
// documented singletons: a window run sets it, headless runs leave nothing behind.
void SetFolder(std::filesystem::path folder, std::uintmax_t budget = kBudget);
const std::filesystem::path& Folder();

// The entry's name for an SVG's bytes rasterised into width x height.
std::uint64_t Key(std::string_view svg, int width, int height);
// An entry's bytes: a header with the key and the size, then the ARGB8888 pixels as runs of one
// colour and stretches of single pixels, then a checksum of all that.
std::string Encode(const SDL_Surface& surface, std::uint64_t key);
// The pixels of an entry's bytes; null when they are not a whole, valid entry for `key` (a
// checksum that does not match is no entry).
Raster::SurfacePtr Decode(std::string_view bytes, std::uint64_t key);

// The kept raster for `key` from the folder, or null; an entry that is not whole and valid is
// removed (and logged), so the raster made instead is kept in its place.
Raster::SurfacePtr Find(std::uint64_t key);
// Keeps `surface` (ARGB8888) under `key`, making room in the folder; false when it was not kept.
bool Keep(std::uint64_t key, const SDL_Surface& surface, std::string& error);
}  // namespace RasterCache
