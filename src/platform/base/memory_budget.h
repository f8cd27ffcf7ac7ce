#pragma once
// The one budget for sizes that become pixels in memory: canvases, brushes, picture areas,
// textures, decoded and rasterised art, screen copies. A size read from a scene or an art file
// is held to it where it is read, so that a broken file costs one error line, never an abort on
// a failed allocation, an int overflow or gigabytes taken in silence.
#include <cstdint>
#include <string>

namespace MemoryBudget {
// Twice a 4K screen's width a side, and an 8K screen's pixels in all: 256 MB as the canvas's
// half floats. The shipped art and screens stay far below both.
inline constexpr int kMaxSide = 8192;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 25;

// Whether w x h pixels are within the budget: both sides 0 or more and at most kMaxSide, the
// area at most kMaxPixels. False for what is not a number.
bool Fits(double w, double h);
// Why w x h is not within the budget ("more than 8192 pixels a side", "8000 x 8000 pixels is
// more than 33554432 pixels"); empty when it is.
std::string Over(double w, double h);
// The same for the area alone, for what the code makes at its own size (a strip of every half
// value, say) rather than a size read from a file.
std::string OverPixels(double w, double h);
}  // namespace MemoryBudget
