#include "platform/input/box_collider.h"

#include <cmath>
#include <limits>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"

namespace {
// The draw order of what the object shows; objects that draw nothing count as order 0.
int SortingOrderOf(const GameObject& o) {
    if (const auto* s = o.GetComponent<SpriteRenderer>()) return s->sortingOrder;
    if (const auto* k = o.GetComponent<SkeletonAnimation>()) return k->sortingOrder;
    return 0;
}
}  // namespace

bool BoxCollider2D::Contains(Vec3 world) const {
    if (!IsActive()) return false;  // unattached, or not shown: holds nothing
    const Affine m = gameObject().WorldMatrix();
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;  // scaled to nothing
    const Vec3 local = m.Inverse().Apply({world.x, world.y, 0});
    return std::fabs(local.x - offset.x) <= std::fabs(size.x) * 0.5f &&
           std::fabs(local.y - offset.y) <= std::fabs(size.y) * 0.5f;
}

namespace Physics2D {
BoxCollider2D* OverlapPoint(const Scene& scene, Vec2 world) {
    BoxCollider2D* best = nullptr;
    int bestOrder = std::numeric_limits<int>::min();
    scene.Visit([&](GameObject& o) {
        if (!o.ActiveInHierarchy() || o.Destroyed()) return;
        for (const auto& c : o.Components()) {
            auto* box = dynamic_cast<BoxCollider2D*>(c.get());
            if (!box || !box->enabled || !box->Contains({world.x, world.y, 0})) continue;
            // Later in hierarchy order draws later, so ties go to the later one.
            const int order = SortingOrderOf(o);
            if (order >= bestOrder) {
                best = box;
                bestOrder = order;
            }
            break;
        }
    });
    return best;
}
}  // namespace Physics2D
