#include "platform/render/renderer_stretch.h"

#include <algorithm>

namespace {
std::size_t SurfaceBytes(const SDL_Surface& s) { return static_cast<std::size_t>(s.pitch) * static_cast<std::size_t>(s.h); }
}  // namespace

bool StretchCache::Takes(SDL_Texture* tex, std::uint64_t revision, const SDL_Rect& dst, int width, int height) {
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    if (!tex || revision == 0 || dst.w <= 0 || dst.h <= 0 || width <= 0 || height <= 0) return false;
    // Cut by the frame's edge, it is stretched whole and the part on the frame blended, as SDL
    // does past its surface's edge; what would stretch to more than a frame's pixels is left to SDL.
    const SDL_Rect frame{0, 0, width, height};
    if (!SDL_HasIntersection(&dst, &frame) || static_cast<std::int64_t>(dst.w) * dst.h > static_cast<std::int64_t>(width) * height) return false;
    if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0 || format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    if (dst.w == tw && dst.h == th) return false;
    return SDL_GetTextureBlendMode(tex, &mode) == 0 && mode == SDL_BLENDMODE_BLEND && SDL_GetTextureScaleMode(tex, &scale) == 0 &&
           scale != SDL_ScaleModeNearest;
}

bool StretchCache::Stretch(SDL_Texture* tex, SDL_Surface* out) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
    SurfacePtr in(SDL_CreateRGBSurfaceWithFormatFrom(pixels, tw, th, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
    const bool ok = in && SDL_SoftStretchLinear(in.get(), nullptr, out, nullptr) == 0;
    in.reset();
    SDL_UnlockTexture(tex);
    return ok && SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_BLEND) == 0;
}

void StretchCache::Drop(std::vector<Entry>::iterator it) {
    bytes_ -= SurfaceBytes(*it->surface);
    entries_.erase(it);
}

SDL_Surface* StretchCache::Kept(SDL_Texture* tex, std::uint64_t revision, int w, int h) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.texture == tex && e.w == w && e.h == h; });
    if (it != entries_.end()) {
        if (it->revision == revision) {
            it->used = frame_;
            return it->surface.get();
        }
        Drop(it);  // a stale stretch of this texture at this size
    }
    // Art kept at another size is changing size (a part that breathes): each size is drawn
    // once, so it goes through the scratch surface rather than a new one each frame.
    if (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.texture == tex && e.used + 1 >= frame_; })) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    // A stretch larger than half the budget would push out everything else each frame.
    if (bytes > budget_ / 2) return nullptr;
    // Room first: the least recently drawn go, never one this frame drew.
    while (bytes_ + bytes > budget_) {
        const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
        if (oldest == entries_.end() || oldest->used == frame_) return nullptr;
        Drop(oldest);
    }
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out || !Stretch(tex, out.get())) return nullptr;
    bytes_ += SurfaceBytes(*out);
    entries_.push_back(Entry{tex, revision, w, h, std::move(out), frame_});
    return entries_.back().surface.get();
}

SDL_Surface* StretchCache::Scratch(SDL_Texture* tex, std::uint64_t revision, int w, int h) {
    scratchUsed_ = frame_;
    // The same stretch again (a large background drawn in several parts, or frame after frame).
    if (scratchView_ && scratchTexture_ == tex && scratchRevision_ == revision && scratchView_->w == w && scratchView_->h == h)
        return scratchView_.get();
    scratchView_.reset();
    scratchTexture_ = nullptr;
    if (!scratch_ || scratch_->w < w || scratch_->h < h) {
        const int sw = scratch_ ? std::max(scratch_->w, w) : w, sh = scratch_ ? std::max(scratch_->h, h) : h;
        scratch_.reset(SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!scratch_) return nullptr;
    }
    // Every pixel of the view is written by the stretch: nothing to clear.
    scratchView_.reset(SDL_CreateRGBSurfaceWithFormatFrom(scratch_->pixels, w, h, 32, scratch_->pitch, SDL_PIXELFORMAT_ARGB8888));
    if (!scratchView_ || !Stretch(tex, scratchView_.get())) {
        scratchView_.reset();
        return nullptr;
    }
    scratchTexture_ = tex;
    scratchRevision_ = revision;
    return scratchView_.get();
}

bool StretchCache::Draw(SDL_Texture* tex, std::uint64_t revision, const SDL_Rect& dst, SDL_Color tint, SDL_Surface* target, int width,
                        int height, const SDL_Rect& within) {
    if (!target || target->format->format != SDL_PIXELFORMAT_ARGB8888 || width > target->w || height > target->h ||
        !Takes(tex, revision, dst, width, height))
        return false;
    const SDL_Rect bounds{0, 0, width, height};
    SDL_Rect inside{}, area{};
    if (!SDL_IntersectRect(&within, &bounds, &inside) || !SDL_IntersectRect(&dst, &inside, &area)) return true;
    SDL_Surface* stretched = Kept(tex, revision, dst.w, dst.h);
    if (!stretched) stretched = Scratch(tex, revision, dst.w, dst.h);
    if (!stretched) return false;
    // The tint as SDL gives it to its own stretch before the blend.
    SDL_SetSurfaceColorMod(stretched, tint.r, tint.g, tint.b);
    SDL_SetSurfaceAlphaMod(stretched, tint.a);
    SDL_Rect clip{};
    SDL_GetClipRect(target, &clip);
    SDL_SetClipRect(target, nullptr);
    SDL_Rect from{area.x - dst.x, area.y - dst.y, area.w, area.h}, to = area;
    const bool ok = SDL_BlitSurface(stretched, &from, target, &to) == 0;
    SDL_SetClipRect(target, &clip);
    return ok;
}

void StretchCache::SetScreen(int width, int height) {
    budget_ = std::max(kBudget, static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)) * 4);
    while (bytes_ > budget_ && !entries_.empty())
        Drop(std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; }));
}

void StretchCache::EndFrame() {
    ++frame_;
    std::erase_if(entries_, [&](const Entry& e) {
        if (frame_ - e.used <= kKeepFrames) return false;
        bytes_ -= SurfaceBytes(*e.surface);
        return true;
    });
    // The scratch surface lasts as long as large stretches keep coming.
    if (scratch_ && frame_ - scratchUsed_ > kKeepFrames) {
        scratchView_.reset();
        scratchTexture_ = nullptr;
        scratch_.reset();
    }
}
