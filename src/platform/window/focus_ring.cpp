/*
 * Draws the focus highlight out of filled rectangles in screen pixels. Draw takes its band widths
 * from BandsFor, grows the target's box by them and lays the ring first, then the sweep lines and
 * the brush cursor on top. DrawCurrent asks the focus for its ring at each call and draws nothing
 * when there is none.
 */
#include "platform/window/focus_ring.h"

#include <algorithm>
#include <cmath>

#include "platform/render/renderer.h"

namespace {
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kYellow{1, 0.85f, 0, 1};

// A frame `w` pixels wide just inside the box.
void Frame(Renderer& r, float x0, float y0, float x1, float y1, float w, Color c) {
    // A box too small to leave a hole is filled whole: 10 pixels across with a 6 pixel band would
    // make opposite sides overlap.
    if (x1 - x0 <= 2 * w || y1 - y0 <= 2 * w) return r.FillScreenRect(x0, y0, x1, y1, c);
    r.FillScreenRect(x0, y0, x1, y0 + w, c);
    r.FillScreenRect(x0, y1 - w, x1, y1, c);
    r.FillScreenRect(x0, y0 + w, x0 + w, y1 - w, c);
    r.FillScreenRect(x1 - w, y0 + w, x1, y1 - w, c);
}

// Black, yellow and black frames from the outer box inwards, kept on the screen.
void Ring(Renderer& r, float x0, float y0, float x1, float y1, float edge, float yellow) {
    const float w = static_cast<float>(r.Width()), h = static_cast<float>(r.Height());
    // Clamping moves the bands themselves inwards, so a target at the screen's border still shows
    // a complete ring. A box wholly outside ends up empty and is skipped.
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    if (x1 <= x0 || y1 <= y0) return;
    Frame(r, x0, y0, x1, y1, edge, kBlack);
    Frame(r, x0 + edge, y0 + edge, x1 - edge, y1 - edge, yellow, kYellow);
    const float in = edge + yellow;
    Frame(r, x0 + in, y0 + in, x1 - in, y1 - in, edge, kBlack);
}

void Bar(Renderer& r, float x0, float y0, float x1, float y1, float edge) {
    r.FillScreenRect(x0 - edge, y0 - edge, x1 + edge, y1 + edge, kBlack);
    r.FillScreenRect(x0, y0, x1, y1, kYellow);
}
}  // namespace

namespace FocusRing {
Bands BandsFor(int height) {
    // At height 1080 yellow is 9.72 rounded to 10, and edge and gap are 3 each. The minimums keep
    // the bands visible on small screens.
    const float yellow = std::max(6.0f, std::round(0.009f * static_cast<float>(height)));
    return {std::max(2.0f, std::round(yellow / 3)), yellow, std::max(2.0f, std::round(yellow / 3))};
}

void Draw(Renderer& r, const Focus::Ring& ring) {
    const Bands b = BandsFor(r.Height());
    // The yellow band breathes from its width to half as much again, about once a second.
    const float breath = 0.5f - 0.5f * std::cos(ring.phase * 6.2831853f);
    const float yellow = std::round(b.yellow * (1 + 0.5f * breath));
    // The ring grows outwards only, leaving the gap constant. At height 1080 it reaches 3 + 6 + 10
    // = 19 pixels, or 24 when yellow swells to 15.
    const float out = b.gap + 2 * b.edge + yellow;
    Ring(r, ring.x0 - out, ring.y0 - out, ring.x1 + out, ring.y1 + out, b.edge, yellow);
    const float half = b.yellow * 0.5f;
    if (ring.rowY) Bar(r, ring.x0, *ring.rowY - half, ring.x1, *ring.rowY + half, b.edge);
    if (ring.columnX) Bar(r, *ring.columnX - half, ring.y0, *ring.columnX + half, ring.y1, b.edge);
    if (ring.cursor) {
        const Vec2 c = *ring.cursor;
        const float size = std::max(12.0f, 0.03f * static_cast<float>(r.Height()));
        Ring(r, c.x - size, c.y - size, c.x + size, c.y + size, b.edge, b.yellow * 0.6f);
        r.FillScreenRect(c.x - 2, c.y - 2, c.x + 2, c.y + 2, kBlack);
        if (ring.direction) {
            // Dots along the stroke the switch would paint.
            for (int i = 2; i <= 6; ++i) {
                const Vec2 p = c + *ring.direction * (size * static_cast<float>(i));
                Bar(r, p.x - half * 0.6f, p.y - half * 0.6f, p.x + half * 0.6f, p.y + half * 0.6f, b.edge);
            }
        }
    }
}

void DrawCurrent(Renderer& renderer) {
    if (const auto ring = Focus::CurrentRing()) Draw(renderer, *ring);
}
}  // namespace FocusRing
