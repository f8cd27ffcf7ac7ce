/* Rasterise SVGs the way the game does (SDL2_image), to PNG, for the art preview.
 *
 *   cc tools/art/sdl_render.c -o /tmp/sdl_render $(pkg-config --cflags --libs SDL2_image)
 *   /tmp/sdl_render in.svg out.png WIDTH HEIGHT [in2.svg out2.png W H ...]
 *
 * Exits 1 when a file cannot be read or comes out fully transparent.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>

static int visible_pixels(SDL_Surface *s) {
    SDL_Surface *rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return -1;
    int count = 0;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const Uint8 *row = (const Uint8 *)rgba->pixels + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 0) ++count;
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return count;
}

int main(int argc, char **argv) {
    if (argc < 5 || (argc - 1) % 4 != 0) {
        fprintf(stderr, "usage: %s in.svg out.png W H [...]\n", argv[0]);
        return 2;
    }
    int failed = 0;
    for (int i = 1; i + 3 < argc; i += 4) {
        SDL_RWops *src = SDL_RWFromFile(argv[i], "rb");
        if (!src) {
            fprintf(stderr, "%s: %s\n", argv[i], SDL_GetError());
            failed = 1;
            continue;
        }
        SDL_Surface *s = IMG_LoadSizedSVG_RW(src, atoi(argv[i + 2]), atoi(argv[i + 3]));
        SDL_RWclose(src);
        if (!s) {
            fprintf(stderr, "%s: %s\n", argv[i], IMG_GetError());
            failed = 1;
            continue;
        }
        if (visible_pixels(s) == 0) {
            fprintf(stderr, "%s: nothing drawn\n", argv[i]);
            failed = 1;
        }
        if (IMG_SavePNG(s, argv[i + 1]) != 0) {
            fprintf(stderr, "%s: %s\n", argv[i + 1], IMG_GetError());
            failed = 1;
        }
        SDL_FreeSurface(s);
    }
    return failed;
}
