// The renderer's own unscaled copy of a game texture against SDL's blended copy of the same
// texels over the same frame: byte for byte equal, for clear, opaque and half-clear texels, at
// the frame's edges and inside a clipping rectangle; and refused where it would differ.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "software_frame.h"
#include "platform/render/renderer_blit.h"

namespace {
// The rectangles in the cases are laid out against this size: {95, 63, 1, 1} is the last pixel,
// and x = 100 is already past the right edge.
constexpr int kW = 96, kH = 64;

// A frame of random pixels with a software renderer, as the game draws off screen.
struct Frame : SoftwareFrame {
    // The seed decides the pixels, so two frames made from one seed start out equal; both tests
    // depend on that.
    explicit Frame(unsigned seed) : SoftwareFrame(kW, kH, seed, false) {}
};

enum class Texels { Clear, Opaque, HalfClear, Mixed };

// A streaming RGBA texture as the game's textures are made, filled by `kind`.
TexturePtr MakeTexture(SDL_Renderer* r, int w, int h, Texels kind, unsigned seed) {
    // The pointer carries SDL_DestroyTexture as its deleter. On failure an empty pointer is
    // returned, and the callers assert on it.
    TexturePtr tex(SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h), SDL_DestroyTexture);
    if (!tex) return tex;
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    void* pixels = nullptr;
    int pitch = 0;
    // Locking gives write-only memory whose old contents can't be relied on, so the loop below
    // must fill every texel.
    if (SDL_LockTexture(tex.get(), nullptr, &pixels, &pitch) != 0) return TexturePtr(nullptr, SDL_DestroyTexture);
    // Texels are drawn from this generator row by row, so the same size, kind and seed give the
    // same texture on any renderer.
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Clear texels get a random colour too, so a copy that let the colour of an invisible
            // texel through would show up as a difference.
            const Uint32 colour = rng() & 0xffffff;
            Uint32 alpha = 0;
            switch (kind) {
                case Texels::Clear: alpha = 0; break;
                case Texels::Opaque: alpha = 255; break;
                // The remainder is 0 to 253, so alpha is 1 to 254 and never one of the two ends.
                case Texels::HalfClear: alpha = 1 + rng() % 254; break;
                // Runs of each kind, so that groups of four meet every mixture.
                case Texels::Mixed: {
                    // Runs are three texels long and shift by one kind on each row. At x = 7, y =
                    // 2 this is (2 + 2) % 4 = 0, a clear texel; at x = 3, y = 0 it is 1, an opaque
                    // one.
                    const Uint32 pick = (static_cast<Uint32>(x) / 3 + static_cast<Uint32>(y)) % 4;
                    // Kind 2 takes any alpha from 0 to 255; kind 3 flips between fully clear and
                    // fully opaque from texel to texel.
                    alpha = pick == 0 ? 0 : pick == 1 ? 255 : pick == 2 ? rng() % 256 : (rng() & 1) * 255;
                    break;
                }
            }
            // Rows are stepped in bytes by the pitch, which may be larger than w * 4. On a
            // little-endian machine the top eight bits are the fourth byte, where RGBA32 keeps
            // alpha.
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch)[x] = colour | (alpha << 24);
        }
    SDL_UnlockTexture(tex.get());
    return tex;
}

// One copy to compare. In every row dst has the texture's own size, so nothing is scaled.
struct Case {
    const char* name;
    Texels texels;
    int tw, th;
    SDL_Rect dst;
    SDL_Rect clip;  // w 0: the whole frame
};

