/*
 * Copies pixels between the renderer's surface and a second one, so that a later frame can start
 * from a stored background. Save belongs right after the lower layer is drawn, Restore before the
 * changed commands are. Both flush first because they touch the pixel memory directly.
 */
#include "platform/render/frame_layers.h"

#include <algorithm>
#include <cstring>

FrameLayers::~FrameLayers() {
    if (saved_) SDL_FreeSurface(saved_);
}

bool FrameLayers::Save(int width, int height) {
    SDL_RenderFlush(renderer_);  // the renderer batches its drawing
    // Made once at the surface's full size and format, so a later Save of another frame size
    // reuses it.
    if (!saved_) saved_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, surface_->format->format);
    if (!saved_) return false;
    const std::size_t row = static_cast<std::size_t>(std::clamp(width, 0, surface_->w)) * 4;
    for (int y = 0; y < std::clamp(height, 0, surface_->h); ++y)
        std::memcpy(static_cast<Uint8*>(saved_->pixels) + y * saved_->pitch, static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch, row);
    return true;
}

void FrameLayers::Restore(const std::vector<SDL_Rect>& rects, bool black) {
    SDL_RenderFlush(renderer_);
    const Uint32 opaqueBlack = SDL_MapRGBA(surface_->format, 0, 0, 0, 255);
    // A fill keeps to the surface's clip, which the renderer leaves as its last command had it.
    SDL_Rect clip{};
    SDL_GetClipRect(surface_, &clip);
    SDL_SetClipRect(surface_, nullptr);
    for (const SDL_Rect& r : rects) {
        if (black || !saved_) {
            SDL_FillRect(surface_, &r, opaqueBlack);
            continue;
        }
        // Rows are copied singly because each surface has its own pitch. Unlike the fill, memcpy
        // does not clip: rectangles must lie within the surface.
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch + r.x * 4,
                        static_cast<const Uint8*>(saved_->pixels) + y * saved_->pitch + r.x * 4, static_cast<std::size_t>(r.w) * 4);
    }
    SDL_SetClipRect(surface_, &clip);
}
