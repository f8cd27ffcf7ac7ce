#pragma once
// A 2D box collider: a rectangle in the object's own units, centred at offset.
#include "platform/scene/component.h"
#include "platform/base/vec.h"

class BoxCollider2D : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{};
    bool enabled = true;

    template <class V>
    void Reflect(V& v) {
        v.Field("size", size, Range{0, 1e6f});
        v.Field("offset", offset);
        v.Field("enabled", enabled);
    }
    // Whether the world point lies in the box (z is ignored). A collider on an object that is
    // not shown in the hierarchy holds nothing; `enabled` is left to the caller.
    bool Contains(Vec3 world) const;
};

namespace Physics2D {
// The first enabled collider, on an object shown in the hierarchy, that holds the point;
// the topmost drawn one when several do.
BoxCollider2D* OverlapPoint(const Scene& scene, Vec2 world);
}