TEST(DirectBlit, GivesSdlsOwnBlendedCopyByteForByte) {
    const Case cases[] = {
        {"opaque, inside", Texels::Opaque, 40, 30, {10, 12, 40, 30}, {}},
        {"clear, inside", Texels::Clear, 40, 30, {10, 12, 40, 30}, {}},
        {"half clear, every alpha but the ends", Texels::HalfClear, 61, 47, {3, 5, 61, 47}, {}},
        {"mixed, an odd width", Texels::Mixed, 37, 23, {21, 9, 37, 23}, {}},
        {"mixed, over the top-left corner", Texels::Mixed, 50, 40, {-13, -7, 50, 40}, {}},
        {"mixed, over the bottom-right corner", Texels::Mixed, 50, 40, {70, 41, 50, 40}, {}},
        {"mixed, larger than the frame", Texels::Mixed, 130, 90, {-17, -11, 130, 90}, {}},
        {"mixed, inside a clip", Texels::Mixed, 60, 50, {5, 5, 60, 50}, {17, 13, 29, 21}},
        {"half clear, a clip across an edge", Texels::HalfClear, 60, 50, {40, 20, 60, 50}, {60, 30, 50, 50}},
        {"opaque, one texel", Texels::Opaque, 1, 1, {95, 63, 1, 1}, {}},
        {"mixed, wholly outside", Texels::Mixed, 20, 20, {100, 10, 20, 20}, {}},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++seed;
        Frame reference(seed), fast(seed);
        ASSERT_TRUE(reference.renderer && fast.renderer) << SDL_GetError();
        // Both textures use the same seed, so they hold the same texels. They are declared after
        // the frames and so are destroyed first, before the renderers they belong to.
        const TexturePtr refTex = MakeTexture(reference.renderer.get(), c.tw, c.th, c.texels, seed * 7);
        const TexturePtr fastTex = MakeTexture(fast.renderer.get(), c.tw, c.th, c.texels, seed * 7);
        ASSERT_TRUE(refTex && fastTex) << SDL_GetError();
        // Equal before drawing, so a difference found afterwards comes from the copy itself.
        ASSERT_TRUE(fast.SameAs(reference));

        const bool clipped = c.clip.w > 0;
        SDL_RenderSetClipRect(reference.renderer.get(), clipped ? &c.clip : nullptr);
        ASSERT_EQ(SDL_RenderCopy(reference.renderer.get(), refTex.get(), nullptr, &c.dst), 0) << SDL_GetError();
        // SDL queues render commands, so without the flush the surface might not hold the copy yet
        // when it is compared.
        SDL_RenderFlush(reference.renderer.get());
        const SDL_Rect within = clipped ? c.clip : SDL_Rect{0, 0, kW, kH};
        // True is expected even when nothing lands on the frame, as with dst at x = 100. The clip
        // {60, 30, 50, 50} reaches to 110 x 80, so the frame's own bounds must limit the copy as
        // well.
        ASSERT_TRUE(Blit::Draw(fastTex.get(), c.dst, {255, 255, 255, 255}, fast.surface.get(), within));
        EXPECT_TRUE(fast.SameAs(reference)) << "first difference " << fast.FirstDifference(reference);
    }
}

// Each row in the table breaks one condition of the direct copy; false must come back with no
// pixel changed, which is checked against a twin frame that is never drawn on.
TEST(DirectBlit, RefusesWhatItWouldDrawDifferentlyAndLeavesTheFrame) {
    Frame frame(3), untouched(3);
    ASSERT_TRUE(frame.renderer && untouched.renderer) << SDL_GetError();
    const TexturePtr tex = MakeTexture(frame.renderer.get(), 20, 10, Texels::Mixed, 5);
    ASSERT_TRUE(tex);
    // Differs from the accepted kind of texture in its pixel format only, as the next one does in
    // its access mode only, so each refusal has a single cause.
    const TexturePtr argb(SDL_CreateTexture(frame.renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 20, 10),
                          SDL_DestroyTexture);
    const TexturePtr fixed(SDL_CreateTexture(frame.renderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 20, 10),
                           SDL_DestroyTexture);
    ASSERT_TRUE(argb && fixed);
    SDL_SetTextureBlendMode(argb.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(fixed.get(), SDL_BLENDMODE_BLEND);
    const SDL_Rect all{0, 0, kW, kH};
    const struct {
        const char* what;
        SDL_Texture* tex;
        SDL_Rect dst;
        // All 255 leaves the texels as they are; the first two rows change one channel each.
        SDL_Color tint;
    } refused[] = {
        {"tinted", tex.get(), {4, 4, 20, 10}, {255, 128, 255, 255}},
        {"half see-through", tex.get(), {4, 4, 20, 10}, {255, 255, 255, 128}},
        {"stretched", tex.get(), {4, 4, 40, 10}, {255, 255, 255, 255}},
        {"texels in the frame's own order", argb.get(), {4, 4, 20, 10}, {255, 255, 255, 255}},
        {"not a streaming texture", fixed.get(), {4, 4, 20, 10}, {255, 255, 255, 255}},
        {"no texture", nullptr, {4, 4, 20, 10}, {255, 255, 255, 255}},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(Blit::Draw(r.tex, r.dst, r.tint, frame.surface.get(), all));
        EXPECT_TRUE(frame.SameAs(untouched));
    }
    EXPECT_FALSE(Blit::Draw(tex.get(), {4, 4, 20, 10}, {255, 255, 255, 255}, nullptr, all));
}

}  // namespace
