/*
 * Tests a rectangle's corners against the screen and cuts what sticks out. OnScreen passes the
 * four corners through Cut once for each screen edge, each pass working on the last one's result,
 * and Lerp makes the new vertices where an edge crosses. Nothing is kept between calls; the
 * drawing code checks InRange first, so the cuts work on finite coordinates.
 */
#include "platform/render/renderer_clip.h"

#include <algorithm>
#include <cmath>

namespace Clip {
namespace {
// The colour comes from `a` alone, which is enough because OnScreen gives all vertices the same
// one.
SDL_Vertex Lerp(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    SDL_Vertex v = a;
    v.position = {a.position.x + (b.position.x - a.position.x) * t, a.position.y + (b.position.y - a.position.y) * t};
    v.tex_coord = {a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t, a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t};
    return v;
}

// One Sutherland-Hodgman step: keeps the side where `inside` holds; the texture coordinates are
// affine across the rectangle, so interpolating them along an edge is exact.
template <class Inside, class Cross>
std::vector<SDL_Vertex> Cut(const std::vector<SDL_Vertex>& poly, Inside inside, Cross cross) {
    std::vector<SDL_Vertex> out;
    out.reserve(poly.size() + 2);
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const SDL_Vertex& a = poly[i];
        const SDL_Vertex& b = poly[(i + 1) % poly.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        // The crossing follows `a` when the edge leaves and comes before `b`, pushed on the next
        // turn, when it enters, so the vertices stay in order round the shape.
        if (ia != ib) out.push_back(Lerp(a, b, cross(a, b)));
    }
    return out;
}
}  // namespace

bool InRange(const Quad::Corners& c) {
    // Written as a negated <= because a comparison with NaN is false, so NaN is refused too.
    for (const SDL_FPoint& p : {c.bottomLeft, c.bottomRight, c.topLeft, c.topRight})
        if (!(std::fabs(p.x) <= kMaxCoordinate) || !(std::fabs(p.y) <= kMaxCoordinate)) return false;
    return true;
}

bool Inside(const Quad::Corners& c, int width, int height, float margin) {
    for (const SDL_FPoint& p : {c.bottomLeft, c.bottomRight, c.topLeft, c.topRight})
        if (!(p.x >= -margin && p.x <= static_cast<float>(width) + margin && p.y >= -margin && p.y <= static_cast<float>(height) + margin))
            return false;
    return true;
}

Polygon OnScreen(const Quad::Corners& c, int width, int height, SDL_Color color) {
    // Round the rectangle: bottom left, bottom right, top right, top left (texture v down).
    std::vector<SDL_Vertex> poly = {
        {c.bottomLeft, color, {0, 1}},
        {c.bottomRight, color, {1, 1}},
        {c.topRight, color, {1, 0}},
        {c.topLeft, color, {0, 0}},
    };
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Gives the fraction of the way from a to b: from -50 to 150 the edge 0 lies at 50 / 200 =
    // 0.25. Equal ends would divide by zero.
    auto along = [](float a, float b, float edge) { return b == a ? 0.0f : (edge - a) / (b - a); };
    poly = Cut(poly, [](const SDL_Vertex& v) { return v.position.x >= 0; },
               [&](const SDL_Vertex& a, const SDL_Vertex& b) { return along(a.position.x, b.position.x, 0); });
    poly = Cut(poly, [&](const SDL_Vertex& v) { return v.position.x <= w; },
               [&](const SDL_Vertex& a, const SDL_Vertex& b) { return along(a.position.x, b.position.x, w); });
    poly = Cut(poly, [](const SDL_Vertex& v) { return v.position.y >= 0; },
               [&](const SDL_Vertex& a, const SDL_Vertex& b) { return along(a.position.y, b.position.y, 0); });
    poly = Cut(poly, [&](const SDL_Vertex& v) { return v.position.y <= h; },
               [&](const SDL_Vertex& a, const SDL_Vertex& b) { return along(a.position.y, b.position.y, h); });
    Polygon out;
    // Fewer than three vertices enclose no area; the empty index list tells the caller to draw
    // nothing.
    if (poly.size() < 3) return out;
    for (SDL_Vertex& v : poly) {  // rounding along the cut may step a hair outside
        v.position.x = std::clamp(v.position.x, 0.0f, w);
        v.position.y = std::clamp(v.position.y, 0.0f, h);
    }
    out.vertices = std::move(poly);
    // A fan from vertex 0 covers the shape because it is convex: five vertices give 0 1 2, 0 2 3
    // and 0 3 4.
    for (int i = 1; i + 1 < static_cast<int>(out.vertices.size()); ++i) out.indices.insert(out.indices.end(), {0, i, i + 1});
    return out;
}

}  // namespace Clip
