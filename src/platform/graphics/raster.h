#pragma once
// Sprite art to pixels: SVG rasterised by SDL_image (nanosvg) at the size asked for, so it stays
// crisp at any screen size; PNG at its own size.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Raster {
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// ARGB8888 pixels of the file; an SVG is fitted into width x height keeping its aspect.
// Null with `error` set when the file cannot be read.
SurfacePtr Load(const std::filesystem::path& file, int width, int height, std::string& error);
}  // namespace Raster
