#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/render/renderer_stretch.h"
#include "platform/render/renderer_turned.h"

namespace {
// SDL's rotated copies and triangle edges may reach a little past the exact corners.
constexpr int kMargin = 3;

bool Same(SDL_FPoint a, SDL_FPoint b) { return a.x == b.x && a.y == b.y; }

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles kept apart: one that overlaps others swallows them, until none overlap.
void AddRect(std::vector<SDL_Rect>& region, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < region.size(); ++i) {
            if (!Overlap(region[i], r)) continue;
            r = Union(r, region[i]);
            region.erase(region.begin() + static_cast<std::ptrdiff_t>(i));
            merged = true;
            break;
        }
    }
    region.push_back(r);
}

bool Touches(const std::vector<SDL_Rect>& region, const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return false;
    return std::any_of(region.begin(), region.end(), [&](const SDL_Rect& q) { return Overlap(q, r); });
}
bool Contains(const std::vector<SDL_Rect>& region, const SDL_Rect& r) {
    return std::any_of(region.begin(), region.end(), [&](const SDL_Rect& q) {
        return q.x <= r.x && q.y <= r.y && r.x + r.w <= q.x + q.w && r.y + r.h <= q.y + q.h;
    });
}
}  // namespace

bool DrawCommand::operator==(const DrawCommand& o) const {
    const bool place = plain && o.plain ? SameRect(*plain, *o.plain)
                                        : Same(corners.bottomLeft, o.corners.bottomLeft) && Same(corners.bottomRight, o.corners.bottomRight) &&
                                              Same(corners.topLeft, o.corners.topLeft) && Same(corners.topRight, o.corners.topRight);
    return texture == o.texture && revision == o.revision && place && tint.r == o.tint.r && tint.g == o.tint.g && tint.b == o.tint.b &&
           tint.a == o.tint.a && SameClip(clip, o.clip);
}

std::optional<SDL_Rect> PlainPixels(const Quad::Corners& c, int width, int height) {
    // Every way of drawing such a rectangle (a copy, a stretch, a fill) starts from its rounded
    // edges alone; a nearly upright one the span loop draws is still drawn by its corners.
    if (Turned::Wanted(c)) return std::nullopt;
    return Quad::PlainCopyRect(c, width, height);
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool SameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
    return a.has_value() == b.has_value() && (!a || SameRect(*a, *b));
}

namespace {
// The pixels four points can touch, with the margin, within the screen and the clip.
SDL_Rect PointsBounds(const SDL_FPoint (&p)[4], const std::optional<SDL_Rect>& clip, int width, int height) {
    const float xs[4] = {p[0].x, p[1].x, p[2].x, p[3].x};
    const float ys[4] = {p[0].y, p[1].y, p[2].y, p[3].y};
    const auto [xmin, xmax] = std::minmax_element(xs, xs + 4);
    const auto [ymin, ymax] = std::minmax_element(ys, ys + 4);
    // Far outside the screen (or not a number): clamp before converting.
    auto clampTo = [](float v, int limit) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f * kMargin - 1, static_cast<float>(limit + kMargin + 1)); };
    const int x0 = std::max(0, static_cast<int>(std::floor(clampTo(*xmin, width))) - kMargin);
    const int y0 = std::max(0, static_cast<int>(std::floor(clampTo(*ymin, height))) - kMargin);
    const int x1 = std::min(width, static_cast<int>(std::ceil(clampTo(*xmax, width))) + kMargin);
    const int y1 = std::min(height, static_cast<int>(std::ceil(clampTo(*ymax, height))) + kMargin);
    if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    const SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (!clip) return r;
    SDL_Rect inside;
    if (!SDL_IntersectRect(&r, &*clip, &inside)) return {0, 0, 0, 0};
    return inside;
}

// The pixels a part of the texture (fractions, top row first) can touch.
SDL_Rect PartBounds(const DrawCommand& d, const SDL_FRect& part, int width, int height) {
    // The texture's top-left texel is at the top-left corner, its rows run towards the bottom.
    const Quad::Corners& c = d.corners;
    const SDL_FPoint o = c.topLeft;
    const SDL_FPoint u{c.topRight.x - o.x, c.topRight.y - o.y}, v{c.bottomLeft.x - o.x, c.bottomLeft.y - o.y};
    auto at = [&](float fu, float fv) { return SDL_FPoint{o.x + fu * u.x + fv * v.x, o.y + fu * u.y + fv * v.y}; };
    const float u0 = part.x, v0 = part.y, u1 = part.x + part.w, v1 = part.y + part.h;
    const SDL_FPoint p[4] = {at(u0, v0), at(u1, v0), at(u0, v1), at(u1, v1)};
    return PointsBounds(p, d.clip, width, height);
}

bool Whole(const SDL_FRect& part) { return part.x <= 0 && part.y <= 0 && part.x + part.w >= 1 && part.y + part.h >= 1; }
}  // namespace

