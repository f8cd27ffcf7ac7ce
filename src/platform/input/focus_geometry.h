#pragma once
// Where focus targets lie on the screen, and the two ways of going from one to the next: the
// reading order and the nearest one in a direction.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/base/vec.h"

class GameObject;

// Screen pixels, lower-left origin.
struct ScreenBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Vec2 Centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
    float Width() const { return x1 - x0; }
    float Height() const { return y1 - y0; }
};

// What the object draws or takes presses on: its UI rectangle, else its box collider, else its
// sprite; a point at its position when it has none of them.
ScreenBox ScreenBoundsOf(const GameObject& object);

// Rows from the top, each left to right: a box whose centre lies within `rowTolerance` pixels
// below the first box of a row belongs to that row.
std::vector<std::size_t> ReadingOrder(const std::vector<ScreenBox>& boxes, float rowTolerance);

// The box nearest to boxes[from] in the direction (a unit vector): ahead of it (its centre at
// least a quarter of the box's own extent that way further on), the distance
// along the direction counting less than the distance across it. None when nothing lies ahead.
std::optional<std::size_t> NearestInDirection(const std::vector<ScreenBox>& boxes, std::size_t from, Vec2 direction);
