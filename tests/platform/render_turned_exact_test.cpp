// The turned-sprite span loop against a plain per-pixel reference of the same sampling and
// blending: every case gives the very same frame bytes, for opaque, half-clear and clear
// texels, both byte orders, tinted or not, turned, scaled, sheared, at the frame's edges and
// inside a clipping rectangle.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/render/renderer_turned.h"

namespace {
// Frame size in pixels. Reference uses it both to cut the clip to the frame and as the row length
// of its pixel vector, so the frames passed to it must have exactly this size.
constexpr int kW = 160, kH = 120;

// Each frame pixel on its own: its centre mapped back into the texture, the four texel centres
// around it mixed by 8-bit fractions, clear texels lending no colour, then blended over the pixel.
void Reference(const std::vector<std::uint32_t>& texels, int tw, int th, bool argb, const Quad::Corners& c, SDL_Color tint,
               std::vector<std::uint32_t>& frame, const SDL_Rect& clip) {
    // Texture positions are 16.16 fixed point: 65536 is one texel.
    constexpr std::int64_t kOne = 65536;
    // How far the frame position moves for one texel to the right (u) and one texel down (v).
    const double ux = (static_cast<double>(c.topRight.x) - c.topLeft.x) / tw, uy = (static_cast<double>(c.topRight.y) - c.topLeft.y) / tw;
    const double vx = (static_cast<double>(c.bottomLeft.x) - c.topLeft.x) / th, vy = (static_cast<double>(c.bottomLeft.y) - c.topLeft.y) / th;
    const double det = ux * vy - uy * vx;
    // The inverse of that mapping: texels moved per frame pixel. A texture 40 wide drawn 80 wide
    // and unturned has ux = 2 and sx = 0.5. The corners must span an area, as det is a divisor.
    const double sx = vy / det, sy = -vx / det, tx = -uy / det, ty = ux / det;
    const std::int64_t ds = std::llround(sx * kOne), dt = std::llround(tx * kOne);
    const std::uint32_t tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
    const bool plain = (tr & tg & tb & ta) == 255;
    for (int y = std::max(clip.y, 0); y < std::min(clip.y + clip.h, kH); ++y) {
        const double py = y + 0.5 - c.topLeft.y, px = 0.5 - c.topLeft.x;
        // The row's start is worked out for column 0, not for the clip's left edge, and each pixel
        // adds a rounded step. A clip therefore hides pixels without changing how the others are
        // sampled.
        const std::int64_t s0 = std::llround((sx * px + sy * py) * kOne), t0 = std::llround((tx * px + ty * py) * kOne);
        for (int x = std::max(clip.x, 0); x < std::min(clip.x + clip.w, kW); ++x) {
            const std::int64_t s = s0 + ds * x, t = t0 + dt * x;
            if (s < 0 || t < 0 || s >= tw * kOne || t >= th * kOne) continue;
            // Texel centres lie at halves, so half a texel is taken off before splitting into
            // index and fraction. Position 10.75 becomes 10.25: index 10, fraction 64 of 256. The
            // clamp repeats the border texels at the edges.
            const std::int64_t ss = std::clamp<std::int64_t>(s - kOne / 2, 0, (tw - 1) * kOne);
            const std::int64_t st = std::clamp<std::int64_t>(t - kOne / 2, 0, (th - 1) * kOne);
            const int ix = static_cast<int>(ss >> 16), iy = static_cast<int>(st >> 16);
            const std::uint32_t fx = static_cast<std::uint32_t>(ss >> 8) & 255, fy = static_cast<std::uint32_t>(st >> 8) & 255;
            // The neighbour stays inside the texture, also when it is one texel wide or high.
            const int ix1 = std::min(ix + 1, tw - 1), iy1 = std::min(iy + 1, th - 1);
            const std::uint32_t p[4] = {texels[iy * tw + ix], texels[iy * tw + ix1], texels[iy1 * tw + ix], texels[iy1 * tw + ix1]};
            // The four weights add up to 65536. With fx = 64 and fy = 0 they are 49152, 16384, 0
            // and 0.
            const std::uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
            std::uint32_t& d = frame[static_cast<std::size_t>(y) * kW + x];
            if ((p[0] | p[1] | p[2] | p[3]) >> 24 == 0) continue;
            auto channel = [&](int shift) {
                std::uint32_t sum = 0;
                for (int k = 0; k < 4; ++k) sum += w[k] * ((p[k] >> shift) & 255);
                return sum;
            };
            // Four opaque texels without a tint replace the pixel outright, rounded to nearest.
            // This path rounds differently from the blended one below, so the two cannot be merged
            // without changing bytes.
            if (plain && (p[0] & p[1] & p[2] & p[3]) >> 24 == 255) {
                const std::uint32_t hi = (channel(16) + 32768) >> 16, g = (channel(8) + 32768) >> 16, lo = (channel(0) + 32768) >> 16;
                // The frame is always ARGB, so for the other byte order the channels at bits 16
                // and 0 change places.
                d = 0xff000000u | ((argb ? hi : lo) << 16) | (g << 8) | (argb ? lo : hi);
                continue;
            }
            std::uint32_t q[4], a = 0;
            // Each weight is scaled by its texel's alpha, so a clear texel counts for nothing
            // whatever colour it holds. Four opaque texels give at most 255 * 256 = 65280.
            for (int k = 0; k < 4; ++k) a += q[k] = (w[k] * (p[k] >> 24)) >> 8;
            auto premultiplied = [&](int shift) {
                std::uint32_t sum = 0;
                for (int k = 0; k < 4; ++k) sum += q[k] * ((p[k] >> shift) & 255);
                return sum >> 8;
            };
            const std::uint32_t hi = premultiplied(16), g = premultiplied(8), lo = premultiplied(0);
            const std::uint32_t r = argb ? hi : lo, b = argb ? lo : hi;
            // Back to 0 to 255 with the tint's alpha included: a = 65280 with tint alpha 153 gives
            // 153. A result of 0 leaves the pixel untouched.
            const std::uint32_t alpha = (a * ta + 127 * 256) / (255 * 256);
            if (alpha == 0) continue;
            auto scale = [&](std::uint32_t v, std::uint32_t tc) {
                // v is colour times alpha, up to 255 * 255, so with the tint's colour and alpha
                // the product is divided by 255 three times.
                return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * tc * ta + 8290687) / 16581375);  // / 255^3, rounded
            };
            const std::uint32_t keep = 255 - alpha;
            // The source is already multiplied by its alpha. White at alpha 153 over a channel of
            // 100 gives 153 + 40 = 193; the limit of 255 catches sums pushed over by rounding.
            auto over = [&](std::uint32_t src, int shift) { return std::min(255u, src + (((d >> shift) & 255) * keep + 127) / 255); };
            const std::uint32_t oa = std::min(255u, alpha + ((d >> 24) * keep + 127) / 255);
            d = (oa << 24) | (over(scale(r, tr), 16) << 16) | (over(scale(g, tg), 8) << 8) | over(scale(b, tb), 0);
        }
    }
}

