#pragma once
// UI rectangle geometry: where a rectangle lies in the world and whether a point is inside it.
// A rectangle covers x in [-pivot.x * w, (1 - pivot.x) * w] (y likewise) in its object's own
// units and is placed by the object's world matrix, so rotation and scale come for free.
#include <array>

#include "platform/base/vec.h"

class GameObject;
class Scene;
struct UIRect;

struct RectBounds {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool Contains(Vec2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

// The rectangle in its object's local units.
RectBounds LocalRectBounds(const UIRect& rect);
// Lower left, upper left, upper right, lower right in world units. An object without a rect
// gives its world position four times.
std::array<Vec3, 4> WorldCorners(const GameObject& obj);
// The rectangle's centre in world units (the object's position when it has no rect).
Vec3 RectWorldCentre(const GameObject& obj);
// False for objects without a rect and for rectangles collapsed by a zero scale.
bool WorldPointInRect(const GameObject& obj, Vec2 world);
bool ScreenPointInRect(const GameObject& obj, Vec2 screen);

// The topmost UI object under a screen point that takes the pointer: one shown in the hierarchy
// with an Image whose raycastTarget is on. The overlay canvas lies above the main canvas, and
// later objects in hierarchy order above earlier ones. A scroll list with a rect shows its
// content only inside that rect, so content outside it is not hit. Null when nothing is hit.
GameObject* RaycastUI(const Scene& scene, Vec2 screen);
// The object that receives the pointer events of a hit: the nearest one, the hit object or an
// ancestor, with a component whose WantsPointer() is true. Null when there is none.
GameObject* PointerTargetOf(GameObject& hit);
