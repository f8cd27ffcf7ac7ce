#pragma once
// What one frame draws, as a list of transformed rectangles, and which part of the screen must be
// drawn again when the next frame's list is compared with it. Every pixel outside that part is
// the same in both frames; inside it, the frame is rebuilt from a saved image of the first
// `base` commands (the layer below everything that moved), so the result is exactly that of a
// full redraw.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/render/renderer_quad.h"

struct DrawCommand {
    SDL_Texture* texture = nullptr;  // null: a filled quad
    std::uint64_t revision = 0;      // changes whenever the texture's pixels change
    Quad::Corners corners{};
    SDL_Color tint{};
    std::optional<SDL_Rect> clip;    // drawn only inside it
    // The texture's pixels changed since `previous` only inside `changed` (fractions of its
    // width and height, top row first); none when w is 0.
    std::uint64_t previous = 0;
    SDL_FRect changed{};
    bool flat = false;  // the texture is one colour throughout
    // Outside this part of the texture (fractions, top row first) every texel is clear.
    SDL_FRect content{0, 0, 1, 1};
    // An upright, unflipped rectangle is drawn on whole pixels: these, whatever its corners'
    // fractions; none for a turned or flipped one, drawn by its corners.
    std::optional<SDL_Rect> plain{};

    // The same drawing: a rectangle that moved by less than its pixels' rounding is the same.
    bool operator==(const DrawCommand& o) const;
    // The pixels the command can touch (those of its content), with a margin for the renderer's
    // rounding; clipped to the screen and its clip, possibly empty.
    SDL_Rect Bounds(int width, int height) const;
    // The same, of the part of the texture inside `changed`.
    SDL_Rect ChangedBounds(int width, int height) const;
    // Only its pixels differ from `shown`, and only inside `changed`.
    bool OnlyPixelsChangedFrom(const DrawCommand& shown) const;
};

using DrawList = std::vector<DrawCommand>;

bool SameRect(const SDL_Rect& a, const SDL_Rect& b);
bool SameClip(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b);
// The whole pixels an upright, unflipped rectangle is drawn on (see DrawCommand::plain).
std::optional<SDL_Rect> PlainPixels(const Quad::Corners& c, int width, int height);

struct RedrawPlan {
    bool nothing = false;          // the lists are the same: the screen already shows the frame
    std::size_t base = 0;          // commands below this index come from the saved layer
    std::vector<SDL_Rect> region;  // the screen to rebuild: the saved layer, then the commands
    std::vector<bool> draw;        // per command of the new list: drawn in this frame
    std::vector<bool> clipped;     // per command drawn: drawn only inside the region (exactly so)
};

// The plan for showing `next` over a screen that shows `shown`, given a saved layer of the first
// `base` commands of `shown`; none when that layer no longer lies under `next` (a full redraw).
bool PlanRedraw(const DrawList& shown, const DrawList& next, std::size_t base, int width, int height, RedrawPlan& plan);

// Whether the command drawn inside a clipping rectangle gives exactly its whole drawing's pixels.
bool ExactWhenClipped(const DrawCommand& d, int width, int height);

// A number for one texture's contents, never given out twice in the process.
std::uint64_t NextTextureSerial();

// How many leading commands the two lists share.
std::size_t CommonPrefix(const DrawList& a, const DrawList& b);

// The number of pixels in a set of rectangles that do not overlap.
std::int64_t Area(const std::vector<SDL_Rect>& rects);
