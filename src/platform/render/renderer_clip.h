#pragma once
// Keeping draws on the screen before they reach SDL: its software renderer allocates surfaces
// as large as the rectangle it is given and overflows on coordinates far outside the target.
// A rectangle partly off the screen is cut to the screen as a polygon with its texture
// coordinates, and drawn as triangles that never leave the screen.
#include <SDL.h>

#include <vector>

#include "platform/render/renderer_quad.h"

namespace Clip {
// Farther than this from the screen (in pixels) a corner is not a position but an overflow.
inline constexpr float kMaxCoordinate = 1e7f;

// False when a corner is not a number or beyond kMaxCoordinate: nothing is drawn.
bool InRange(const Quad::Corners& c);
// True when all four corners lie inside the screen grown by `margin` pixels on every side.
bool Inside(const Quad::Corners& c, int width, int height, float margin);
// The part of the rectangle on the screen [0, width] x [0, height], as a fan of triangles
// (texture coordinates 0-1 across the rectangle, as SDL_RenderGeometry takes them).
struct Polygon {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};
Polygon OnScreen(const Quad::Corners& c, int width, int height, SDL_Color color);
}  // namespace Clip
