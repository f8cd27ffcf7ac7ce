/*
 * Keeps stretched copies of textures, so that drawing one again at the same size costs a single
 * blit. Draw turns down what it does not handle, then looks for an entry with the same texture,
 * size and revision, and calls Make only when there is none. Make appends the new entry, and Draw
 * stamps its revision and frame straight after. bytes_ is the sum of pitch times height over
 * entries_, so each erase needs the matching subtraction. EndFrame moves the frame count on, which
 * is the clock for ageing.
 */
#include "platform/render/renderer_stretch.h"

#include <algorithm>

namespace {
bool Inside(const SDL_Rect& r, const SDL_Rect& outer) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}
}  // namespace

// The surface stays owned by its entry: the pointer returned is good until that entry is erased,
// even if the vector moves its elements.
SDL_Surface* StretchCache::Make(SDL_Texture* tex, int w, int h) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return nullptr;
    std::unique_ptr<SDL_Surface, SurfaceFree> out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return nullptr;
    std::unique_ptr<SDL_Surface, SurfaceFree> in(SDL_CreateRGBSurfaceWithFormatFrom(pixels, tw, th, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
    const bool ok = in && SDL_SoftStretchLinear(in.get(), nullptr, out.get(), nullptr) == 0;
    // `in` only wraps the locked pixels, so it goes before they are unlocked.
    in.reset();
    SDL_UnlockTexture(tex);
    if (!ok || SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_BLEND) != 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(out->pitch) * static_cast<std::size_t>(h);
    // Room first: the least recently drawn go.
    while (!entries_.empty() && bytes_ + bytes > kBudget) {
        // Draw lets through at most 512 KiB, a quarter of the 2 MiB budget, so room is found
        // before the list is empty.
        const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
        bytes_ -= static_cast<std::size_t>(oldest->surface->pitch) * static_cast<std::size_t>(oldest->h);
        entries_.erase(oldest);
    }
    bytes_ += bytes;
    Entry e;
    e.texture = tex;
    e.w = w;
    e.h = h;
    e.surface = std::move(out);
    entries_.push_back(std::move(e));
    return entries_.back().surface.get();
}

bool StretchCache::Draw(SDL_Texture* tex, std::uint64_t revision, const SDL_Rect& dst, SDL_Color tint, SDL_Surface* target, const SDL_Rect& within) {
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    // The channels ANDed give 255 only when all four are 255. Revision 0 is also an entry's
    // default, so it is refused before any lookup.
    if (!tex || !target || revision == 0 || (tint.r & tint.g & tint.b & tint.a) != 255) return false;
    if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    if (SDL_GetTextureBlendMode(tex, &mode) != 0 || mode != SDL_BLENDMODE_BLEND || SDL_GetTextureScaleMode(tex, &scale) != 0 ||
        scale == SDL_ScaleModeNearest)
        return false;
    // kLargest is 524288 bytes: 400 x 300 takes 480000 and passes, 400 x 400 takes 640000 and does
    // not.
    const SDL_Rect bounds{0, 0, target->w, target->h};
    // Only a whole, unclipped stretch: SDL stretches a clipped one from a part of the texture.
    if (dst.w <= 0 || dst.h <= 0 || (dst.w == tw && dst.h == th) || static_cast<std::size_t>(dst.w) * static_cast<std::size_t>(dst.h) * 4 > kLargest || !Inside(dst, within) || !Inside(dst, bounds) ||
        target->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    SDL_Surface* stretched = nullptr;
    for (Entry& e : entries_)
        if (e.texture == tex && e.w == dst.w && e.h == dst.h) {
            // One entry at most has this texture and size, as a stale one is erased before Make
            // runs, so the search can stop here.
            if (e.revision == revision) {
                e.used = frame_;
                stretched = e.surface.get();
            }
            break;
        }
    if (!stretched) {
        // A stale stretch of this texture at this size goes first.
        const auto stale = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.texture == tex && e.w == dst.w && e.h == dst.h; });
        if (stale != entries_.end()) {
            bytes_ -= static_cast<std::size_t>(stale->surface->pitch) * static_cast<std::size_t>(stale->h);
            entries_.erase(stale);
        }
        stretched = Make(tex, dst.w, dst.h);
        if (!stretched) return false;
        entries_.back().revision = revision;
        entries_.back().used = frame_;
    }
    SDL_Rect clip{};
    SDL_GetClipRect(target, &clip);
    // `dst` was checked against `within` and the target, so no clip is needed; the caller's is put
    // back even when the blit fails.
    SDL_SetClipRect(target, nullptr);
    // SDL writes the final rectangle into the one it is given, hence a copy.
    SDL_Rect to = dst;
    const bool ok = SDL_BlitSurface(stretched, nullptr, target, &to) == 0;
    SDL_SetClipRect(target, &clip);
    return ok;
}

void StretchCache::EndFrame() {
    ++frame_;
    // A stretch last drawn at frame 10 is kept at frame 70 and dropped at 71.
    std::erase_if(entries_, [&](const Entry& e) {
        if (frame_ - e.used <= kKeepFrames) return false;
        bytes_ -= static_cast<std::size_t>(e.surface->pitch) * static_cast<std::size_t>(e.h);
        return true;
    });
}
