// The reward clip in a real window under Xvfb, with the real player: a file: link set in the
// user's settings folder plays, and its frames are on the X screen with the back and home
// buttons above them.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/game_binary.h"
#include "support/screen_capture.h"
#include "support/xvfb.h"
#include "../video/clip_fixture.h"

extern char** environ;

namespace {

using nlohmann::json;
using support::Rgb;

bool Near(Rgb c, Rgb want, int tol) {
    return std::abs(c.r - want.r) < tol && std::abs(c.g - want.g) < tol && std::abs(c.b - want.b) < tol;
}

TEST(WindowClip, ALocalClipFromTheSettingsFolderIsOnScreenUnderTheButtons) {
    const auto dir = support::FreshDir("window_clip");
    LocalClip clip;
    ASSERT_TRUE(clip.Make());
    json excerpts = json::array();
    for (int i = 0; i < 15; ++i) excerpts.push_back({{"url", clip.Link(1)}, {"seconds", 3}});
    std::filesystem::create_directories(dir / "config" / "wobblebus");
    std::ofstream(dir / "config" / "wobblebus" / "youtube_list.json") << json{{"excerpts", excerpts}}.dump();
    // Straight to the clip, the buttons shown as the celebration leaves them (the celebration
    // itself is the headless runs' business). The game's own screenshot tells the test when to
    // look at the screen: well within the clip's three seconds.
    std::ofstream(dir / "script.json") << R"([
        {"wait": 0.2},
        {"call": {"object": "GameManager"}, "method": "SelectPackage", "args": [1]},
        {"call": {"object": "GameManager"}, "method": "OpenGame", "args": [0]},
        {"wait": 0.2},
        {"call": {"object": "GameManager"}, "method": "FunctionBtnActive", "args": [true]},
        {"call": {"object": "GameManager"}, "method": "YoutubePlay"},
        {"waitfor": {"ev": "video", "op": "begin"}, "timeout": 20},
        {"wait": 0.8},
        {"screenshot": "clip.png"},
        {"waitfor": {"ev": "video", "op": "stop"}, "timeout": 20},
        {"wait": 0.2}
    ])";

    support::Xvfb x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb is needed (scripts/setup installs it)";
    const std::string cmd = "DISPLAY=" + x.Display() + " XDG_CONFIG_HOME='" + (dir / "config").string() + "' XDG_CACHE_HOME='" + (dir / "cache").string() +
                            "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec '" WOBBLEBUS_BIN "' --script '" +
                            (dir / "script.json").string() + "' --size 1280x720 --network on --trace '" +
                            (dir / "trace.jsonl").string() + "' --out '" + (dir / "out").string() + "' > '" +
                            (dir / "output.txt").string() + "' 2>&1";
    const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
    pid_t game = -1;
    ASSERT_EQ(posix_spawn(&game, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(dir / "out" / "clip.png") && std::chrono::steady_clock::now() < until &&
           waitpid(game, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string why;
    const auto shot = support::CaptureScreen(x.Display(), dir / "screen.xwd", why);
    int status = 0;
    waitpid(game, &status, 0);
    const std::string said = support::ReadFile(dir / "output.txt");
    SCOPED_TRACE("the game said: " + said);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(said.find("no window"), std::string::npos) << "the game fell back to its headless demo";

    const std::vector<json> trace = support::ReadTrace(dir / "trace.jsonl");
    const auto videos = support::Events(trace, "video");
    ASSERT_EQ(videos.size(), 3u);
    EXPECT_EQ(videos[0]["url"], clip.Link(1)) << "the link of the settings folder";
    EXPECT_EQ(videos[1]["op"], "begin");
    EXPECT_EQ(videos[2]["op"], "stop");
    // Its play time on the game's clock from the real player's begin notice, to a frame or so.
    EXPECT_NEAR(videos[2]["t"].get<double>() - videos[1]["t"].get<double>(), 3.0, 0.15);

    ASSERT_TRUE(shot) << why;
    const support::Box window = support::Lit(*shot);
    ASSERT_NEAR(window.Width(), 1280, 2) << "the window's picture";
    ASSERT_NEAR(window.Height(), 720, 2);
    // The clip's test picture fills the window: its red, green and blue bars (the first, second
    // and fourth sixths of its width) where the container would be plain light blue. The band,
    // the grey block and the squares that move over the bars cover much of them at times.
    struct Bar {
        const char* name;
        int x0, x1;
        Rgb colour;
    };
    const Bar bars[] = {{"red", 20, 195, {255, 0, 0}}, {"green", 235, 410, {0, 255, 0}}, {"blue", 660, 835, {0, 0, 255}}};
    for (const Bar& bar : bars) {
        int hits = 0, samples = 0;
        for (int y = 180; y < 660; y += 12)
            for (int x = bar.x0; x < bar.x1; x += 12) {
                ++samples;
                hits += Near(shot->At(window.left + x, window.top + y), bar.colour, 64);
            }
        EXPECT_GT(hits, samples / 4) << bar.name << " bar: " << hits << " of " << samples;
    }
    // The back button (canvas (-800, 400): the window's pixel (107, 93)) is drawn over it.
    int orange = 0;
    for (int y = 65; y < 120; y += 3)
        for (int x = 80; x < 135; x += 3) orange += Near(shot->At(window.left + x, window.top + y), {255, 158, 28}, 31);
    EXPECT_GT(orange, 20) << "the back button's orange face above the clip";
}

}  // namespace
