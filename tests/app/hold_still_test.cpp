// The game holds still while its window is away: the clock stops, sounds pause, and it goes on
// where it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <thread>

#include "support/game_binary.h"
#include "support/xvfb.h"

// POSIX leaves this declaration to the program. Start passes it to posix_spawn so that a child
// inherits the test's environment.
extern char** environ;

namespace {
using nlohmann::json;

// A command run with `sh -c`, its process id, or -1.
pid_t Start(const std::string& cmd) {
    // posix_spawn wants an array of non-const char pointers ending in a null, hence the last entry
    // and the const_cast below.
    const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = -1;
    // The process id is the shell's own. Callers that later signal the program or look it up by id
    // put `exec` in the command, so that the program takes over that id. posix_spawn reports
    // failure by a non-zero return value.
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
    return pid;
}

TEST(HoldStillTest, MinimisedTheClockStopsAndTheGameGoesOnWhereItWas) {
    const auto dir = support::FreshDir("hold_still");
    // The blur comes while the game is already held and the focus after it has resumed, so neither
    // may add an event: one hold and one resume are all the trace may show.
    const json steps = json::parse(R"([
        {"wait": 1},
        {"window": "minimise"},
        {"wait": 3},
        {"window": "blur"},
        {"window": "restore"},
        {"wait": 1},
        {"window": "focus"},
        {"wait": 0.5}
    ])");
    const support::Run run = support::Script(steps, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto window = support::Events(run.trace, "window");
    // Restored, the game goes on though nobody gave the focus back (no window manager does).
    ASSERT_EQ(window.size(), 2u) << ::testing::PrintToString(window);
    EXPECT_EQ(window[0]["op"], "hold");
    EXPECT_EQ(window[0]["why"], "minimised");
    EXPECT_EQ(window[1]["op"], "resume");
    EXPECT_DOUBLE_EQ(window[0]["t"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(window[1]["t"].get<double>(), 1.0) << "no game time passed while away";
    EXPECT_EQ(window[0]["f"], window[1]["f"]) << "no frame ran while away";
    const json& end = run.trace.back();
    EXPECT_EQ(end["ev"], "end");
    // The waits outside the hold add up to 1 + 1 + 0.5 = 2.5 s; the 3 s wait runs while minimised
    // and adds nothing.
    EXPECT_DOUBLE_EQ(end["t"].get<double>(), 2.5) << "only the time with the window there counts";
}

TEST(HoldStillTest, TheIntroStepsComeAtTheSameGameTimesThroughAHold) {
    // The intro's timed steps must come at the same game times with or without a hold.
    const json plain = json::parse(R"([{"wait": 8}])");
    // Outside the hold this waits 0.5 + 7.5 = 8 s, the same game time as the plain run, so both
    // traces cover the same stretch.
    const json held = json::parse(R"([{"wait": 0.5}, {"window": "hide"}, {"wait": 4}, {"window": "show"}, {"wait": 7.5}])");
    const support::Run a = support::Script(plain, support::FreshDir("hold_plain"));
    const support::Run b = support::Script(held, support::FreshDir("hold_held"));
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
    // Window events exist only in the held run, so they are dropped before comparing. What remains
    // is compared as each event's whole JSON text, in order, so a shifted time counts as a
    // difference and not just a missing event.
    auto timeline = [](const std::vector<json>& trace) {
        std::vector<std::string> out;
        for (const json& e : trace)
            if (e["ev"] != "window" && e["ev"] != "log" && e["ev"] != "end") {
                json copy = e;
                out.push_back(copy.dump());
            }
        return out;
    };
    EXPECT_EQ(timeline(a.trace), timeline(b.trace));
    // Two runs in which nothing sounded could also compare equal; this makes sure that the
    // compared stretch holds a sound.
    const auto sounds = support::Events(a.trace, "sound");
    EXPECT_FALSE(sounds.empty()) << "the intro's music starts within the run";
}

TEST(HoldStillTest, InARealWindowTheSoundingChannelsPauseAndGoOn) {
    // A window run with the mixer on a (silent) sound device: the title's music sounds, and
    // minimising pauses it where it is.
    const auto dir = support::FreshDir("hold_window");
    // Waiting for the title's event, rather than for a fixed time, keeps the minimising from
    // coming before there is music to pause.
    std::ofstream(dir / "script.json") << R"([
        {"waitfor": {"ev": "show", "path": "Canvas/Intro"}, "timeout": 20},
        {"wait": 0.5},
        {"window": "minimise"},
        {"wait": 1},
        {"window": "restore"},
        {"wait": 0.5}
    ])";
    support::Xvfb x(1280, 800);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb is needed (scripts/setup installs it)";
    // Config and cache point into the test's own fresh folder, so settings saved by whoever runs
    // the tests have no influence. SDL's dummy audio driver takes the sound without needing a
    // device.
    const std::string cmd = "DISPLAY=" + x.Display() + " XDG_CONFIG_HOME='" + (dir / "config").string() + "' XDG_CACHE_HOME='" +
                            (dir / "cache").string() + "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy '" WOBBLEBUS_BIN "' --script '" + (dir / "script.json").string() +
                            "' --trace '" + (dir / "trace.jsonl").string() + "' --out '" + (dir / "out").string() + "' > '" +
                            (dir / "output.txt").string() + "' 2>&1";
    // std::system returns only when the game has ended, so the trace read next is complete.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << support::ReadFile(dir / "output.txt");
    const std::vector<json> trace = support::ReadTrace(dir / "trace.jsonl");
    const auto window = support::Events(trace, "window");
    ASSERT_EQ(window.size(), 2u) << support::ReadFile(dir / "output.txt") << ::testing::PrintToString(window);
    EXPECT_EQ(window[0]["op"], "hold");
    EXPECT_EQ(window[0]["why"], "minimised");
    // At least one sound is needed here, or the comparison of the two counts below would pass with
    // 0 and 0.
    EXPECT_GE(window[0]["sounds"].get<int>(), 1) << "the title's music was sounding and is paused";
    EXPECT_EQ(window[1]["op"], "resume");
    EXPECT_EQ(window[1]["sounds"], window[0]["sounds"]) << "exactly what was paused goes on";
    EXPECT_EQ(window[0]["t"], window[1]["t"]) << "no game time passed while minimised";
    EXPECT_EQ(window[0]["f"], window[1]["f"]) << "no frame ran while minimised";
}

// The real window taken away and brought back from outside, as a desktop does it.
struct AwayCase {
    // Also the test's name suffix and part of its folder's name, so it has to be unique and keep
    // to letters, digits and underscores.
    const char* name;
    bool windowManager;  // openbox runs on the screen
    // Only the xdotool subcommand stands here; the window's id is appended when the test runs.
    const char* away;    // xdotool commands on the game's window
    const char* back;
};

// gtest calls this to show the parameter in its messages; without it the struct would be printed
// as raw bytes.
void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }

