#pragma once
// The screen the first window opens on, asked before there is a window.
#include <optional>

#include "platform/window/window_size.h"

struct DisplayInfo {
    PixelSize screen;  // the desktop's whole size
    PixelSize usable;  // without the desktop's panels and docks
};

// The primary display; empty (logged) when there is no video to ask.
std::optional<DisplayInfo> QueryDisplay();
