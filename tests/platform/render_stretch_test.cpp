// Art drawn at another size than its raster, stretched once and kept: byte for byte what SDL's
// software renderer draws for the same texels over the same frame, at every size, tinted or not,
// and again from the kept stretch; a part drawn alone gives the whole draw's pixels there; new
// texels are stretched anew; a stretch too large to keep still draws; one cut by the frame's edge
// is blended where it is on the frame; what it cannot draw exactly is left to SDL.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "software_frame.h"
#include "platform/render/renderer_stretch.h"

namespace {
constexpr int kW = 160, kH = 120;

// A frame of random pixels (opaque) with a software renderer, as the game draws off screen.
struct Frame : SoftwareFrame {
    explicit Frame(unsigned seed) : SoftwareFrame(kW, kH, seed, true) {}
};

// Art as the game keeps it: a streaming ARGB8888 texture, blended, scaled linearly; its left
// half opaque red, its right half random colours at random alpha.
TexturePtr MakeArt(SDL_Renderer* r, int w, int h, unsigned seed) {
    TexturePtr tex(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h), SDL_DestroyTexture);
    if (!tex) return tex;
    SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex.get(), nullptr, &pixels, &pitch) != 0) return TexturePtr(nullptr, SDL_DestroyTexture);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<Uint32*>(pixels)[y * pitch / 4 + x] = x < w / 2 ? 0xffff0000u : rng();
    SDL_UnlockTexture(tex.get());
    return tex;
}

const SDL_Color kWhite{255, 255, 255, 255};
const SDL_Rect kWholeFrame{0, 0, kW, kH};

TEST(Stretch, SameAsSDLAtEverySizeAndFromTheKeptStretch) {
    const struct {
        const char* what;
        SDL_Rect dst;
    } cases[] = {
        {"a little smaller", {10, 12, 58, 37}},
        {"a little larger", {20, 30, 66, 44}},
        {"twice the size", {0, 0, 120, 80}},
        {"narrower and taller", {40, 5, 31, 90}},
        {"to the frame's far corner", {kW - 70, kH - 50, 70, 50}},
    };
    Frame mine(7), sdl(7);
    ASSERT_TRUE(mine.renderer && sdl.renderer);
    TexturePtr art = MakeArt(mine.renderer.get(), 60, 40, 3), theirs = MakeArt(sdl.renderer.get(), 60, 40, 3);
    ASSERT_TRUE(art && theirs);
    StretchCache cache;
    for (const auto& c : cases)
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(cache.Draw(art.get(), 1, c.dst, kWhite, mine.surface.get(), kW, kH, kWholeFrame)) << c.what;
            SDL_RenderCopy(sdl.renderer.get(), theirs.get(), nullptr, &c.dst);
            SDL_RenderFlush(sdl.renderer.get());
            EXPECT_EQ(mine.FirstDifference(sdl), "") << c.what << (round ? ", from the kept stretch" : "");
        }
    // The opaque red half lands red, inside the rectangle only.
    EXPECT_EQ(mine.Pixel(kW - 70 + 5, kH - 50 + 25), 0xffff0000u);
    EXPECT_EQ(mine.Pixel(0, kH - 1), sdl.Pixel(0, kH - 1));
    EXPECT_GT(cache.Bytes(), 0u);
    EXPECT_LE(cache.Bytes(), StretchCache::kBudget);
}

TEST(Stretch, NewTexelsAreStretchedAnew) {
    Frame mine(11), sdl(11);
    ASSERT_TRUE(mine.renderer && sdl.renderer);
    TexturePtr art = MakeArt(mine.renderer.get(), 50, 30, 5), theirs = MakeArt(sdl.renderer.get(), 50, 30, 5);
    ASSERT_TRUE(art && theirs);
    StretchCache cache;
    const SDL_Rect dst{30, 20, 70, 45};
    ASSERT_TRUE(cache.Draw(art.get(), 1, dst, kWhite, mine.surface.get(), kW, kH, kWholeFrame));
    // The same texture, repainted opaque blue: a new revision.
    for (SDL_Texture* t : {art.get(), theirs.get()}) {
        void* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(t, nullptr, &pixels, &pitch), 0);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 50; ++x) static_cast<Uint32*>(pixels)[y * pitch / 4 + x] = 0xff0000ffu;
        SDL_UnlockTexture(t);
    }
    ASSERT_TRUE(cache.Draw(art.get(), 2, dst, kWhite, mine.surface.get(), kW, kH, kWholeFrame));
    SDL_RenderCopy(sdl.renderer.get(), theirs.get(), nullptr, &dst);
    SDL_RenderFlush(sdl.renderer.get());
    // Opaque blue over the old stretch, as over the frame: the same pixels everywhere.
    EXPECT_EQ(mine.Pixel(dst.x + 35, dst.y + 22), 0xff0000ffu);
    EXPECT_EQ(mine.FirstDifference(sdl), "");
}

