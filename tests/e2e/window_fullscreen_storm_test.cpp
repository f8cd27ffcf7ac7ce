// A child mashing F11 in the real window under Xvfb: the presses are real key events (XTest),
// many to a frame. The window must stay answering: a quit right after the storm ends the game
// within 3 s, and the last wish decides whether it ends full screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_binary.h"
#include "support/xvfb.h"

extern char** environ;

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::string& cmd) {
    const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

struct Case {
    const char* name;
    int presses;
    const char* saved;  // the settings' "fullscreen" afterwards
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FullscreenStorm : public ::testing::TestWithParam<Case> {};

TEST_P(FullscreenStorm, TheWindowAnswersAQuitAndTheLastWishWins) {
    const Case& c = GetParam();
    const auto dir = support::FreshDir(std::string("fullscreen_storm_") + c.name);
    std::filesystem::create_directories(dir / "config" / "wobblebus");
    std::ofstream(dir / "config" / "wobblebus" / "settings.json") << R"({"fullscreen": false})";
    // Up, then waiting long past the test: only the quit ends it.
    std::ofstream(dir / "script.json") << R"([
        {"waitfor": {"ev": "bg", "path": "BG/Copyright"}, "timeout": 20},
        {"screenshot": "up.png"},
        {"wait": 120}
    ])";
    support::Xvfb x(1024, 768);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb is needed (scripts/setup installs it)";
    const std::string env = "DISPLAY=" + x.Display() + " XDG_CONFIG_HOME='" + (dir / "config").string() + "' XDG_CACHE_HOME='" +
                            (dir / "cache").string() + "' ";
    const pid_t game = Spawn(env + "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec '" WOBBLEBUS_BIN "' --script '" +
                             (dir / "script.json").string() + "' --trace '" + (dir / "trace.jsonl").string() + "' --out '" +
                             (dir / "out").string() + "' > '" + (dir / "output.txt").string() + "' 2>&1");
    ASSERT_GT(game, 0);
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(dir / "out" / "up.png") && Clock::now() < until && waitpid(game, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(dir / "out" / "up.png")) << support::ReadFile(dir / "output.txt");

    // The presses as the keyboard sends them, about 80 a second, into the game's window.
    std::string keys;
    for (int i = 0; i < c.presses; ++i) keys += " F11";
    const pid_t storm = Spawn(env + "exec xdotool search --sync --name Wobblebus windowfocus --sync key --delay 12" + keys +
                              " > '" + (dir / "xdotool.txt").string() + "' 2>&1");
    ASSERT_GT(storm, 0);
    const int stormStatus = Wait(storm);
    ASSERT_TRUE(WIFEXITED(stormStatus) && WEXITSTATUS(stormStatus) == 0) << support::ReadFile(dir / "xdotool.txt");
    // A last switch may still be settling: the one the last wish asks for comes after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    const auto asked = Clock::now();
    kill(game, SIGTERM);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(game, &status, WNOHANG)) == 0 && Clock::now() - asked < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double seconds = std::chrono::duration<double>(Clock::now() - asked).count();
    if (done == 0) {
        kill(game, SIGKILL);
        Wait(game);
    }
    ASSERT_EQ(done, game) << "the quit was not answered within 3 s\n" << support::ReadFile(dir / "output.txt");
    EXPECT_LT(seconds, 3.0);
    EXPECT_TRUE(WIFEXITED(status)) << support::ReadFile(dir / "output.txt");
    const std::vector<json> trace = support::ReadTrace(dir / "trace.jsonl");
    EXPECT_NE(support::Find(trace, {{"ev", "quit"}}), nullptr);

    const json saved = json::parse(support::ReadFile(dir / "config" / "wobblebus" / "settings.json"));
    EXPECT_EQ(saved.contains("fullscreen") ? saved["fullscreen"].dump() : "absent", c.saved);
}

const Case kCases[] = {
    {"EvenPressesEndWindowed", 80, "false"},
    {"OddPressesEndFullScreen", 81, "true"},
};

INSTANTIATE_TEST_SUITE_P(Presses, FullscreenStorm, ::testing::ValuesIn(kCases), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
