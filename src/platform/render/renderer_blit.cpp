/*
 * Blends a texture onto a surface on the CPU, row by row. Draw asks Takes about format, blending
 * and tint, checks the sizes itself, clips, locks the texture and hands each visible row to
 * BlendRow, which leaves mixed groups and the row's remainder to BlendOne. Each refusal comes
 * before the first pixel is written, so after false the caller can still draw another way.
 */
#include "platform/render/renderer_blit.h"

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Blit {
namespace {
// SDL's blended copy: a clear texel leaves the pixel, an opaque one replaces it; in between each
// colour moves towards the texel's by (texel - pixel) * alpha / 256, rounded down, and the alpha
// becomes alpha + pixel alpha * (255 - alpha) / 256, rounded down.
inline Uint32 BlendOne(Uint32 s, Uint32 d) {
    // The texel has red in its low byte and the pixel has blue there, so the two unpack with
    // different shifts.
    const Uint32 a = s >> 24;
    if (a == 0) return d;
    const Uint32 r = s & 255, g = (s >> 8) & 255, b = (s >> 16) & 255;
    if (a == 255) return 0xff000000u | (r << 16) | (g << 8) | b;
    const int k = static_cast<int>(a);
    const auto mix = [k](Uint32 sc, Uint32 dc) {
        const int from = static_cast<int>(dc);
        // The difference may be negative and the shift rounds it down: texel 9 over pixel 10 at
        // alpha 1 gives -1 >> 8 = -1 and so 9, where a division would leave 10.
        return static_cast<Uint32>((from + (((static_cast<int>(sc) - from) * k) >> 8)) & 255);
    };
    // Opaque pixels can lose a step: alpha 128 over 255 gives 128 + (255 * 127 >> 8) = 254.
    const Uint32 oa = a + (((d >> 24) * (255 - a)) >> 8);
    return (oa << 24) | (mix(r, (d >> 16) & 255) << 16) | (mix(g, (d >> 8) & 255) << 8) | mix(b, d & 255);
}

void BlendRow(const Uint32* src, Uint32* dst, int n) {
    int i = 0;
#if defined(__SSE2__)
    // Four texels at a time: all clear is nothing to do, all opaque a copy with red and blue
    // trading places; only a mix goes pixel by pixel.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
    const __m128i alphaGreen = _mm_set1_epi32(static_cast<int>(0xff00ff00u)), redBlue = _mm_set1_epi32(0x00ff00ff);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, full)) == 0xffff) {
            const __m128i rb = _mm_and_si128(s, redBlue);
            // With rb as 0x00BB00RR, the left shift pushes blue out at the top and leaves
            // 0x00RR0000, and the right shift leaves 0x000000BB.
            const __m128i swapped = _mm_or_si128(_mm_and_si128(s, alphaGreen), _mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), swapped);
            continue;
        }
        for (int k = i; k < i + 4; ++k) dst[k] = BlendOne(src[k], dst[k]);
    }
#endif
    for (; i < n; ++i) dst[i] = BlendOne(src[i], dst[i]);
}
}  // namespace

bool Takes(SDL_Texture* tex, SDL_Color tint) {
    Uint32 format = 0;
    int access = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (!tex || (tint.r & tint.g & tint.b & tint.a) != 255 || SDL_QueryTexture(tex, &format, &access, nullptr, nullptr) != 0) return false;
    return access == SDL_TEXTUREACCESS_STREAMING && format == SDL_PIXELFORMAT_ABGR8888 && SDL_GetTextureBlendMode(tex, &mode) == 0 &&
           mode == SDL_BLENDMODE_BLEND;
}

bool Draw(SDL_Texture* tex, const SDL_Rect& dst, SDL_Color tint, SDL_Surface* target, const SDL_Rect& clip) {
    int tw = 0, th = 0;
    if (!target || !Takes(tex, tint) || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
    if (tw != dst.w || th != dst.h || tw <= 0 || th <= 0 || target->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    const SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect within{}, area{};
    // An empty intersection counts as drawn, since no pixel is left to blend.
    if (!SDL_IntersectRect(&clip, &bounds, &within) || !SDL_IntersectRect(&dst, &within, &area)) return true;

    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &locked, &pitch) != 0) return false;
    const auto* texels = static_cast<const std::uint8_t*>(locked);
    auto* pixels = static_cast<std::uint8_t*>(target->pixels);
    for (int y = area.y; y < area.y + area.h; ++y) {
        // Pitches count bytes, so the row is found with a byte pointer before the cast; with dst.x
        // = -10 and area.x = 0 it starts at texel 10.
        const auto* from = reinterpret_cast<const Uint32*>(texels + static_cast<std::ptrdiff_t>(y - dst.y) * pitch) + (area.x - dst.x);
        auto* to = reinterpret_cast<Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * target->pitch) + area.x;
        BlendRow(from, to, area.w);
    }
    SDL_UnlockTexture(tex);
    return true;
}
}  // namespace Blit
