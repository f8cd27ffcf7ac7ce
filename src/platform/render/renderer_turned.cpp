#include "platform/render/renderer_turned.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Turned {
namespace {
constexpr float kAligned = 1e-3f;     // corners this close to a row or column are upright
constexpr double kFarAway = 1e6;      // beyond this the fixed-point steps could overflow
constexpr std::int64_t kOne = 65536;  // 16.16 fixed point

// The four texels around a sample (each row's pair in one word, the left texel in the low half)
// mixed by their fractions (weights (256 - fx) (256 - fy) and so on, summing to 65536), rounded,
// as one opaque pixel in the target's order. The weights split into a row mix and a column mix;
// each row's mix stays below 2^16 and the whole below 2^24, so floats hold every step exactly.
std::uint32_t MixOpaque(std::uint64_t top, std::uint64_t bottom, std::uint32_t fx, std::uint32_t fy, bool argb) {
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i across = _mm_set1_epi32(static_cast<int>((fx << 16) | (256 - fx)));
    // Each channel of the left texel beside that of the right one, in 16 bits.
    const auto pair = [&](std::uint64_t texels) {
        const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(texels));
        return _mm_unpacklo_epi8(_mm_unpacklo_epi8(v, _mm_srli_epi64(v, 32)), zero);
    };
    const __m128 upper = _mm_cvtepi32_ps(_mm_madd_epi16(pair(top), across));
    const __m128 lower = _mm_cvtepi32_ps(_mm_madd_epi16(pair(bottom), across));
    const __m128 sum = _mm_add_ps(_mm_mul_ps(upper, _mm_set1_ps(static_cast<float>(256 - fy))), _mm_mul_ps(lower, _mm_set1_ps(static_cast<float>(fy))));
    __m128i mixed = _mm_srli_epi32(_mm_cvttps_epi32(_mm_add_ps(sum, _mm_set1_ps(32768.0f))), 16);
    if (!argb) mixed = _mm_shuffle_epi32(mixed, _MM_SHUFFLE(3, 0, 1, 2));  // red and blue trade places
    const __m128i words = _mm_packs_epi32(mixed, mixed);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))) | 0xff000000u;
#else
    const std::uint32_t p00 = static_cast<std::uint32_t>(top), p10 = static_cast<std::uint32_t>(top >> 32);
    const std::uint32_t p01 = static_cast<std::uint32_t>(bottom), p11 = static_cast<std::uint32_t>(bottom >> 32);
    const std::uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    const auto channel = [&](int shift) {
        return (w00 * ((p00 >> shift) & 255) + w10 * ((p10 >> shift) & 255) + w01 * ((p01 >> shift) & 255) + w11 * ((p11 >> shift) & 255) +
                32768) >> 16;
    };
    const std::uint32_t hi = channel(16), g = channel(8), lo = channel(0);
    return 0xff000000u | ((argb ? hi : lo) << 16) | (g << 8) | (argb ? lo : hi);
#endif
}

bool Finite(SDL_FPoint p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kFarAway && std::fabs(p.y) < kFarAway; }

}  // namespace

bool Wanted(const Quad::Corners& c) {
    const bool rows = std::fabs(c.topLeft.y - c.topRight.y) <= kAligned && std::fabs(c.bottomLeft.y - c.bottomRight.y) <= kAligned &&
                      std::fabs(c.topLeft.x - c.bottomLeft.x) <= kAligned && std::fabs(c.topRight.x - c.bottomRight.x) <= kAligned;
    const bool columns = std::fabs(c.topLeft.x - c.topRight.x) <= kAligned && std::fabs(c.topLeft.y - c.bottomLeft.y) <= kAligned;
    return !rows && !columns;
}