SDL_Rect DrawCommand::Bounds(int width, int height) const {
    if (texture && !Whole(content)) {
        if (!(content.w > 0) || !(content.h > 0)) return {0, 0, 0, 0};
        return PartBounds(*this, content, width, height);
    }
    const SDL_FPoint p[4] = {corners.bottomLeft, corners.bottomRight, corners.topLeft, corners.topRight};
    return PointsBounds(p, clip, width, height);
}

SDL_Rect DrawCommand::ChangedBounds(int width, int height) const { return PartBounds(*this, changed, width, height); }

bool DrawCommand::OnlyPixelsChangedFrom(const DrawCommand& shown) const {
    if (!texture || texture != shown.texture || previous != shown.revision || previous == 0 || !(changed.w > 0) || !(changed.h > 0))
        return false;
    DrawCommand same = *this;
    same.revision = shown.revision;
    return same == shown;
}

std::uint64_t NextTextureSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

std::size_t CommonPrefix(const DrawList& a, const DrawList& b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t k = 0;
    while (k < n && a[k] == b[k]) ++k;
    return k;
}

bool ExactWhenClipped(const DrawCommand& d, int width, int height) {
    // Art stretched to another size is blended from a whole stretch, whatever part is drawn
    // (as the renderer carries it out: neither turned nor of one colour).
    if (d.texture && !d.flat && !Turned::Wanted(d.corners))
        if (const std::optional<SDL_Rect> dst = Quad::PlainCopyRect(d.corners, width, height))
            if (StretchCache::Takes(d.texture, d.revision, *dst, width, height)) return true;
    int w = 0, h = 0;
    if (d.texture && SDL_QueryTexture(d.texture, nullptr, nullptr, &w, &h) != 0) return false;
    return Quad::ExactWhenClipped(d.corners, w, h, width, height);
}

bool PlanRedraw(const DrawList& shown, const DrawList& next, std::size_t base, int width, int height, RedrawPlan& plan) {
    plan = RedrawPlan{};
    const std::size_t k = CommonPrefix(shown, next);
    if (k < base) return false;
    if (k == shown.size() && k == next.size()) {
        plan.nothing = true;
        return true;
    }
    plan.base = base;
    plan.draw.assign(next.size(), false);
    plan.clipped.assign(next.size(), false);
    // What changed between the shared start and the shared end: the two lists walked side by
    // side, a pair that differs marking both places. Where one list has a command more (a part
    // that came onto the screen or left it), it alone is marked when the pair after it is of the
    // same art, so the lists line up again; the pairs keep their order, so outside the marked
    // places the same commands draw every pixel in the same order.
    std::size_t tail = 0;
    while (tail < shown.size() - k && tail < next.size() - k && shown[shown.size() - 1 - tail] == next[next.size() - 1 - tail]) ++tail;
    const std::size_t shownEnd = shown.size() - tail, nextEnd = next.size() - tail;
    auto mark = [&](const DrawCommand& d) { AddRect(plan.region, d.Bounds(width, height)); };
    auto kin = [](const DrawCommand& a, const DrawCommand& b) { return a.texture == b.texture && SameClip(a.clip, b.clip); };
    std::size_t i = k, j = k;
    while (i < shownEnd && j < nextEnd) {
        const DrawCommand &was = shown[i], &is = next[j];
        if (was == is) {
            ++i, ++j;
            continue;
        }
        // A texture whose pixels changed in one place: only that place is new.
        if (is.OnlyPixelsChangedFrom(was)) {
            AddRect(plan.region, is.ChangedBounds(width, height));
            ++i, ++j;
            continue;
        }
        if (shownEnd - i != nextEnd - j && !kin(was, is)) {
            if (shownEnd - i > nextEnd - j && kin(shown[i + 1], is)) {
                mark(was);  // gone
                ++i;
                continue;
            }
            if (nextEnd - j > shownEnd - i && kin(was, next[j + 1])) {
                mark(is);  // new
                ++j;
                continue;
            }
        }
        mark(was);
        mark(is);
        ++i, ++j;
    }
    for (; i < shownEnd; ++i) mark(shown[i]);
    for (; j < nextEnd; ++j) mark(next[j]);
    // Whatever the rebuilt part touches is drawn whole, so the part grows to hold it.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t i = base; i < next.size(); ++i) {
            if (plan.draw[i]) continue;
            const SDL_Rect b = next[i].Bounds(width, height);
            if (!Touches(plan.region, b)) continue;
            plan.draw[i] = true;
            // Drawn only inside the part when that gives its very pixels: the part keeps its size.
            if (ExactWhenClipped(next[i], width, height)) {
                plan.clipped[i] = true;
                continue;
            }
            // A rectangle that reaches past the part may bring in commands already looked at.
            if (!Contains(plan.region, b)) grew = true;
            AddRect(plan.region, b);
        }
    }
    return true;
}

std::int64_t Area(const std::vector<SDL_Rect>& rects) {
    std::int64_t a = 0;
    for (const SDL_Rect& r : rects) a += static_cast<std::int64_t>(r.w) * r.h;
    return a;
}
