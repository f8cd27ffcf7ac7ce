#pragma once
// Art drawn at another size than its raster, as SDL's software renderer draws it: stretched
// (bilinear) into a surface of the drawn size, then blended into the frame with the tint. SDL
// makes and fills that surface at every draw; kept here while the same size is drawn again, the
// stretch is made once (a tint or a new place reuses it), and the blend is SDL's own blit, so the
// pixels are the same. Each pixel of the blend depends only on the stretch and what lies under
// it, so a part of the rectangle drawn alone gives exactly the whole draw's pixels there.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class StretchCache {
public:
    // Whether Draw takes `tex` (streaming ARGB8888, blended, linear scaling, with a revision)
    // stretched to `dst` at another size than the texture's, on a `width` x `height` frame and
    // no larger than it: then any part of it is drawn exactly as the whole draw would be.
    static bool Takes(SDL_Texture* tex, std::uint64_t revision, const SDL_Rect& dst, int width, int height);
    // Draws the part inside `within` of the whole of `tex` stretched to `dst` and tinted, into
    // `target` (ARGB8888, the `width` x `height` frame at its top left); false when it does not
    // take the draw (drawing nothing).
    bool Draw(SDL_Texture* tex, std::uint64_t revision, const SDL_Rect& dst, SDL_Color tint, SDL_Surface* target, int width, int height,
              const SDL_Rect& within);
    // Forgets the stretches not drawn for a while.
    void EndFrame();
    // The kept stretches may hold one frame's worth of pixels (at least kBudget).
    void SetScreen(int width, int height);
    std::size_t Bytes() const { return bytes_; }
    std::size_t Budget() const { return budget_; }
    static constexpr std::size_t kBudget = std::size_t{2} << 20;
    static constexpr std::uint64_t kKeepFrames = 60;

private:
    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t revision = 0;
        int w = 0, h = 0;
        SurfacePtr surface;
        std::uint64_t used = 0;
    };
    // The whole texture stretched into `out` (w x h, ARGB8888); false when SDL refuses.
    static bool Stretch(SDL_Texture* tex, SDL_Surface* out);
    SDL_Surface* Kept(SDL_Texture* tex, std::uint64_t revision, int w, int h);
    // A stretch too large to keep goes through one scratch surface, grown as needed.
    SDL_Surface* Scratch(SDL_Texture* tex, std::uint64_t revision, int w, int h);
    void Drop(std::vector<Entry>::iterator it);
    std::vector<Entry> entries_;
    SurfacePtr scratch_;      // its pixels; a view of w x h of them is made per draw
    SurfacePtr scratchView_;  // the last stretch there, kept until another one
    SDL_Texture* scratchTexture_ = nullptr;
    std::uint64_t scratchRevision_ = 0;
    std::uint64_t scratchUsed_ = 0;
    std::size_t bytes_ = 0;
    std::size_t budget_ = kBudget;
    std::uint64_t frame_ = 0;
};
