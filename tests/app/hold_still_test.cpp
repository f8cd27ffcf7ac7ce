// The game holds still while its window is away: the clock stops, sounds pause, and it goes on
// where it was.
#include <gtest/gtest.h>

#include <fstream>

#include "support/game_binary.h"
#include "support/xvfb.h"

namespace {
using nlohmann::json;

TEST(HoldStillTest, MinimisedTheClockStopsAndTheGameGoesOnWhereItWas) {
    const auto dir = support::FreshDir("hold_still");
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
    ASSERT_EQ(window.size(), 2u) << "restored without the focus still holds";
    EXPECT_EQ(window[0]["op"], "hold");
    EXPECT_EQ(window[0]["why"], "minimised");
    EXPECT_EQ(window[1]["op"], "resume");
    EXPECT_DOUBLE_EQ(window[0]["t"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(window[1]["t"].get<double>(), 1.0) << "no game time passed while away";
    EXPECT_EQ(window[0]["f"], window[1]["f"]) << "no frame ran while away";
    const json& end = run.trace.back();
    EXPECT_EQ(end["ev"], "end");
    EXPECT_DOUBLE_EQ(end["t"].get<double>(), 1.5) << "only the time with the window there counts";
}

TEST(HoldStillTest, TheIntroStepsComeAtTheSameGameTimesThroughAHold) {
    // The intro's timed steps must come at the same game times with or without a hold.
    const json plain = json::parse(R"([{"wait": 8}])");
    const json held = json::parse(R"([{"wait": 0.5}, {"window": "hide"}, {"wait": 4}, {"window": "show"}, {"wait": 7.5}])");
    const support::Run a = support::Script(plain, support::FreshDir("hold_plain"));
    const support::Run b = support::Script(held, support::FreshDir("hold_held"));
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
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
    const auto sounds = support::Events(a.trace, "sound");
    EXPECT_FALSE(sounds.empty()) << "the intro's music starts within the run";
}

TEST(HoldStillTest, InARealWindowTheSoundingChannelsPauseAndGoOn) {
    // A window run with the mixer on a (silent) sound device: the title's music sounds, and
    // minimising pauses it where it is.
    const auto dir = support::FreshDir("hold_window");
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
    const std::string cmd = "DISPLAY=" + x.Display() + " XDG_CONFIG_HOME='" + (dir / "config").string() +
                            "' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy '" WOBBLEBUS_BIN "' --script '" + (dir / "script.json").string() +
                            "' --trace '" + (dir / "trace.jsonl").string() + "' --out '" + (dir / "out").string() + "' > '" +
                            (dir / "output.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << support::ReadFile(dir / "output.txt");
    std::vector<json> trace;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) trace.push_back(json::parse(line));
    const auto window = support::Events(trace, "window");
    ASSERT_EQ(window.size(), 2u) << support::ReadFile(dir / "output.txt") << ::testing::PrintToString(window);
    EXPECT_EQ(window[0]["op"], "hold");
    EXPECT_EQ(window[0]["why"], "minimised");
    EXPECT_GE(window[0]["sounds"].get<int>(), 1) << "the title's music was sounding and is paused";
    EXPECT_EQ(window[1]["op"], "resume");
    EXPECT_EQ(window[1]["sounds"], window[0]["sounds"]) << "exactly what was paused goes on";
    EXPECT_EQ(window[0]["t"], window[1]["t"]) << "no game time passed while minimised";
    EXPECT_EQ(window[0]["f"], window[1]["f"]) << "no frame ran while minimised";
}

}  // namespace
