/*
 * Finds the UI object under a screen point and the object that receives its events. The point
 * passes through the main camera into world units, then through the inverse of an object's matrix
 * into its local rectangle. RaycastUI searches against the drawing order and stops at the first
 * hit, from which PointerTargetOf climbs towards the root.
 */
#include "platform/input/ui_hit.h"

#include <cmath>

#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/graphics/image.h"
#include "platform/scene/scene.h"
#include "platform/input/scroll_list.h"

// A 200 x 100 rectangle with pivot (0.5, 0) spans x from -100 to 100 and y from 0 to 100.
RectBounds LocalRectBounds(const UIRect& rect) {
    const float w = rect.size.x, h = rect.size.y;
    return {-rect.pivot.x * w, -rect.pivot.y * h, (1 - rect.pivot.x) * w, (1 - rect.pivot.y) * h};
}

std::array<Vec3, 4> WorldCorners(const GameObject& obj) {
    if (!obj.rect) {
        const Vec3 p = obj.Position();
        return {p, p, p, p};
    }
    const RectBounds b = LocalRectBounds(*obj.rect);
    const Affine m = obj.WorldMatrix();
    return {m.Apply({b.xMin, b.yMin, 0}), m.Apply({b.xMin, b.yMax, 0}), m.Apply({b.xMax, b.yMax, 0}),
            m.Apply({b.xMax, b.yMin, 0})};
}

Vec3 RectWorldCentre(const GameObject& obj) {
    if (!obj.rect) return obj.Position();
    const RectBounds b = LocalRectBounds(*obj.rect);
    return obj.TransformPoint({(b.xMin + b.xMax) * 0.5f, (b.yMin + b.yMax) * 0.5f, 0});
}

bool WorldPointInRect(const GameObject& obj, Vec2 world) {
    if (!obj.rect) return false;
    const Affine m = obj.WorldMatrix();
    // A zero scale hides the rectangle; its inverse would map every point onto one spot.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;
    // In local space the rectangle is upright even when the object is rotated, so plain bounds
    // suffice; the edges count as inside.
    const Vec3 local = m.Inverse().Apply({world.x, world.y, 0});
    return LocalRectBounds(*obj.rect).Contains(local.xy());
}

bool ScreenPointInRect(const GameObject& obj, Vec2 screen) {
    return WorldPointInRect(obj, Camera::Main().ScreenToWorld(screen).xy());
}

namespace {
bool TakesPointer(const GameObject& o) {
    for (const auto& c : o.Components())
        if (const auto* img = dynamic_cast<const Image*>(c.get()); img && img->raycastTarget) return true;
    return false;
}

// Reverse drawing order: children (last first) lie above their parent.
GameObject* TopmostBelow(GameObject& o, Vec2 world) {
    // An inactive object takes its whole subtree out of the search.
    if (!o.ActiveSelf()) return nullptr;
    // A clipping rectangle (a scroll window) is hit only where its children are drawn.
    if (o.rect && (o.rect->clipsChildren || o.GetComponent<ScrollList>()) && !WorldPointInRect(o, world)) return nullptr;
    const auto& children = o.Children();
    // The index is unsigned, so it is tested before being lowered; an empty list ends at once.
    for (std::size_t i = children.size(); i-- > 0;)
        if (GameObject* hit = TopmostBelow(*children[i], world)) return hit;
    // The object comes after its children. Unless it clips, a child reaching outside its parent's
    // rectangle can still be hit.
    return TakesPointer(o) && WorldPointInRect(o, world) ? &o : nullptr;
}
}  // namespace

GameObject* RaycastUI(const Scene& scene, Vec2 screen) {
    const Vec2 world = Camera::Main().ScreenToWorld(screen).xy();
    const auto& roots = scene.Roots();
    // Only roots with these names are searched, and the overlay is exhausted before the main
    // canvas is tried.
    for (const char* canvas : {"OverlayCanvas", "Canvas"})
        for (std::size_t i = roots.size(); i-- > 0;)
            if (roots[i]->Name() == canvas)
                if (GameObject* hit = TopmostBelow(*roots[i], world)) return hit;
    return nullptr;
}

// The hit object is asked first, so a button inside a scroll list keeps its press, while a plain
// image there passes it up to the list.
GameObject* PointerTargetOf(GameObject& hit) {
    for (GameObject* o = &hit; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (c->WantsPointer()) return o;
    return nullptr;
}
