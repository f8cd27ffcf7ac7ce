#pragma once
// Drawing one transformed rectangle: a sprite, a text block or a plain colour. The fast paths
// (plain copy, copy with rotation and flips) are used whenever the transform allows them, so
// that the software renderer stays quick; a skewed rectangle goes through triangles.
#include <SDL.h>

#include <optional>

#include "platform/scene/game_object.h"
#include "platform/base/vec.h"

namespace Quad {
// The four corners of a local rectangle [x0, x1] x [y0, y1] (y up) in SDL pixels (y down).
struct Corners {
    SDL_FPoint bottomLeft, bottomRight, topLeft, topRight;
};
Corners Place(const Affine& localToPixels, float x0, float y0, float x1, float y1);
bool OffScreen(const Corners& c, int width, int height);
// All four corners in one point (a sprite scaled to nothing): no way of drawing covers a pixel.
bool Point(const Corners& c);
SDL_Color ToSDL(Color c);

// The whole texture stretched over the corners, tinted (colour and alpha modulation).
void DrawTexture(SDL_Renderer* r, SDL_Texture* tex, const Corners& c, SDL_Color tint);
void DrawFilled(SDL_Renderer* r, const Corners& c, SDL_Color color);
// Makes the quad's pixels clear (0 in every channel, alpha included), not blended; the quad's
// bounding rectangle when it is turned.
void DrawCut(SDL_Renderer* r, const Corners& c);
// DrawTexture for a texture of one colour throughout: an upright, unflipped rectangle near the
// screen is copied unscaled, a texture's size at a time, over its pixels on the screen. SDL's
// software renderer stretches into a scratch surface the size of the rectangle and then copies
// that, so the pixels are the same, without a screen-sized allocation at every draw.
void DrawFlat(SDL_Renderer* r, SDL_Texture* tex, const Corners& c, SDL_Color tint);
// Where DrawTexture puts a texture it copies unscaled, unturned and unflipped: the rectangle of
// its plain copy; none when it takes another way.
std::optional<SDL_Rect> PlainCopyRect(SDL_Renderer* r, const Corners& c);
// The same on a `width` x `height` output (0: of unknown size).
std::optional<SDL_Rect> PlainCopyRect(const Corners& c, int width, int height);

// Whether drawing the quad within a clipping rectangle gives exactly its unclipped pixels there:
// a texture of `texW` x `texH` copied unscaled, unturned and unflipped (texW 0: a filled
// rectangle), wholly on a `width` x `height` screen.
bool ExactWhenClipped(const Corners& c, int texW, int texH, int width, int height);
}  // namespace Quad
