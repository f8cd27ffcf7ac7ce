#include "platform/window/window_size.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kAspect = 16.0 / 9.0;
// The window's frame and title bar, which the usable area must hold too.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;
// A little air around the window, so it reads as a window rather than a full screen.
constexpr double kFill = 0.92;
constexpr int kMinWidth = 320;
}  // namespace

WindowChoice ChooseWindow(PixelSize screen, PixelSize usable, std::optional<bool> wanted) {
    // A display that reports nothing usable: take the whole screen as usable.
    if (usable.width <= 0 || usable.height <= 0) usable = screen;
    if (screen.width <= 0 || screen.height <= 0) screen = usable;
    if (screen.width <= 0 || screen.height <= 0) return {{1280, 720}, wanted.value_or(false)};
    usable.width = std::min(usable.width, screen.width);
    usable.height = std::min(usable.height, screen.height);

    const double roomW = std::max(1, usable.width - kFrameWidth) * kFill;
    const double roomH = std::max(1, usable.height - kFrameHeight) * kFill;
    double w = std::min(roomW, roomH * kAspect);
    w = std::max<double>(w, std::min(kMinWidth, usable.width));
    int width = static_cast<int>(std::floor(w));
    int height = static_cast<int>(std::floor(width / kAspect));
    // Never larger than the usable area, whatever the small-size floor asked.
    if (height > usable.height) {
        height = usable.height;
        width = static_cast<int>(std::floor(height * kAspect));
    }
    const bool small = screen.width < kSmallScreen.width || screen.height < kSmallScreen.height;
    return {{std::max(1, width), std::max(1, height)}, wanted.value_or(small)};
}
