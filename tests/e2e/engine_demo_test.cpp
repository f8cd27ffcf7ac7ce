// The engine's demo scene played by script: repeatable screenshots, the tap in the log, the
// skeletal animation in the trace, and the scene check catching a missing sprite.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {
const nlohmann::json kSteps = nlohmann::json::parse(R"([
  {"wait": 0.4},
  {"screenshot": "a.png"},
  {"tap": {"button": "OnTap"}},
  {"wait": 0.6},
  {"screenshot": "b.png"}
])");

std::vector<std::string> DemoScene() { return {"--scene", "demo/scene.json", "--seed", "7"}; }
}  // namespace

TEST(EngineDemo, SameSeedSameScreenshotsAndTheTapIsLogged) {
    const auto one = e2e::Script(kSteps, e2e::FreshDir("engine_demo_1"), DemoScene());
    const auto two = e2e::Script(kSteps, e2e::FreshDir("engine_demo_2"), DemoScene());
    ASSERT_EQ(one.exitCode, 0) << one.output;
    ASSERT_EQ(two.exitCode, 0) << two.output;
    for (const char* file : {"a.png", "b.png"}) {
        const std::string a = e2e::ReadFile(one.out / file);
        ASSERT_GT(a.size(), 1000u) << file;
        EXPECT_EQ(a, e2e::ReadFile(two.out / file)) << file << " differs between two runs with one seed";
    }
    // The sprite moved between the screenshots.
    EXPECT_NE(e2e::ReadFile(one.out / "a.png"), e2e::ReadFile(one.out / "b.png"));
    EXPECT_NE(e2e::Find(one.trace, {{"ev", "log"}, {"text", "demo button tapped 1"}}), nullptr);
    EXPECT_NE(e2e::Find(one.trace, {{"ev", "anim"}, {"name", "wave"}, {"loop", true}}), nullptr);
    EXPECT_EQ(e2e::Events(one.trace, "screenshot").size(), 2u);
    const auto ends = e2e::Events(one.trace, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["ok"], true);
}

TEST(EngineDemo, AFailingStepEndsTheRunWithCodeOne) {
    const auto run = e2e::Script(nlohmann::json::parse(R"([{"tap": {"object": "NoSuchThing"}}])"),
                                 e2e::FreshDir("engine_demo_fail"), DemoScene());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("script step 1"), std::string::npos) << run.output;
    const auto ends = e2e::Events(run.trace, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["ok"], false);
}

TEST(SceneCheck, ShippedAssetsPass) {
    const auto dir = e2e::FreshDir("check_ok");
    const auto run = e2e::Game({"--check-scene"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(SceneCheck, AMissingSpriteIsNamedWithItsObjectAndField) {
    const auto dir = e2e::FreshDir("check_missing");
    const auto assets = dir / "assets";
    std::filesystem::copy(e2e::Assets(), assets, std::filesystem::copy_options::recursive);
    // The demo scene's mover shows the Demo atlas's "mover" sprite; delete its file.
    ASSERT_TRUE(std::filesystem::remove(assets / "atlas" / "Demo" / "mover.svg"));
    const auto run = e2e::Game({"--check-scene", "--assets", assets.string(), "--scene", "demo/scene.json"}, dir);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("Mover"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("SpriteRenderer.sprite"), std::string::npos) << run.output;
}
