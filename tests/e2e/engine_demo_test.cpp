// The engine's demo scene played by script: repeatable screenshots, the tap in the log, the
// skeletal animation in the trace, and the scene check catching a missing sprite.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_binary.h"

namespace {
// Plays the demo scene by script and checks scenes by running the game, then judges each run by
// its exit code, output, trace events and saved pictures. The script tests hand their steps to
// support::Script with the arguments of DemoScene, while the scene checks call support::Game with
// their own arguments, on the shipped assets or on a copy they have spoiled. The exit codes keep
// the outcomes apart: 0 for a run that went through, 1 for a script step that failed, 2 for a
// scene that would not load.
const nlohmann::json kSteps = nlohmann::json::parse(R"([
  {"wait": 0.4},
  {"screenshot": "a.png"},
  {"tap": {"button": "OnTap"}},
  {"wait": 0.6},
  {"screenshot": "b.png"}
])");

// The fixed seed is what allows two runs to be compared byte for byte.
std::vector<std::string> DemoScene() { return {"--scene", "demo/scene.json", "--seed", "7"}; }
}  // namespace

TEST(EngineDemo, SameSeedSameScreenshotsAndTheTapIsLogged) {
    // Each run has its own folder, so the second run's pictures cannot replace the first's before
    // they are compared.
    const auto one = support::Script(kSteps, support::FreshDir("engine_demo_1"), DemoScene());
    const auto two = support::Script(kSteps, support::FreshDir("engine_demo_2"), DemoScene());
    ASSERT_EQ(one.exitCode, 0) << one.output;
    ASSERT_EQ(two.exitCode, 0) << two.output;
    for (const char* file : {"a.png", "b.png"}) {
        const std::string a = support::ReadFile(one.out / file);
        // Two empty files would compare equal, so the size is asserted before the comparison means
        // anything.
        ASSERT_GT(a.size(), 1000u) << file;
        EXPECT_EQ(a, support::ReadFile(two.out / file)) << file << " differs between two runs with one seed";
    }
    // The sprite moved between the screenshots.
    EXPECT_NE(support::ReadFile(one.out / "a.png"), support::ReadFile(one.out / "b.png"));
    EXPECT_NE(support::Find(one.trace, {{"ev", "log"}, {"text", "demo button tapped 1"}}), nullptr);
    EXPECT_NE(support::Find(one.trace, {{"ev", "anim"}, {"name", "wave"}, {"loop", true}}), nullptr);
    EXPECT_EQ(support::Events(one.trace, "screenshot").size(), 2u);
    // The count is asserted first, because ends[0] is read next and must exist.
    const auto ends = support::Events(one.trace, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["ok"], true);
}

TEST(EngineDemo, AStepThatCannotBeCarriedOutEndsTheRunWithCodeOneNamingIt) {
    // In each case the last step is the one that fails; the check of the step number below relies
    // on that, so a new case must keep to it.
    const struct {
        const char* name;
        const char* steps;
        const char* why;
    } cases[] = {
        {"no such target", R"([{"tap": {"object": "NoSuchThing"}}])", "no object named NoSuchThing"},
        {"a timeout that never comes", R"([{"wait": 0.1}, {"waitfor": {"ev": "show", "path": "Nowhere"}, "timeout": 0.2}])",
         "timed out"},
        {"a member of the wrong kind", R"([{"waitfor": {"ev": "show"}, "timeout": "soon"}])", "timeout needs seconds"},
        {"a wait past an hour", R"([{"wait": 1e300}])", "wait needs seconds"},
        {"a drag of the wrong length", R"([{"drag": {"from": {"object": "Mover"}, "to": {"object": "Mover"}, "seconds": "x"}}])",
         "seconds needs seconds"},
        {"a button index that is no number", R"([{"tap": {"button": "OnTap", "index": "one"}}])", "index needs"},
        {"an argument that is no value", R"([{"call": {"object": "DemoController"}, "method": "OnTap", "args": [{}]}])",
         "an argument is"},
        {"a field that is neither object nor position", R"([{"tap": {"object": "DemoController.time"}}])",
         "DemoController.time"},
        {"an unknown step", R"([{"jump": 1}])", "unknown step"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = support::Script(nlohmann::json::parse(c.steps), support::FreshDir("engine_demo_fail"), DemoScene());
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // Steps are counted from 1, so the length of the array is the number of its last step. The
        // timeout case has two steps and must report "script step 2 "; the trailing space keeps a
        // 1 from matching 10.
        const std::size_t steps = nlohmann::json::parse(c.steps).size();
        EXPECT_NE(run.output.find("script step " + std::to_string(steps) + " "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.why), std::string::npos) << run.output;
        // The tap that works logs a line, as the first test shows, so a trace without log events
        // means no failing step reached the button's method.
        EXPECT_EQ(support::Events(run.trace, "log").size(), 0u) << "the tap was never made";
        // A failed run still closes its trace with exactly one end event, marked not ok.
        const auto ends = support::Events(run.trace, "end");
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0]["ok"], false);
    }
}

