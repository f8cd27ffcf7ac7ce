// Drawing only what changed gives exactly the pixels of drawing every frame whole: the demo's
// screenshots compared byte for byte, with frames drawn when read (as headless runs draw) and
// with every frame drawn (as a window draws, so each frame rebuilds only what moved since the
// last one).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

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

struct RedrawCase {
    std::string name;
    std::vector<std::string> args;  // besides --demo, --out and --redraw
    std::string redraw;
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

class DemoRedraw : public ::testing::TestWithParam<RedrawCase> {};

TEST_P(DemoRedraw, ScreenshotsAreThoseOfWholeFrames) {
    const RedrawCase& c = GetParam();
    auto args = [&](const std::string& redraw, const std::filesystem::path& dir) {
        std::vector<std::string> a{"--demo", "--out", dir.string(), "--redraw", redraw};
        a.insert(a.end(), c.args.begin(), c.args.end());
        return a;
    };
    const auto wholeDir = support::FreshDir("redraw_whole_" + c.name);
    const auto whole = support::Game(args("whole", wholeDir), wholeDir);
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    const auto changedDir = support::FreshDir("redraw_" + c.redraw + "_" + c.name);
    const auto changed = support::Game(args(c.redraw, changedDir), changedDir);
    ASSERT_EQ(changed.exitCode, 0) << changed.output;
    EXPECT_EQ(WithoutSaveNames(changed.trace), WithoutSaveNames(whole.trace));
    const auto shots = support::Events(whole.trace, "screenshot");
    ASSERT_FALSE(shots.empty());
    for (const auto& s : shots) {
        const std::string file = s["file"].get<std::string>();
        const std::string a = support::ReadFile(wholeDir / file), b = support::ReadFile(changedDir / file);
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == b) << file << " differs from the whole frame";
    }
    // The painting the drawing game saves is read from the screen too.
    const auto saved = support::Events(whole.trace, "save"), savedToo = support::Events(changed.trace, "save");
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_EQ(savedToo.size(), 1u);
    EXPECT_TRUE(support::ReadFile(saved[0]["path"].get<std::string>()) == support::ReadFile(savedToo[0]["path"].get<std::string>()));
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoRedraw,
                         ::testing::Values(RedrawCase{"read_frames", {}, "changed"},
                                           // The demo's drags are in 1080p screen pixels.
                                           RedrawCase{"every_frame", {}, "every"},
                                           // A laptop's window: most art is drawn stretched from
                                           // its raster, and parts of it are rebuilt from the stretch.
                                           RedrawCase{"every_frame_stretched", {"--size", "1687x948"}, "every"}),
                         [](const auto& info) { return info.param.name; });
}  // namespace