// Activating a window is a request to the window manager, so the minimise case is run only with
// openbox; mapping and unmapping work on the X server directly and are tried both ways.
const AwayCase kAway[] = {
    // Without a window manager a re-mapped window gets no focus back.
    {"UnmappedAndMappedAgain", false, "windowunmap", "windowmap"},
    {"MinimisedAndRestored", true, "windowminimize", "windowactivate"},
    {"UnmappedAndMappedAgainWithAWindowManager", true, "windowunmap", "windowmap"},
};

class WindowAway : public ::testing::TestWithParam<AwayCase> {};

// The test acts as the desktop: it starts the screen, openbox if asked for, and the game, waits
// for the title, takes the window away and brings it back with xdotool, then lets the script run
// out and reads the trace.
TEST_P(WindowAway, TheGameHoldsStillAndGoesOnWhenTheWindowIsBack) {
    const AwayCase& c = GetParam();
    const auto dir = support::FreshDir(std::string("window_away_") + c.name);
    // The screenshot file tells the test from outside that the title is up. The 5 s after it have
    // to hold both xdotool commands and the pause between them.
    std::ofstream(dir / "script.json") << R"([
        {"waitfor": {"ev": "show", "path": "Canvas/Intro"}, "timeout": 20},
        {"screenshot": "ready.png"},
        {"wait": 5}
    ])";
    support::Xvfb x(1280, 800);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb is needed (scripts/setup installs it)";
    const std::string display = "DISPLAY=" + x.Display() + " ";
    pid_t wm = -1;
    if (c.windowManager) {
        wm = Start(display + "exec openbox > '" + (dir / "openbox.txt").string() + "' 2>&1");
        ASSERT_GT(wm, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // With WNOHANG a result of 0 means that the process is still running. Had the shell not
        // found openbox it would have exited by now, and waitpid would return its id instead.
        ASSERT_EQ(waitpid(wm, nullptr, WNOHANG), 0) << "openbox is needed (scripts/setup installs it)";
    }
    // `exec` gives the game the shell's process id, which the window search by process and the
    // waitpid below rely on. `--windowed` asks for a window whatever the screen's size would
    // decide.
    const pid_t game = Start(display + "XDG_CONFIG_HOME='" + (dir / "config").string() + "' XDG_CACHE_HOME='" +
                             (dir / "cache").string() + "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec '" WOBBLEBUS_BIN "' --windowed --script '" +
                             (dir / "script.json").string() + "' --trace '" + (dir / "trace.jsonl").string() + "' --out '" +
                             (dir / "out").string() + "' > '" + (dir / "output.txt").string() + "' 2>&1");
    ASSERT_GT(game, 0);
    // The limit is longer than the script's own 20 s timeout for the title, so a title that never
    // comes is given up by the script first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(dir / "out" / "ready.png") && std::chrono::steady_clock::now() < until &&
           waitpid(game, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The game's window by its process, then the commands on it.
    std::string id;
    // Only the first line of the answer is kept, as one window id. It stays empty when xdotool is
    // absent or finds no window, which is checked further down.
    if (FILE* p = popen((display + "xdotool search --pid " + std::to_string(game) + " 2>/dev/null").c_str(), "r")) {
        for (int ch; (ch = std::fgetc(p)) != EOF && ch != '\n';) id += static_cast<char>(ch);
        pclose(p);
    }
    // Both commands append to the same file, so a failure message can show what either of them
    // said.
    const std::string log = " " + id + " >> '" + (dir / "xdotool.txt").string() + "' 2>&1";
    const int awayCode = std::system((display + "xdotool " + c.away + log).c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const int backCode = std::system((display + "xdotool " + c.back + log).c_str());
    int status = 0;
    // Blocks until the game has played its script to the end, so the trace is complete before it
    // is read.
    waitpid(game, &status, 0);
    // Without a window manager wm is still -1, and kill(-1, ...) would signal every process the
    // user may signal, so the guard must stay. Openbox does not end by itself; it is told to and
    // then reaped.
    if (wm > 0) {
        kill(wm, SIGTERM);
        waitpid(wm, nullptr, 0);
    }
    // A failing ASSERT leaves the test at once, so the results are checked only here, after the
    // game and openbox have been waited for.
    ASSERT_FALSE(id.empty()) << "xdotool is needed (scripts/setup installs it), and the game's window";
    ASSERT_EQ(awayCode, 0) << "xdotool is needed (scripts/setup installs it): " << support::ReadFile(dir / "xdotool.txt");
    ASSERT_EQ(backCode, 0) << support::ReadFile(dir / "xdotool.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << support::ReadFile(dir / "output.txt");

    const std::vector<json> trace = support::ReadTrace(dir / "trace.jsonl");
    const auto window = support::Events(trace, "window");
    ASSERT_EQ(window.size(), 2u) << "one hold and one release, none on start: " << ::testing::PrintToString(window);
    EXPECT_EQ(window[0]["op"], "hold");
    // The reason may differ between unmapping and minimising, so the test only asks that one is
    // given.
    EXPECT_NE(window[0]["why"], "");
    EXPECT_GE(window[0]["sounds"].get<int>(), 1) << "the title's music was sounding and is paused";
    EXPECT_EQ(window[1]["op"], "resume");
    EXPECT_EQ(window[1]["sounds"], window[0]["sounds"]) << "exactly what was paused goes on";
    EXPECT_EQ(window[0]["t"], window[1]["t"]) << "no game time passed while away";
    EXPECT_EQ(window[0]["f"], window[1]["f"]) << "no frame ran while away";
    // The script's 5 s after the title came up, less the 1.5 s away, run as game time after
    // the window is back.
    const json& end = trace.back();
    ASSERT_EQ(end["ev"], "end");
    // Of the 5 s about 1.5 s pass while away, which leaves at most 3.5 s; asking for 2 s allows
    // for the time the commands themselves take.
    EXPECT_GT(end["t"].get<double>() - window[1]["t"].get<double>(), 2.0) << "game time goes on after the window is back";
    // 120 frames is what 2 s give at 60 frames a second.
    EXPECT_GT(end["f"].get<int>() - window[1]["f"].get<int>(), 120) << "frames run after the window is back";
}

// Names each run after its case, such as Desktops/WindowAway.(test)/MinimisedAndRestored, where
// gtest would otherwise just number them.
INSTANTIATE_TEST_SUITE_P(Desktops, WindowAway, ::testing::ValuesIn(kAway), [](const auto& info) { return std::string(info.param.name); });

}  // namespace