TEST(SceneCheck, ShippedAssetsPass) {
    const auto dir = support::FreshDir("check_ok");
    // Neither --assets nor --scene is given, so the check runs on the game's defaults.
    const auto run = support::Game({"--check-scene"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(SceneCheck, AMissingSpriteIsNamedWithItsObjectAndField) {
    const auto dir = support::FreshDir("check_missing");
    const auto assets = dir / "assets";
    // The sprite is deleted from a copy, so the shipped assets stay whole for the other tests.
    std::filesystem::copy(support::Assets(), assets, std::filesystem::copy_options::recursive);
    // The demo scene's mover shows the Demo atlas's "mover" sprite; delete its file.
    ASSERT_TRUE(std::filesystem::remove(assets / "atlas" / "Demo" / "mover.svg"));
    const auto run = support::Game({"--check-scene", "--assets", assets.string(), "--scene", "demo/scene.json"}, dir);
    // Any non-zero code will do here, while the scenes that fail to load below must give exactly
    // 2.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("Mover"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("SpriteRenderer.sprite"), std::string::npos) << run.output;
}

TEST(SceneCheck, ABadSceneFailsToLoadWithExitCodeTwoNamingFileObjectAndField) {
    // A small assets folder: the engine demo's scene and the art it draws.
    const auto dir = support::FreshDir("bad_scene");
    const auto assets = dir / "assets";
    for (const char* part : {"atlas/Demo", "atlas/Buses", "skeletons"}) {
        // A recursive copy creates only the last folder of its target, so the parents, such as
        // atlas, have to exist first.
        std::filesystem::create_directories(assets / part);
        std::filesystem::copy(support::Assets() / part, assets / part, std::filesystem::copy_options::recursive);
    }
    const nlohmann::json good = nlohmann::json::parse(support::ReadFile(support::Assets() / "demo" / "scene.json"));
    // Returns a reference into the scene, so that an assignment through it changes the JSON that
    // is then written out. It picks the first component of the first object with that name.
    auto component = [](nlohmann::json& scene, const char* object) -> nlohmann::json& {
        for (auto& o : scene["objects"])
            if (o["name"] == object) return o["components"][0];
        // Reached when no object has the name. This is an array, and indexing it with a string key
        // throws, so a mistyped name in a case ends the test instead of spoiling some other
        // object.
        return scene["objects"][0]["components"];
    };
    const struct {
        const char* name;
        std::function<void(nlohmann::json&)> spoil;
        std::vector<std::string> named;
    } cases[] = {
        {"unknown component", [&](nlohmann::json& d) { component(d, "Dancer")["type"] = "Dancr"; }, {"Dancer", "components[0]", "Dancr"}},
        {"missing object", [&](nlohmann::json& d) { component(d, "DemoController")["mover"] = "Nowhere"; },
         {"DemoController", "DemoController.mover", "Nowhere"}},
        {"wrong field type", [&](nlohmann::json& d) { component(d, "DemoController")["time"] = "slow"; },
         {"DemoController", "DemoController.time"}},
        {"missing sprite", [&](nlohmann::json& d) { component(d, "Mover")["sprite"] = "Demo/nothing"; },
         {"Mover", "SpriteRenderer.sprite", "nothing"}},
    };
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // game reads it. The scene below is written the same way.
    std::ofstream(dir / "script.json") << R"([{"wait": 0.1}])";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils a new copy, so that one case's damage does not carry over to the next.
        nlohmann::json bad = good;
        c.spoil(bad);
        std::ofstream(assets / "scene.json") << bad.dump(1);
        // The same scene must be refused alike by the check and by a scripted headless start.
        const std::vector<std::vector<std::string>> modes = {
            {"--check-scene", "--assets", assets.string()},
            {"--headless", "--script", (dir / "script.json").string(), "--assets", assets.string(), "--out", dir.string()},
        };
        for (const auto& args : modes) {
            SCOPED_TRACE(args[0]);
            const auto run = support::Game(args, dir);
            EXPECT_EQ(run.exitCode, 2) << run.output;
            // One line holds the file, the object and the field.
            bool named = false;
            std::istringstream lines(run.output);
            for (std::string line; std::getline(lines, line);) {
                // Using rfind from position 0 tests for a prefix. The remaining texts may stand
                // anywhere, but on this same line: for the unknown component, "Dancer",
                // "components[0]" and "Dancr" spread over two lines would not count.
                bool all = line.rfind("scene.json: ", 0) == 0;
                for (const auto& part : c.named) all = all && line.find(part) != std::string::npos;
                named = named || all;
            }
            EXPECT_TRUE(named) << run.output;
        }
    }
}
