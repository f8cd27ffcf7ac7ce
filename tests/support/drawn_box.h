#pragma once
// Where art is drawn, as world boxes: a sprite under a matrix, the parts of a skeleton. The
// celebration tests check these boxes against the child's finished work.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/sprite.h"
#include "platform/scene/game_object.h"

namespace support {

struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // world units, y up
    bool Empty() const { return x1 < x0; }
    bool Overlaps(const Box& o) const { return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    void Add(Vec3 p) { x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y); }
    void Add(const Box& b) {
        if (!b.Empty()) Add(Vec3{b.x0, b.y0, 0}), Add(Vec3{b.x1, b.y1, 0});
    }
};

// The sprite's rectangle (sprite pixels around its pivot) under `m`.
inline Box SpriteBox(const Sprite& s, const Affine& m) {
    Box b;
    if (!s) return b;
    const float x0 = -s.Pivot().x * s.Size().x, y0 = -s.Pivot().y * s.Size().y;
    for (const float x : {x0, x0 + s.Size().x})
        for (const float y : {y0, y0 + s.Size().y}) b.Add(m.Apply({x, y, 0}));
    return b;
}

struct DrawnPart {
    std::string sprite;  // its name in its atlas
    Box box;
};

// The parts a skeleton draws now (not faded out), placed as the renderer places them: a sprite
// pixel is a canvas unit on a canvas, 0.01 world units elsewhere.
inline std::vector<DrawnPart> DrawnParts(const SkeletonAnimation& sk, bool onCanvas) {
    Affine base = sk.gameObject().WorldMatrix();
    if (!onCanvas) base = base * Affine{0.01f, 0, 0, 0.01f, 0, 0, 0};
    std::vector<DrawnPart> out;
    for (const SkeletonAnimation::Part& p : sk.Parts())
        if (p.sprite && p.alpha > 0.02f) out.push_back({p.sprite.Name(), SpriteBox(p.sprite, base * p.matrix)});
    return out;
}

inline Box Union(const std::vector<DrawnPart>& parts) {
    Box b;
    for (const DrawnPart& p : parts) b.Add(p.box);
    return b;
}

}  // namespace support