enum class Texels { Opaque, Mixed, Clear };

// cx and cy are the centre and w and h the drawn size, in frame pixels. Positive degrees turn
// clockwise on screen, since y grows downwards.
struct Case {
    const char* name;
    Texels texels;
    int tw, th;
    bool argb;
    float cx, cy, w, h, degrees, shear;
    SDL_Color tint;
    SDL_Rect clip;  // w 0: the whole frame
};

Quad::Corners Place(const Case& k) {
    // The shear comes before the turn. With shear 0.4 and height 50, the upper and lower edges
    // slide 10 pixels in opposite directions.
    const float a = k.degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
    auto at = [&](float x, float y) {
        x += k.shear * y;
        return SDL_FPoint{k.cx + cs * x - sn * y, k.cy + sn * x + cs * y};
    };
    const float hw = k.w / 2, hh = k.h / 2;
    // The order has to match the members of Quad::Corners.
    return {at(-hw, hh), at(hw, hh), at(-hw, -hh), at(hw, -hh)};
}

TEST(TurnedExact, TheSpanLoopGivesThePlainReferencesBytes) {
    // kFaded changes alpha alone, which is enough to send opaque texels through the blending path.
    constexpr SDL_Color kWhite{255, 255, 255, 255}, kFaded{255, 255, 255, 153}, kTinted{200, 120, 255, 230};
    const Case cases[] = {
        {"opaque, an eighth turn", Texels::Opaque, 40, 30, true, 80, 60, 60, 45, 45, 0, kWhite, {}},
        {"opaque, a small turn, enlarged", Texels::Opaque, 24, 16, true, 70, 55, 110, 70, 7, 0, kWhite, {}},
        {"opaque, turned back, shrunk", Texels::Opaque, 90, 70, true, 80, 60, 50, 38, -33, 0, kWhite, {}},
        {"opaque, texels in the other byte order", Texels::Opaque, 40, 30, false, 80, 60, 70, 50, 20, 0, kWhite, {}},
        {"mixed, turned", Texels::Mixed, 41, 29, true, 80, 60, 75, 55, 25, 0, kWhite, {}},
        {"mixed, faded", Texels::Mixed, 41, 29, true, 80, 60, 75, 55, -15, 0, kFaded, {}},
        {"opaque, faded", Texels::Opaque, 30, 30, true, 80, 60, 60, 60, 60, 0, kFaded, {}},
        {"mixed, tinted, other byte order", Texels::Mixed, 33, 21, false, 80, 60, 80, 50, 12, 0, kTinted, {}},
        {"mixed, sheared", Texels::Mixed, 30, 30, true, 80, 60, 60, 50, 0, 0.4f, kWhite, {}},
        {"opaque, over the top-left corner", Texels::Opaque, 40, 40, true, 5, 8, 70, 70, 30, 0, kWhite, {}},
        {"mixed, over the bottom-right corner", Texels::Mixed, 40, 40, true, 150, 112, 70, 70, -40, 0, kWhite, {}},
        {"opaque, inside a clip", Texels::Opaque, 40, 40, true, 80, 60, 90, 90, 17, 0, kWhite, {50, 30, 41, 37}},
        {"mixed, a clip across an edge", Texels::Mixed, 40, 40, true, 120, 60, 90, 90, -17, 0, kWhite, {100, 20, 100, 60}},
        {"one texel wide", Texels::Opaque, 1, 20, true, 80, 60, 12, 80, 30, 0, kWhite, {}},
        {"one texel", Texels::Mixed, 1, 1, true, 80, 60, 30, 30, 45, 0, kWhite, {}},
        {"clear", Texels::Clear, 20, 20, true, 80, 60, 60, 60, 10, 0, kWhite, {}},
        {"nearly a quarter turn", Texels::Mixed, 30, 20, true, 80, 60, 60, 40, 89.5f, 0, kWhite, {}},
        {"wholly outside", Texels::Opaque, 20, 20, true, 220, 60, 30, 30, 30, 0, kWhite, {}},
    };
    // A fixed start gives the same texels and frames on every run, and a different set for each
    // case.
    unsigned seed = 11;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::mt19937 rng(++seed);
        std::vector<std::uint32_t> texels(static_cast<std::size_t>(k.tw) * k.th);
        for (std::size_t i = 0; i < texels.size(); ++i) {
            // Clear texels get random colours too, so any colour leaking from them would change
            // the bytes.
            const std::uint32_t colour = rng() & 0xffffff;
            std::uint32_t alpha = 255;
            if (k.texels == Texels::Clear) alpha = 0;
            // Opaque and clear patches with half-clear texels between, as anti-aliased art has.
            if (k.texels == Texels::Mixed) {
                // Patches 4 texels wide and 3 high, repeating along the diagonal: column 5 in row
                // 0 gives 1, clear; column 9 gives 2, a random alpha.
                const std::uint32_t pick = (static_cast<std::uint32_t>(i % k.tw) / 4 + static_cast<std::uint32_t>(i / k.tw) / 3) % 3;
                alpha = pick == 0 ? 255 : pick == 1 ? 0 : rng() % 256;
            }
            texels[i] = colour | (alpha << 24);
        }
        std::vector<std::uint32_t> frame(static_cast<std::size_t>(kW) * kH);
        // The frame's alpha is random as well, so blending into it is compared too.
        for (std::uint32_t& p : frame) p = rng();
        std::vector<std::uint32_t> expected = frame;

        using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
        const SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
        ASSERT_TRUE(target);
        const std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(SDL_CreateSoftwareRenderer(target.get()),
                                                                                     SDL_DestroyRenderer);
        ASSERT_TRUE(renderer) << SDL_GetError();
        const std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> tex(
            SDL_CreateTexture(renderer.get(), k.argb ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                              k.tw, k.th),
            SDL_DestroyTexture);
        ASSERT_TRUE(tex) << SDL_GetError();
        SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
        ASSERT_EQ(SDL_UpdateTexture(tex.get(), nullptr, texels.data(), k.tw * 4), 0) << SDL_GetError();
        // Copied row by row, as the surface's pitch may be larger than kW * 4.
        for (int y = 0; y < kH; ++y) std::memcpy(static_cast<Uint8*>(target->pixels) + y * target->pitch, &frame[static_cast<std::size_t>(y) * kW], kW * 4);

        const Quad::Corners corners = Place(k);
        // Corners that Turned does not want would make the comparison meaningless, so this stops
        // the test first.
        ASSERT_TRUE(Turned::Wanted(corners));
        const SDL_Rect clip = k.clip.w > 0 ? k.clip : SDL_Rect{0, 0, kW, kH};
        Reference(texels, k.tw, k.th, k.argb, corners, k.tint, expected, clip);
        ASSERT_TRUE(Turned::Draw(tex.get(), corners, k.tint, target.get(), clip));

        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint32_t got = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(target->pixels) + y * target->pitch)[x];
                const std::uint32_t want = expected[static_cast<std::size_t>(y) * kW + x];
                // Counts each differing pixel but prints only the first three.
                if (got != want && ++wrong <= 3) ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0);
        // Something was drawn, unless the case means nothing to show.
        const bool shows = k.texels != Texels::Clear && k.cx < kW + 40;
        EXPECT_EQ(expected != frame, shows);
    }
}

}  // namespace