TEST(Stretch, TintedFadedAndInPartsAsSDLDrawsTheWhole) {
    const struct {
        const char* what;
        SDL_Rect dst;
        SDL_Color tint;
        SDL_Rect within;
    } cases[] = {
        {"tinted", {10, 10, 80, 50}, SDL_Color{255, 128, 40, 255}, kWholeFrame},
        {"faded", {30, 40, 90, 45}, SDL_Color{255, 255, 255, 100}, kWholeFrame},
        {"its left part alone", {12, 8, 100, 70}, kWhite, {0, 0, 50, kH}},
        {"a strip across its middle, tinted and faded", {20, 25, 110, 60}, SDL_Color{90, 200, 255, 170}, {0, 40, kW, 9}},
        // SDL stretches the whole rectangle when it reaches past the frame, then blends what is on it.
        {"past the frame's right edge", {120, 10, 80, 50}, kWhite, kWholeFrame},
        {"above the frame's top, tinted", {10, -5, 80, 50}, SDL_Color{255, 100, 100, 200}, kWholeFrame},
    };
    for (const auto& c : cases) {
        Frame mine(21), sdl(21);
        ASSERT_TRUE(mine.renderer && sdl.renderer);
        TexturePtr art = MakeArt(mine.renderer.get(), 60, 40, 9), theirs = MakeArt(sdl.renderer.get(), 60, 40, 9);
        ASSERT_TRUE(art && theirs);
        StretchCache cache;
        // Twice: stretched, then from the kept stretch. SDL draws the whole rectangle as often;
        // outside the part asked for, the frame stays as it was.
        for (int round = 0; round < 2; ++round)
            ASSERT_TRUE(cache.Draw(art.get(), 1, c.dst, c.tint, mine.surface.get(), kW, kH, c.within)) << c.what;
        const Frame before(21);
        SDL_SetTextureColorMod(theirs.get(), c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(theirs.get(), c.tint.a);
        for (int round = 0; round < 2; ++round) SDL_RenderCopy(sdl.renderer.get(), theirs.get(), nullptr, &c.dst);
        SDL_RenderFlush(sdl.renderer.get());
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const SDL_Point p{x, y};
                const Uint32 expected = SDL_PointInRect(&p, &c.within) ? sdl.Pixel(x, y) : before.Pixel(x, y);
                ASSERT_EQ(mine.Pixel(x, y), expected) << c.what << " at (" << x << ", " << y << ")";
            }
    }
}

TEST(Stretch, TooLargeToKeepStillDrawsAsSDL) {
    // A stretch over this whole frame is more than half of what may be kept.
    constexpr int w = 640, h = 480;
    SoftwareFrame mine(w, h, 17, true), sdl(w, h, 17, true);
    ASSERT_TRUE(mine.renderer && sdl.renderer);
    TexturePtr art = MakeArt(mine.renderer.get(), 40, 30, 2), theirs = MakeArt(sdl.renderer.get(), 40, 30, 2);
    ASSERT_TRUE(art && theirs);
    StretchCache cache;
    const SDL_Rect dst{0, 0, w, h}, frame{0, 0, w, h};
    const SDL_Color tint{200, 255, 120, 230};
    for (int round = 0; round < 2; ++round) ASSERT_TRUE(cache.Draw(art.get(), 1, dst, tint, mine.surface.get(), w, h, frame));
    SDL_SetTextureColorMod(theirs.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(theirs.get(), tint.a);
    for (int round = 0; round < 2; ++round) SDL_RenderCopy(sdl.renderer.get(), theirs.get(), nullptr, &dst);
    SDL_RenderFlush(sdl.renderer.get());
    EXPECT_EQ(mine.FirstDifference(sdl), "");
    EXPECT_EQ(cache.Bytes(), 0u) << "nothing kept";
}

TEST(Stretch, LeavesToSDLWhatItWouldDrawOtherwise) {
    Frame mine(13);
    const Frame untouched(13);
    ASSERT_TRUE(mine.renderer);
    TexturePtr art = MakeArt(mine.renderer.get(), 60, 40, 3);
    ASSERT_TRUE(art);
    TexturePtr nearest = MakeArt(mine.renderer.get(), 60, 40, 3);
    SDL_SetTextureScaleMode(nearest.get(), SDL_ScaleModeNearest);
    StretchCache cache;
    const struct {
        const char* what;
        SDL_Texture* tex;
        SDL_Rect dst;
    } cases[] = {
        {"its own size", art.get(), {10, 10, 60, 40}},
        {"wholly off the frame", art.get(), {kW + 5, 10, 80, 50}},
        {"stretched past a frame's worth of pixels", art.get(), {-20, -10, kW + 40, kH + 20}},
        {"scaled to the nearest texel", nearest.get(), {10, 10, 80, 50}},
        {"no texture", nullptr, {10, 10, 80, 50}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(StretchCache::Takes(c.tex, 1, c.dst, kW, kH)) << c.what;
        EXPECT_FALSE(cache.Draw(c.tex, 1, c.dst, kWhite, mine.surface.get(), kW, kH, kWholeFrame)) << c.what;
    }
    EXPECT_EQ(mine.FirstDifference(untouched), "") << "nothing drawn";
    EXPECT_EQ(cache.Bytes(), 0u);
}

}  // namespace
