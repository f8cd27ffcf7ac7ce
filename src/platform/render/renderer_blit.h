#pragma once
// An unscaled, untinted copy of a streaming RGBA texture (the game's own textures, such as the
// painter's canvas) blended straight into the frame's ARGB8888 surface, instead of SDL's
// per-pixel blitter for mixed byte orders. Clear texels are skipped and opaque ones copied in
// runs; the rest are blended with the very arithmetic of SDL's blended copy, so the pixels are
// exactly those SDL would draw.
#include <SDL.h>

namespace Blit {
// Whether Draw takes `tex` drawn with `tint` (a streaming ABGR8888 texture, blended, untinted).
bool Takes(SDL_Texture* tex, SDL_Color tint);
// Draws the whole of `tex` (a streaming ABGR8888 texture, blended, `dst` its own size) at `dst`
// into `target` (ARGB8888) within `clip`, with `tint` white and opaque; false when it cannot,
// drawing nothing.
bool Draw(SDL_Texture* tex, const SDL_Rect& dst, SDL_Color tint, SDL_Surface* target, const SDL_Rect& clip);
}  // namespace Blit
