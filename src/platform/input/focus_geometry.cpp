/*
 * Turns scene objects into upright pixel boxes on the screen, then ranks such boxes for moving the
 * focus. The measuring half projects an object's corners through the main camera, so its results
 * hold only for the camera as it is at the call. The ranking half works on plain boxes and answers
 * with indices into the caller's list, so that list must keep its order while the indices are in
 * use. Nothing is stored between calls.
 */
#include "platform/input/focus_geometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/graphics/sprite_renderer.h"
#include "platform/input/box_collider.h"
#include "platform/input/ui_hit.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"

namespace {
ScreenBox Around(std::initializer_list<Vec3> world) {
    const Camera& camera = Camera::Main();
    // Starts inside out so that the first point sets all four sides; a single point gives a box of
    // zero size.
    ScreenBox b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vec3& w : world) {
        const Vec2 s = camera.WorldToScreen(w);
        b.x0 = std::min(b.x0, s.x);
        b.y0 = std::min(b.y0, s.y);
        b.x1 = std::max(b.x1, s.x);
        b.y1 = std::max(b.y1, s.y);
    }
    return b;
}

// Decided by the name of the topmost ancestor, or of the object itself when it has no parent;
// renaming a canvas root changes the scale of sprite bounds.
bool OnCanvas(const GameObject& o) {
    const GameObject* root = &o;
    while (root->Parent()) root = root->Parent();
    return root->Name() == "Canvas" || root->Name() == "OverlayCanvas";
}
}  // namespace

ScreenBox ScreenBoundsOf(const GameObject& o) {
    if (o.rect) {
        const auto c = WorldCorners(o);
        return Around({c[0], c[1], c[2], c[3]});
    }
    if (const auto* box = o.GetComponent<BoxCollider2D>()) {
        const float hx = std::fabs(box->size.x) * 0.5f, hy = std::fabs(box->size.y) * 0.5f;
        const Vec2 at = box->offset;
        return Around({o.TransformPoint({at.x - hx, at.y - hy, 0}), o.TransformPoint({at.x - hx, at.y + hy, 0}),
                       o.TransformPoint({at.x + hx, at.y + hy, 0}), o.TransformPoint({at.x + hx, at.y - hy, 0})});
    }
    if (const auto* sr = o.GetComponent<SpriteRenderer>(); sr && sr->sprite) {
        // A sprite pixel is a canvas unit on a canvas and a hundredth of a world unit elsewhere.
        const float unit = OnCanvas(o) ? 1.0f : 0.01f;
        const Vec2 size = sr->sprite.Size() * unit;
        const Vec2 pivot = sr->sprite.Pivot();
        // The pivot is a fraction of the size: 0.5 on a width of 200 gives x from -100 to 100
        // around the object's origin.
        const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y, x1 = x0 + size.x, y1 = y0 + size.y;
        return Around({o.TransformPoint({x0, y0, 0}), o.TransformPoint({x0, y1, 0}), o.TransformPoint({x1, y1, 0}),
                       o.TransformPoint({x1, y0, 0})});
    }
    return Around({o.Position()});
}

std::vector<std::size_t> ReadingOrder(const std::vector<ScreenBox>& boxes, float rowTolerance) {
    std::vector<std::size_t> byHeight(boxes.size());
    std::iota(byHeight.begin(), byHeight.end(), std::size_t{0});
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [&](std::size_t a, std::size_t b) { return boxes[a].Centre().y > boxes[b].Centre().y; });
    std::vector<std::size_t> order;
    order.reserve(boxes.size());
    // Rows are cut from the height order, not sorted with a tolerant comparison, which would not
    // be a consistent ordering. The tolerance counts from the row's first box and doesn't chain:
    // with 20, centres at 100, 85 and 70 give the rows {100, 85} and {70}. It must not be
    // negative, or the first box would fail its own test and start would never advance.
    for (std::size_t start = 0; start < byHeight.size();) {
        const float top = boxes[byHeight[start]].Centre().y;
        std::size_t end = start;
        while (end < byHeight.size() && top - boxes[byHeight[end]].Centre().y <= rowTolerance) ++end;
        std::vector<std::size_t> row(byHeight.begin() + static_cast<std::ptrdiff_t>(start), byHeight.begin() + static_cast<std::ptrdiff_t>(end));
        std::stable_sort(row.begin(), row.end(), [&](std::size_t a, std::size_t b) { return boxes[a].Centre().x < boxes[b].Centre().x; });
        order.insert(order.end(), row.begin(), row.end());
        start = end;
    }
    return order;
}

std::optional<std::size_t> NearestInDirection(const std::vector<ScreenBox>& boxes, std::size_t from, Vec2 direction) {
    if (from >= boxes.size()) return std::nullopt;
    const Vec2 c = boxes[from].Centre();
    // Ahead means beyond the middle of the box's own half that way: a neighbour in the same
    // row a little lower is not "below".
    const float half = std::fabs(direction.x) * boxes[from].Width() * 0.5f + std::fabs(direction.y) * boxes[from].Height() * 0.5f;
    // A box 80 wide, going right, needs a centre at least 20 pixels further on; the floor of 1
    // keeps out boxes with the same centre when this one has no size.
    const float ahead = std::max(1.0f, half * 0.5f);
    std::optional<std::size_t> best;
    float bestScore = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (i == from) continue;
        const Vec2 d = boxes[i].Centre() - c;
        const float along = d.x * direction.x + d.y * direction.y;
        if (along < ahead) continue;  // beside or behind
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // A target straight ahead beats a nearer one far off to the side.
        const float score = along + 2.0f * across;
        // 100 ahead and 0 across scores 100 and beats 60 ahead and 30 across, which scores 120. On
        // a tie the earlier index stays.
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}