bool Draw(SDL_Texture* tex, const Quad::Corners& c, SDL_Color tint, SDL_Surface* target, const SDL_Rect& clip) {
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (!tex || !target || SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING) return false;
    if ((format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) || tw <= 0 || th <= 0) return false;
    if (target->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_GetTextureBlendMode(tex, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
    if (!Finite(c.topLeft) || !Finite(c.topRight) || !Finite(c.bottomLeft) || !Finite(c.bottomRight)) return false;

    // Screen pixels per texel along the texture's rows (u) and down its columns (v).
    const double ux = (static_cast<double>(c.topRight.x) - c.topLeft.x) / tw, uy = (static_cast<double>(c.topRight.y) - c.topLeft.y) / tw;
    const double vx = (static_cast<double>(c.bottomLeft.x) - c.topLeft.x) / th, vy = (static_cast<double>(c.bottomLeft.y) - c.topLeft.y) / th;
    const double det = ux * vy - uy * vx;
    if (!(std::fabs(det) > 1e-9)) return false;
    // Texel coordinates of a screen point: s along the rows, t down the columns.
    const double sx = vy / det, sy = -vx / det, tx = -uy / det, ty = ux / det;

    const float xs[4] = {c.topLeft.x, c.topRight.x, c.bottomLeft.x, c.bottomRight.x};
    const float ys[4] = {c.topLeft.y, c.topRight.y, c.bottomLeft.y, c.bottomRight.y};
    const int x0 = std::max({clip.x, 0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4)))});
    const int x1 = std::min({clip.x + clip.w, target->w, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)))});
    const int y0 = std::max({clip.y, 0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4)))});
    const int y1 = std::min({clip.y + clip.h, target->h, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)))});
    if (x0 >= x1 || y0 >= y1) return true;

    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &locked, &pitch) != 0) return false;
    const auto* texels = static_cast<const std::uint8_t*>(locked);
    const bool argb = format == SDL_PIXELFORMAT_ARGB8888;
    const std::uint32_t tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
    const bool plain = (tr & tg & tb & ta) == 255;
    const std::uint32_t rta = tr * ta, gta = tg * ta, bta = tb * ta;
    const std::int64_t limitS = static_cast<std::int64_t>(tw) * kOne, limitT = static_cast<std::int64_t>(th) * kOne;
    const std::int64_t maxS = static_cast<std::int64_t>(tw - 1) * kOne, maxT = static_cast<std::int64_t>(th - 1) * kOne;
    // Steps per pixel along a row, fixed once, so that a pixel's sample never depends on where
    // the loop started.
    const std::int64_t ds = std::llround(sx * kOne), dt = std::llround(tx * kOne);
    for (int y = y0; y < y1; ++y) {
        // Pixel centres: (x + 0.5, y + 0.5) relative to the top-left corner.
        const double py = y + 0.5 - c.topLeft.y, px = 0.5 - c.topLeft.x;
        const std::int64_t s0 = std::llround((sx * px + sy * py) * kOne), t0 = std::llround((tx * px + ty * py) * kOne);
        // The row's span inside the texture, a pixel wider each side; the exact test is per pixel.
        int from = x0, to = x1;
        const auto narrow = [&](std::int64_t v0, std::int64_t dv, std::int64_t limit) {
            if (dv == 0) {
                if (v0 < 0 || v0 >= limit) to = from;
                return;
            }
            double a = static_cast<double>(-v0) / static_cast<double>(dv), b = static_cast<double>(limit - v0) / static_cast<double>(dv);
            if (a > b) std::swap(a, b);
            from = std::max(from, static_cast<int>(std::max(-1e9, std::floor(a))) - 1);
            to = std::min(to, static_cast<int>(std::min(1e9, std::ceil(b))) + 1);
        };
        narrow(s0, ds, limitS);
        narrow(t0, dt, limitT);
        // Then exactly the pixels whose sample lies inside: a row's samples move in a straight
        // line, so they are one run.
        const auto inside = [&](int x) {
            const std::int64_t s = s0 + ds * x, t = t0 + dt * x;
            return s >= 0 && t >= 0 && s < limitS && t < limitT;
        };
        while (from < to && !inside(from)) ++from;
        while (to > from && !inside(to - 1)) --to;
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(y) * target->pitch);
        std::int64_t s = s0 + ds * from, t = t0 + dt * from;
        for (int x = from; x < to; ++x, s += ds, t += dt) {
            // Bilinear between the four texel centres around the sample, the edges held.
            const std::int64_t ss = std::clamp<std::int64_t>(s - kOne / 2, 0, maxS), st = std::clamp<std::int64_t>(t - kOne / 2, 0, maxT);
            const int ix = static_cast<int>(ss >> 16), iy = static_cast<int>(st >> 16);
            const std::uint32_t fx = static_cast<std::uint32_t>(ss >> 8) & 255, fy = static_cast<std::uint32_t>(st >> 8) & 255;
            const int iy1 = std::min(iy + 1, th - 1);
            const auto* r0 = reinterpret_cast<const std::uint32_t*>(texels + static_cast<std::ptrdiff_t>(iy) * pitch);
            const auto* r1 = reinterpret_cast<const std::uint32_t*>(texels + static_cast<std::ptrdiff_t>(iy1) * pitch);
            // Each row's two texels in one word; in the last column the right one is the left.
            std::uint64_t top = 0, bottom = 0;
            if (ix + 1 < tw) {
                std::memcpy(&top, r0 + ix, sizeof top);
                std::memcpy(&bottom, r1 + ix, sizeof bottom);
            } else {
                top = r0[ix] * 0x100000001ull;
                bottom = r1[ix] * 0x100000001ull;
            }
            constexpr std::uint64_t kAlphas = 0xff000000ff000000ull;
            if (((top | bottom) & kAlphas) == 0) continue;  // clear all round
            if (plain && (top & bottom & kAlphas) == kAlphas) {
                // Opaque all round and untinted: the mixed colour is the pixel.
                row[x] = MixOpaque(top, bottom, fx, fy, argb);
                continue;
            }
            const std::uint32_t p00 = static_cast<std::uint32_t>(top), p10 = static_cast<std::uint32_t>(top >> 32);
            const std::uint32_t p01 = static_cast<std::uint32_t>(bottom), p11 = static_cast<std::uint32_t>(bottom >> 32);
            const std::uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;  // sum 65536
            // Colours weighted by their alpha, so clear texels lend no colour to an edge.
            const std::uint32_t a00 = p00 >> 24, a10 = p10 >> 24, a01 = p01 >> 24, a11 = p11 >> 24;
            const std::uint32_t q00 = (w00 * a00) >> 8, q10 = (w10 * a10) >> 8, q01 = (w01 * a01) >> 8, q11 = (w11 * a11) >> 8;
            const std::uint32_t a = q00 + q10 + q01 + q11;  // alpha * 256
            // Alpha times colour (each 0..255), in the target's order.
            const std::uint32_t hi = (q00 * ((p00 >> 16) & 255) + q10 * ((p10 >> 16) & 255) + q01 * ((p01 >> 16) & 255) + q11 * ((p11 >> 16) & 255)) >> 8;
            const std::uint32_t g = (q00 * ((p00 >> 8) & 255) + q10 * ((p10 >> 8) & 255) + q01 * ((p01 >> 8) & 255) + q11 * ((p11 >> 8) & 255)) >> 8;
            const std::uint32_t lo = (q00 * (p00 & 255) + q10 * (p10 & 255) + q01 * (p01 & 255) + q11 * (p11 & 255)) >> 8;
            const std::uint32_t r = argb ? hi : lo, b = argb ? lo : hi;
            const std::uint32_t alpha = (a * ta + 127 * 256) / (255 * 256);  // 0..255, tinted
            if (alpha == 0) continue;
            // Premultiplied colours stay below 255 * 256 and the tints' products below 255^2,
            // so the product fits 32 bits.
            const auto scale = [](std::uint32_t premultiplied, std::uint32_t tintTimesAlpha) {
                constexpr std::uint32_t kCube = 255u * 255 * 255;
                return (premultiplied * tintTimesAlpha + kCube / 2) / kCube;
            };
            const std::uint32_t cr = scale(r, rta), cg = scale(g, gta), cb = scale(b, bta);
            const std::uint32_t d = row[x], keep = 255 - alpha;
            const std::uint32_t da = d >> 24, dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
            const std::uint32_t oa = alpha + (da * keep + 127) / 255, orr = std::min(255u, cr + (dr * keep + 127) / 255),
                                og = std::min(255u, cg + (dg * keep + 127) / 255), ob = std::min(255u, cb + (db * keep + 127) / 255);
            row[x] = (std::min(255u, oa) << 24) | (orr << 16) | (og << 8) | ob;
        }
    }
    SDL_UnlockTexture(tex);
    return true;
}
}  // namespace Turned
