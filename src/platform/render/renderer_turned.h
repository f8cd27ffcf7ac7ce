#pragma once
// A turned, sheared or turned-and-scaled texture drawn straight into the frame's ARGB8888 surface
// by an affine span loop with bilinear sampling, instead of the software renderer's rotated copy
// of the whole texture for every draw. Each pixel's value depends only on its place and what lay
// under it, so a part of the frame drawn again gives the very same pixels.
#include <SDL.h>

#include "platform/render/renderer_quad.h"

namespace Turned {
// True for corners no plain or flipped copy can draw (a turn or a shear).
bool Wanted(const Quad::Corners& c);
// Draws the whole of `tex` (a streaming ARGB8888 or ABGR8888 texture, blended) over the corners
// into `target` (ARGB8888) within `clip`, tinted; false when it cannot, drawing nothing.
bool Draw(SDL_Texture* tex, const Quad::Corners& c, SDL_Color tint, SDL_Surface* target, const SDL_Rect& clip);
}  // namespace Turned
