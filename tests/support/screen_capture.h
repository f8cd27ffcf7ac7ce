#pragma once
// The X screen as the child sees it, captured with xwd: what a window really shows, not what the
// game would draw again for a screenshot.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace support {
struct Rgb {
    int r = 0, g = 0, b = 0;  // 0 to 255
};

struct ScreenShot {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // rows from the top
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The whole screen of `display` (xwd's ZPixmap of depth 24, 24 or 32 bits a pixel), written to
// `file` on the way; nothing, with `why`, when it cannot be had.
std::optional<ScreenShot> CaptureScreen(const std::string& display, const std::filesystem::path& file, std::string& why);

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// What is not the black root or the black bars around the picture.
Box Lit(const ScreenShot& s);
}  // namespace support
