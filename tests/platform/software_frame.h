#pragma once
// A frame of seeded random pixels with SDL's software renderer over it, as the game draws off
// screen: the renderer's own copies are compared with SDL's over two such frames, byte for byte.
#include <SDL.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
using RendererPtr = std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)>;
using TexturePtr = std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)>;

struct SoftwareFrame {
    int width, height;
    SurfacePtr surface;
    RendererPtr renderer;

    // Random colours; random alpha too unless `opaque`.
    SoftwareFrame(int w, int h, unsigned seed, bool opaque)
        : width(w), height(h), surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr, SDL_DestroyRenderer) {
        if (!surface) return;
        std::mt19937 rng(seed);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) Pixel(x, y) = opaque ? rng() | 0xff000000u : rng();
    }
    Uint32& Pixel(int x, int y) const { return static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x]; }
    bool SameAs(const SoftwareFrame& o) const {
        return std::memcmp(surface->pixels, o.surface->pixels, static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(height)) == 0;
    }
    // The first pixel that differs, for a failure message; empty when none does.
    std::string FirstDifference(const SoftwareFrame& o) const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (Pixel(x, y) != o.Pixel(x, y))
                    return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(Pixel(x, y)) + " vs " +
                           std::to_string(o.Pixel(x, y));
        return "";
    }
};
