// The first window on screens of three sizes under Xvfb, seen as the child sees it: the whole
// X screen is captured while the game shows its notice, and the game's 16:9 picture must be on it
// whole, at the size the screen allows.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_binary.h"
#include "support/xvfb.h"

extern char** environ;

namespace {

using nlohmann::json;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A capture of the X screen (xwd's ZPixmap of 24-bit depth, 24 or 32 bits a pixel).
struct ScreenShot {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::uint32_t Card32(const std::string& d, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

std::optional<ScreenShot> CaptureScreen(const std::string& display, const std::filesystem::path& file, std::string& why) {
    const std::string cmd = "xwd -root -silent -display " + display + " > '" + file.string() + "'";
    if (std::system(cmd.c_str()) != 0) {
        why = "xwd failed (scripts/setup installs x11-apps)";
        return std::nullopt;
    }
    const std::string d = support::ReadFile(file);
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
    const std::size_t data = headerSize + colours * 12;
    if (d.size() < data + static_cast<std::size_t>(bytesPerLine) * s.height) {
        why = "a short xwd picture";
        return std::nullopt;
    }
    const std::size_t bytes = bitsPerPixel / 8;
    s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const std::size_t p = data + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * bytes;
            const auto c = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(d[p + i])); };
            // Least significant byte first: blue, green, red (and a pad byte).
            s.pixels[static_cast<std::size_t>(y) * s.width + x] =
                byteOrder == 0 ? Rgb{c(2), c(1), c(0)} : Rgb{c(bytes - 3), c(bytes - 2), c(bytes - 1)};
        }
    return s;
}

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// What is not the black root or the black bars around the picture.
Box Lit(const ScreenShot& s) {
    Box b{s.width, s.height, -1, -1};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const Rgb c = s.At(x, y);
            if (c.r + c.g + c.b <= 24) continue;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
    return b;
}

struct Case {
    const char* name;
    int screenW, screenH;
    const char* settings;    // the settings file, or null for none
    const char* option;      // --fullscreen, --windowed or nothing
    int pictureW, pictureH;  // the game's picture as the screen shows it
    const char* saved;       // the settings' "fullscreen" afterwards ("absent" when not written)
};

const Case kCases[] = {
    // Small: full screen, the 16:9 picture across the whole width with bars above and below.
    {"Small", 1024, 768, nullptr, "", 1024, 576, "absent"},
    // The same screen with a parent's choice of a window: 927 x 521 leaves room for the frame.
    {"SmallWindowedBySettings", 1024, 768, R"({"fullscreen": false})", "", 927, 521, "false"},
    // Chosen on the command line, and remembered for the next start.
    {"SmallWindowedByOption", 1024, 768, nullptr, "--windowed", 927, 521, "false"},
    // Wide: a window as tall as the screen leaves room for, never a small box.
    {"Wide", 2560, 1080, nullptr, "", 1687, 948, "absent"},
    {"WideFullScreenByOption", 2560, 1080, R"({"fullscreen": false})", "--fullscreen", 1920, 1080, "true"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WindowFit : public ::testing::TestWithParam<Case> {};

// One game run a screen, so the runs go side by side.
TEST_P(WindowFit, TheWholePictureIsOnTheScreenAtTheSizeTheScreenAllows) {
    const Case& c = GetParam();
    const auto dir = support::FreshDir(std::string("window_fit_") + c.name);
    std::filesystem::create_directories(dir / "config" / "wobblebus");
    if (c.settings) std::ofstream(dir / "config" / "wobblebus" / "settings.json") << c.settings;
    // The notice, then a pause long enough for the test to look at the screen.
    std::ofstream(dir / "script.json") << R"([
        {"waitfor": {"ev": "bg", "path": "BG/Copyright"}, "timeout": 20},
        {"wait": 0.5},
        {"screenshot": "notice.png"},
        {"wait": 2}
    ])";
    support::Xvfb x(c.screenW, c.screenH);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb is needed (scripts/setup installs it)";
    const std::string cmd = "DISPLAY=" + x.Display() + " XDG_CONFIG_HOME='" + (dir / "config").string() +
                            "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec '" WOBBLEBUS_BIN "' " + c.option + " --script '" +
                            (dir / "script.json").string() + "' --trace '" + (dir / "trace.jsonl").string() + "' --out '" +
                            (dir / "out").string() + "' > '" + (dir / "output.txt").string() + "' 2>&1";
    const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
    pid_t game = -1;
    ASSERT_EQ(posix_spawn(&game, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    // The game's own screenshot says the title is up; the screen is looked at right then.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(dir / "out" / "notice.png") && std::chrono::steady_clock::now() < until &&
           waitpid(game, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string why;
    const auto shot = CaptureScreen(x.Display(), dir / "screen.xwd", why);
    int status = 0;
    waitpid(game, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << support::ReadFile(dir / "output.txt");
    ASSERT_TRUE(shot) << why;
    ASSERT_EQ(shot->width, c.screenW);
    ASSERT_EQ(shot->height, c.screenH);
    const auto settings = dir / "config" / "wobblebus" / "settings.json";
    const json saved = std::filesystem::exists(settings) ? json::parse(support::ReadFile(settings)) : json::object();
    EXPECT_EQ(saved.contains("fullscreen") ? saved["fullscreen"].dump() : "absent", c.saved);

    const Box b = Lit(*shot);
    EXPECT_NEAR(b.Width(), c.pictureW, 3) << b.left << ".." << b.right;
    EXPECT_NEAR(b.Height(), c.pictureH, 3) << b.top << ".." << b.bottom;
    // Centred on the screen, with the whole picture inside it.
    EXPECT_NEAR(b.left, (c.screenW - c.pictureW) / 2, 3);
    EXPECT_NEAR(b.top, (c.screenH - c.pictureH) / 2, 3);
    EXPECT_GE(b.left, 0);
    EXPECT_LT(b.right, c.screenW);
    EXPECT_LT(b.bottom, c.screenH);
    // The notice's sky in the picture's top corner and its grass in the bottom one: neither
    // edge of the picture is off the screen.
    const Rgb sky = shot->At(b.left + b.Width() / 50, b.top + b.Height() / 50);
    const Rgb ground = shot->At(b.left + b.Width() / 50, b.bottom - b.Height() / 50);
    EXPECT_TRUE(sky.b > 180 && sky.b > sky.r + 40) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_TRUE(ground.g > 150 && ground.g > ground.b + 40) << "grass " << ground.r << "," << ground.g << "," << ground.b;
    // No hole in it: the picture is drawn across the whole box.
    int dark = 0, samples = 0;
    for (int y = b.top; y <= b.bottom; y += 16)
        for (int x0 = b.left; x0 <= b.right; x0 += 16, ++samples) {
            const Rgb p = shot->At(x0, y);
            dark += p.r + p.g + p.b <= 24;
        }
    EXPECT_LT(dark, samples / 50) << "black inside the picture";
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowFit, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
