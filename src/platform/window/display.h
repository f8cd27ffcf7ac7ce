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

// Keeps the video system open from the screen's query until the window is made, so that the
// window reuses the query's connection to the display instead of opening a second one.
class VideoHold {
public:
    VideoHold();
    ~VideoHold() { Release(); }
    VideoHold(const VideoHold&) = delete;
    VideoHold& operator=(const VideoHold&) = delete;
    void Release();  // once the window holds the video system itself

private:
    bool held_ = false;
};
