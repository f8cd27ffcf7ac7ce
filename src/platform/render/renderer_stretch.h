#pragma once
// Art drawn at another size than its raster, as SDL's software renderer draws it: stretched
// (bilinear) into a surface of the drawn size, then blended into the frame. SDL makes and fills
// that surface at every draw; kept here while the same size is drawn again, the stretch is made
// once, and the blend is SDL's own blit, so the pixels are the same.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class StretchCache {
public:
    // Draws the whole of `tex` (streaming ARGB8888, blended, linear scaling, untinted) stretched
    // to `dst`, which lies wholly inside `within` and `target`; false when it does not take the
    // draw (drawing nothing).
    bool Draw(SDL_Texture* tex, std::uint64_t revision, const SDL_Rect& dst, SDL_Color tint, SDL_Surface* target, const SDL_Rect& within);
    // Forgets the stretches not drawn for a while.
    void EndFrame();
    std::size_t Bytes() const { return bytes_; }
    // Small enough to leave the game's peak memory where it was: the moving parts of a screen
    // (a bus's body, a label) fit, a large panel is stretched by SDL at each draw as before.
    static constexpr std::size_t kBudget = std::size_t{2} << 20;
    static constexpr std::size_t kLargest = std::size_t{512} << 10;
    static constexpr std::uint64_t kKeepFrames = 60;

private:
    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t revision = 0;
        int w = 0, h = 0;
        std::unique_ptr<SDL_Surface, SurfaceFree> surface;
        std::uint64_t used = 0;
    };
    SDL_Surface* Make(SDL_Texture* tex, int w, int h);
    std::vector<Entry> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
};
