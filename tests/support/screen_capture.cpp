/*
 * Runs xwd through the shell to dump the screen's root window into a file, reads that file back,
 * and decodes it into rows of RGB pixels. The dump's own header supplies the size, pixel layout
 * and start of the picture, and each check returns nothing with a reason before later steps rely
 * on what it covers. A second, independent step scans a decoded picture for the smallest box
 * holding everything brighter than near black.
 */
#include "support/screen_capture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "support/game_binary.h"

namespace support {

namespace {
// Header fields are big-endian whatever the machine: bytes 00 00 01 02 give 258. The cast through
// unsigned char stops bytes above 127 from sign-extending. Nothing here checks the length, so the
// caller must.
std::uint32_t Card32(const std::string& d, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}
}  // namespace

std::optional<ScreenShot> CaptureScreen(const std::string& display, const std::filesystem::path& file, std::string& why) {
    const std::string cmd = "xwd -root -silent -display " + display + " > '" + file.string() + "'";
    if (std::system(cmd.c_str()) != 0) {
        why = "xwd failed (scripts/setup installs x11-apps)";
        return std::nullopt;
    }
    const std::string d = support::ReadFile(file);
    // The last header field used ends at byte 80, so 100 bytes cover every Card32 read below.
    if (d.size() < 100) {
        why = "xwd wrote no picture";
        return std::nullopt;
    }
    const std::uint32_t headerSize = Card32(d, 0), format = Card32(d, 8), depth = Card32(d, 12);
    const std::uint32_t byteOrder = Card32(d, 28), bitsPerPixel = Card32(d, 44), bytesPerLine = Card32(d, 48);
    const std::uint32_t colours = Card32(d, 76);
    ScreenShot s;
    s.width = static_cast<int>(Card32(d, 16));
    s.height = static_cast<int>(Card32(d, 20));
    if (format != 2 || depth != 24 || (bitsPerPixel != 24 && bitsPerPixel != 32)) {
        why = "an xwd picture of another kind: format " + std::to_string(format) + ", depth " + std::to_string(depth) +
              ", " + std::to_string(bitsPerPixel) + " bits a pixel";
        return std::nullopt;
    }
    // Pixels follow the header and a colour table of 12 bytes an entry: a header of 160 with 256
    // colours puts them at 3232.
    const std::size_t data = headerSize + colours * 12;
    if (d.size() < data + static_cast<std::size_t>(bytesPerLine) * s.height) {
        why = "a short xwd picture";
        return std::nullopt;
    }
    const std::size_t bytes = bitsPerPixel / 8;
    s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            // Rows step by bytesPerLine, not width times bytes, because a row may end in padding.
            const std::size_t p = data + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * bytes;
            const auto c = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(d[p + i])); };
            // Least significant byte first: blue, green, red (and a pad byte).
            s.pixels[static_cast<std::size_t>(y) * s.width + x] =
                byteOrder == 0 ? Rgb{c(2), c(1), c(0)} : Rgb{c(bytes - 3), c(bytes - 2), c(bytes - 1)};
        }
    return s;
}

Box Lit(const ScreenShot& s) {
    // Starts inside out so that the first lit pixel sets all four sides. With nothing lit it stays
    // so: a width of 1920 gives Width() -1920.
    Box b{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const Rgb c = s.At(x, y);
            // Near black counts as black: 8, 8, 8 sums to 24 and is skipped, 9, 8, 8 is lit.
            if (c.r + c.g + c.b <= 24) continue;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
    return b;
}

}  // namespace support
