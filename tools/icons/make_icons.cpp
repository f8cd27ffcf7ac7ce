// Writes the game's icon as PNG files at the sizes desktops look for, rasterised from its SVG
// the same way the game draws its art: make_icons ICON.svg OUTDIR SIZE...
// gives OUTDIR/SIZExSIZE/apps/NAME.png for each size, NAME being the SVG's file name stem.
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/graphics/raster.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icons ICON.svg OUTDIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path svg = argv[1], out = argv[2];
    const std::string name = svg.stem().string();
    for (int i = 3; i < argc; ++i) {
        int size = 0;
        const std::string_view arg = argv[i];
        if (std::from_chars(arg.data(), arg.data() + arg.size(), size).ec != std::errc{} || size < 8 || size > 1024) {
            std::fprintf(stderr, "make_icons: bad size %s\n", argv[i]);
            return 2;
        }
        std::string error;
        const Raster::SurfacePtr surface = Raster::Load(svg, size, size, error);
        if (!surface) {
            std::fprintf(stderr, "make_icons: %s\n", error.c_str());
            return 1;
        }
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = out / dim / "apps";
        std::filesystem::create_directories(dir);
        const std::filesystem::path file = dir / (name + ".png");
        if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
            std::fprintf(stderr, "make_icons: cannot write %s: %s\n", file.c_str(), IMG_GetError());
            return 1;
        }
    }
    return 0;
}
