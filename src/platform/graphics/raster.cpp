#include "platform/graphics/raster.h"

#include <SDL_image.h>

#include <algorithm>

namespace Raster {

SurfacePtr Load(const std::filesystem::path& file, int width, int height, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) {
        error = "cannot open " + file.string();
        return nullptr;
    }
    SurfacePtr raw;
    if (file.extension() == ".svg") raw.reset(IMG_LoadSizedSVG_RW(rw, std::max(width, 1), std::max(height, 1)));
    else raw.reset(IMG_Load_RW(rw, 0));
    SDL_RWclose(rw);
    if (!raw) {
        error = "cannot read " + file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    if (raw->format->format == SDL_PIXELFORMAT_ARGB8888) return raw;
    SurfacePtr converted(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) error = "cannot convert " + file.string() + ": " + SDL_GetError();
    return converted;
}

}  // namespace Raster
