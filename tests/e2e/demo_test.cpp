// The shipped demo walks every screen, the shape game, the fill game and the drawing game from
// start-up to the quit question's OK.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "support/game_binary.h"

namespace {
// The saved picture is named by the wall clock: two runs differ there and nowhere else.
std::vector<nlohmann::json> WithoutSaveNames(std::vector<nlohmann::json> trace) {
    for (auto& e : trace)
        if (e["ev"] == "save") {
            e.erase("file");
            e.erase("path");
        }
    return trace;
}
}  // namespace

TEST(Demo, PlaysEveryScreenAndEndsByQuittingTheSameWayEveryTime) {
    const auto dir = support::FreshDir("demo");
    const auto run = support::Game({"--demo", "--out", dir.string()}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A second run writes the same screenshots, byte for byte, and the same trace.
    const auto again = support::FreshDir("demo_again");
    const auto second = support::Game({"--demo", "--out", again.string()}, again);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(WithoutSaveNames(second.trace), WithoutSaveNames(run.trace));
    for (const auto& s : support::Events(run.trace, "screenshot")) {
        const std::string file = s["file"].get<std::string>();
        EXPECT_EQ(support::ReadFile(again / file), support::ReadFile(dir / file)) << file << " differs between two runs";
    }
    EXPECT_NE(run.output.find(dir.string()), std::string::npos) << "the demo says where its screenshots went";
    const auto shots = support::Events(run.trace, "screenshot");
    EXPECT_EQ(shots.size(), 30u);
    for (const auto& s : shots) EXPECT_GT(std::filesystem::file_size(dir / s["file"].get<std::string>()), 10000u);
    // The road through the game: the car's own pool narrated, the house assembled, the celebration,
    // then back to the game choice with the network off, and the quit question's OK.
    EXPECT_NE(support::Find(run.trace, {{"ev", "sound"}, {"id", "yellow_Tutorial"}}), nullptr);
    EXPECT_NE(support::Find(run.trace, {{"ev", "sound"}, {"id", "Result1"}}), nullptr);
    // The fill game: tuvak's flower coloured part by part to its closing.
    std::size_t coloured = 0;
    for (const auto& e : support::Events(run.trace, "sound")) coloured += e.value("id", "") == "Correct";
    EXPECT_EQ(coloured, 5u);
    EXPECT_NE(support::Find(run.trace, {{"ev", "anim"}, {"path", "Canvas/FillManager/InGame/Stage/Egg"}, {"name", "tuvak_start"}}), nullptr);
    EXPECT_NE(support::Find(run.trace, {{"ev", "sound"}, {"id", "Fill_Result"}}), nullptr);
    // The drawing game: tuvak's bus painted until the camera comes up, captured and saved.
    EXPECT_NE(support::Find(run.trace, {{"ev", "show"}, {"path", "Canvas/DrawManager/InGame/CameraBtn"}}), nullptr);
    EXPECT_NE(support::Find(run.trace, {{"ev", "sound"}, {"id", "Draw_Camera"}}), nullptr);
    const auto saves = support::Events(run.trace, "save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["album"], "Wobblebus");
    EXPECT_EQ(saves[0]["ok"], true);
    EXPECT_GT(std::filesystem::file_size(saves[0]["path"].get<std::string>()), 10000u);
    EXPECT_EQ(support::ReadFile(saves[0]["path"].get<std::string>()),
              support::ReadFile(support::Events(second.trace, "save").at(0)["path"].get<std::string>()))
        << "the saved picture differs between two runs";
    EXPECT_EQ(support::Events(run.trace, "quit").size(), 1u);
    const auto ends = support::Events(run.trace, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["ok"], true);
    EXPECT_EQ(ends[0]["package"], "NONE");
}

// The whole demo at 1080p, every screen and game, within 100 MB of resident memory at its peak
// (about 92 MB on a Debian 12 build machine). Sanitizer builds carry their own shadow memory.
TEST(Demo, PeakResidentMemoryAt1080pStaysUnder100MB) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory is no measure of the game's";
#else
    const auto dir = support::FreshDir("demo_memory");
    const auto run = support::Game({"--demo", "--size", "1920x1080", "--out", dir.string()}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(support::Events(run.trace, "screenshot").size(), 30u) << "the whole demo";
    // The largest child this test process has waited for: the game (its shell is far smaller).
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    const double mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    EXPECT_GT(mb, 20.0) << "the game's own peak, not its shell's";
    EXPECT_LE(mb, 100.0) << "peak resident memory over the demo at 1080p, MiB";
#endif
}

// The demo's points are in the reference view: on a screen of another shape it still plays to
// the end, the painting reaching its camera and its saved picture.
class DemoOnOtherScreens : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoOnOtherScreens, PlaysToTheQuitQuestionAndSavesThePainting) {
    const auto dir = support::FreshDir(std::string("demo_size_") + GetParam());
    const auto run = support::Game({"--demo", "--size", GetParam(), "--out", dir.string()}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto saves = support::Events(run.trace, "save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0]["ok"].get<bool>());
}

INSTANTIATE_TEST_SUITE_P(Shapes, DemoOnOtherScreens, ::testing::Values("1280x720", "1440x1080", "2400x1080"),
                         [](const auto& info) { return std::string("s") + info.param; });
