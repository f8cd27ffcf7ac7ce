#pragma once
// The first window's size for a screen: the game's 16:9 picture as large as the usable part of
// the screen allows (never larger, room left for the window's frame), and full screen by
// default on a small screen (a netbook, a tablet) where a window would be cramped.
#include <optional>

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct WindowChoice {
    PixelSize size;           // the window's size when windowed
    bool fullscreen = false;  // whether to open full screen
};

// `screen` is the display's whole size, `usable` what the desktop leaves free of panels.
// `wanted` is the full-screen choice asked for (command line or remembered); unset, the
// screen's size decides.
WindowChoice ChooseWindow(PixelSize screen, PixelSize usable, std::optional<bool> wanted);

// Below this (either side) a screen counts as small.
inline constexpr PixelSize kSmallScreen{1280, 800};
