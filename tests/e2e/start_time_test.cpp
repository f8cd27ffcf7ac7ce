// --time-start: the game started headless reports how long after its launch its first frame was
// drawn, and stops there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <regex>

#include "support/game_binary.h"

namespace {
// Sanitised builds run several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kBound = 15.0;
#else
constexpr double kBound = 3.0;
#endif

TEST(StartTime, TheFirstFrameIsDrawnSoonAfterLaunchAndTheRunStopsThere) {
    const auto dir = support::FreshDir("start_time");
    const auto before = std::chrono::steady_clock::now();
    const support::Run run = support::Game({"--time-start", "--headless", "--out", (dir / "out").string()}, dir);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::regex line(R"(start: ([0-9.]+) s from launch to the first drawn frame \(drawing ready at ([0-9.]+) s, scene loaded at ([0-9.]+) s\))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, line)) << run.output;
    const double total = std::stod(m[1]), drawing = std::stod(m[2]), scene = std::stod(m[3]);
    EXPECT_GT(drawing, 0.0);
    EXPECT_LE(drawing, scene);
    EXPECT_LE(scene, total);
    // The launch is known to a clock tick (10 ms), the figure within the run the test timed.
    EXPECT_LE(total, wall + 0.011);
    EXPECT_LT(total, kBound) << "the first frame came " << total << " s after launch";
    // It drew and stopped: no screenshots, trace or folder of a scripted run.
    EXPECT_FALSE(std::filesystem::exists(dir / "out")) << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "trace.jsonl"));
}

TEST(StartTime, IsAskedOfTheGameAloneNotOfAScriptOrTheDemo) {
    const auto dir = support::FreshDir("start_time_alone");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--time-start", "--demo"},
                                                 std::vector<std::string>{"--time-start", "--headless", "--script", "s.json"},
                                                 std::vector<std::string>{"--check-scene", "--time-start"}}) {
        const support::Run run = support::Game(args, dir);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("--time-start starts the game alone"), std::string::npos) << run.output;
    }
}

}  // namespace
