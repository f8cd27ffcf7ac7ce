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
#include "support/screen_capture.h"
#include "support/xvfb.h"

extern char** environ;

namespace {

using nlohmann::json;

using support::Box;
using support::CaptureScreen;
using support::Lit;
using support::Rgb;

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
    const std::string cmd = "DISPLAY=" + x.Display() + " XDG_CONFIG_HOME='" + (dir / "config").string() + "' XDG_CACHE_HOME='" + (dir / "cache").string() +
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
