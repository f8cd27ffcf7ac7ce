#include "platform/graphics/raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>

#include "platform/base/resource_files.h"

namespace Raster {

std::size_t SvgNumbers(std::string_view text) {
    std::size_t n = 0;
    bool inNumber = false, dot = false, dotFirst = false;  // "3.25.5" is 3.25 and .5
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (!inNumber) ++n, inNumber = true, dot = dotFirst;
            dotFirst = false;
        } else if (c == '.' && inNumber && !dot) {
            dot = true;
        } else {
            inNumber = false;
            dotFirst = c == '.';
        }
    }
    return n;
}

SurfacePtr Decode(std::string_view bytes, bool svg, int width, int height, const std::string& name, std::string& error) {
    if (svg) {
        if (bytes.size() > kMaxSvgBytes) {
            error = name + ": larger than " + std::to_string(kMaxSvgBytes >> 20) + " MB";
            return nullptr;
        }
        if (SvgNumbers(bytes) > kMaxSvgNumbers) {
            error = name + ": more than " + std::to_string(kMaxSvgNumbers) + " numbers in its paths";
            return nullptr;
        }
    } else if (bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR") {
        auto be32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
            return v;
        };
        if (be32(16) > kMaxPngSide || be32(20) > kMaxPngSide) {
            error = name + ": larger than " + std::to_string(kMaxPngSide) + " pixels a side";
            return nullptr;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = "cannot read " + name + ": " + SDL_GetError();
        return nullptr;
    }
    SurfacePtr raw;
    if (svg) raw.reset(IMG_LoadSizedSVG_RW(rw, std::max(width, 1), std::max(height, 1)));
    else raw.reset(IMG_Load_RW(rw, 0));
    SDL_RWclose(rw);
    if (!raw) {
        error = "cannot read " + name + ": " + SDL_GetError();
        return nullptr;
    }
    if (raw->format->format == SDL_PIXELFORMAT_ARGB8888) return raw;
    SurfacePtr converted(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) error = "cannot convert " + name + ": " + SDL_GetError();
    return converted;
}

SurfacePtr Load(const std::filesystem::path& file, int width, int height, std::string& error) {
    const bool svg = file.extension() == ".svg";
    std::string why;
    const auto bytes = Resources::ReadRegularFile(file, why, svg ? kMaxSvgBytes : Resources::kMaxFileBytes);
    if (!bytes) {
        error = "cannot read " + file.string() + ": " + why;
        return nullptr;
    }
    return Decode(*bytes, svg, width, height, file.string(), error);
}

}  // namespace Raster
