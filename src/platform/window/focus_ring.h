#pragma once
// The focus ring: thick bands of black, yellow and black around the focused target, the yellow
// one breathing, drawn above everything and kept on the screen at any aspect; the brush cursor
// and a scanning sweep's line with it.
#include "platform/input/focus.h"

class Renderer;

namespace FocusRing {
// The band widths for a screen `height` pixels high: black, yellow at its thinnest, black, and
// the gap between the ring and the target.
struct Bands {
    float edge, yellow, gap;
};
Bands BandsFor(int height);
void Draw(Renderer& renderer, const Focus::Ring& ring);
// Draws the current ring, if any; for the renderer's top layer.
void DrawCurrent(Renderer& renderer);
}  // namespace FocusRing
