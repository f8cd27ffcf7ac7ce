// The game as the child meets it: the real program, headless, from start-up through the lobby
// into the shape game for orvel and back to the game selection; then in once more and out with
// the back key while the car dives.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/game_binary.h"

namespace {

using nlohmann::json;

// Runs the real program on a fixed script of input and judges the session afterwards from the
// trace and screenshots it leaves. The script first drags the car to pool 2, which is wrong for
// orvel, then to its own pool 1, and sends the three pieces to pools 0, 3 and 4, so each colour's
// effects can be counted separately. It ends by opening the game again and leaving during the
// car's sequence. The test splits the trace at the second opening and at the last return to the
// selection, since both plays write the same kinds of events.
const char* const kScript = R"([
  {"waitfor": {"ev": "show", "path": "Canvas/Intro"}, "timeout": 20},
  {"wait": 1.5},
  {"tap": {"button": "OnClickStart"}},
  {"wait": 1.0},
  {"tap": {"button": "OnClickPackage", "arg": 1}},
  {"wait": 2.5},
  {"tap": {"button": "OnClickGameSelect", "arg": 0}},
  {"wait": 1.5},
  {"screenshot": "car.png"},
  {"drag": {"from": {"object": "ChangeManager.CarObject"}, "to": {"object": "ChangeManager.CarStartPos[2]"}, "seconds": 0.6}},
  {"wait": 0.3},
  {"screenshot": "missed.png"},
  {"drag": {"from": {"object": "ChangeManager.CarObject"}, "to": {"object": "ChangeManager.CarStartPos[1]"}, "seconds": 0.6}},
  {"wait": 0.5},
  {"screenshot": "dive.png"},
  {"waitfor": {"ev": "spawn", "path": "Canvas/ChangeManager/BGStrip/Garden/0"}, "timeout": 10},
  {"wait": 0.6},
  {"drag": {"from": {"object": "Canvas/ChangeManager/BGStrip/Garden/0"}, "to": {"object": "ChangeManager.CarStartPos[0]"}, "seconds": 0.5}},
  {"wait": 6.6},
  {"screenshot": "coloured.png"},
  {"waitfor": {"ev": "spawn", "path": "Canvas/ChangeManager/BGStrip/Garden/1"}, "timeout": 10},
  {"wait": 0.6},
  {"drag": {"from": {"object": "Canvas/ChangeManager/BGStrip/Garden/1"}, "to": {"object": "ChangeManager.CarStartPos[3]"}, "seconds": 0.5}},
  {"waitfor": {"ev": "spawn", "path": "Canvas/ChangeManager/BGStrip/Garden/2"}, "timeout": 10},
  {"wait": 0.6},
  {"drag": {"from": {"object": "Canvas/ChangeManager/BGStrip/Garden/2"}, "to": {"object": "ChangeManager.CarStartPos[4]"}, "seconds": 0.5}},
  {"wait": 10.8},
  {"screenshot": "house.png"},
  {"waitfor": {"ev": "sound", "id": "Result1"}, "timeout": 10},
  {"wait": 1.0},
  {"screenshot": "celebration.png"},
  {"waitfor": {"ev": "sound", "op": "bgm", "id": "SelectBGM"}, "timeout": 10},
  {"wait": 0.5},
  {"screenshot": "selection.png"},
  {"tap": {"button": "OnClickGameSelect", "arg": 0}},
  {"wait": 1.2},
  {"drag": {"from": {"object": "ChangeManager.CarObject"}, "to": {"object": "ChangeManager.CarStartPos[1]"}, "seconds": 0.6}},
  {"wait": 2.0},
  {"key": "back"},
  {"wait": 1.0},
  {"screenshot": "back.png"}
])";

// When the open game became `game` (the state line is written whenever any of its fields changes).
std::vector<double> GameChanges(const std::vector<json>& trace, int game) {
    // Reports only the moments of entering `game`, not each state line that repeats it. For the
    // states 3, 3, 0, 0, 3 and game 3 it returns the times of the first and the last.
    std::vector<double> out;
    int last = -1;
    for (const json& e : trace) {
        if (e["ev"] != "state") continue;
        const int now = e["game"].get<int>();
        if (now == game && last != game) out.push_back(e["t"].get<double>());
        last = now;
    }
    return out;
}

TEST(ShapeScriptedRun, OrvelBuildsItsHouseAndReturnsToTheGameSelection) {
    // One folder per build: another build folder may run this test at the same time.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("wobblebus_shape_run_" + std::to_string(std::hash<std::string>{}(WOBBLEBUS_BIN)));
    // Clears what an earlier run left, so an old trace or screenshot cannot pass for a new one.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "out");
    std::ofstream(dir / "script.json") << kScript;
    // The dummy drivers let it run without a display or sound device, and the fixed seed makes the
    // random choices repeatable. The paths are quoted for the shell because they may contain
    // spaces. The program's output goes to a file that is printed if the run fails.
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + WOBBLEBUS_BIN +
                            "' --headless --network off --seed 3 --script '" + (dir / "script.json").string() +
                            "' --trace '" + (dir / "trace.jsonl").string() + "' --out '" + (dir / "out").string() +
                            "' > '" + (dir / "output.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "output.txt").rdbuf();
    const auto trace = support::ReadTrace(dir / "trace.jsonl");
    // Calling back() on an empty trace would be undefined, so the test stops here.
    ASSERT_FALSE(trace.empty());
    EXPECT_TRUE(trace.back()["ok"].get<bool>());

    for (const json& e : trace) {
        if (e["ev"] != "log") continue;
        EXPECT_NE(e["level"], "error") << e["text"];
    }
    // The game is opened twice: played through, then left with the back key during the dive.
    const auto opened = GameChanges(trace, 0);
    ASSERT_EQ(opened.size(), 2u);
    // Leaves out the second play, whose drag, tutorial and dive would otherwise be counted along
    // with those of the first.
    const auto inFirst = [&](const json& pattern) {
        std::vector<double> out;
        for (double t : support::Times(trace, pattern))
            if (t < opened[1]) out.push_back(t);
        return out;
    };

    // The wrong pool sends the car home; its own pool takes it during the drag, before the release.
    const auto presses = inFirst({{"ev", "sound"}, {"op", "play"}, {"id", "Change_Drag"}});
    // The first press is the drag to the wrong pool, the second the one to the car's own pool.
    // More may follow, as the house pieces play this sound too.
    ASSERT_GE(presses.size(), 2u);
    const auto tutorial = inFirst({{"ev", "sound"}, {"id", "red_Tutorial"}});
    ASSERT_EQ(tutorial.size(), 1u);
    EXPECT_GT(tutorial[0], presses[1]);
    EXPECT_LT(tutorial[0], presses[1] + 0.6 + 0.5 / 60) << "the 0.6 s drag's release comes a frame after its last move";
    const auto dive = inFirst({{"ev", "anim"}, {"path", "Canvas/ChangeManager/Car/CarSpine"}, {"name", "orvel_down"}});
    ASSERT_EQ(dive.size(), 1u);
    // Compared exactly: sound and dive start in the same frame and carry the same time.
    EXPECT_EQ(dive[0], tutorial[0]);
    EXPECT_EQ(inFirst({{"ev", "fx"}, {"name", "WATER_RED"}}).size(), 2u);
    for (const char* piece : {"0", "1", "2"})
        EXPECT_EQ(inFirst({{"ev", "spawn"}, {"path", std::string("Canvas/ChangeManager/BGStrip/Garden/") + piece}}).size(), 1u);
    // Each piece splashes once going in and once coming up. WATER_RED above belongs to the car
    // alone, as no piece goes into pool 1.
    for (const char* fx : {"WATER_YELLOW", "WATER_GREEN", "WATER_WHITE"}) EXPECT_EQ(inFirst({{"ev", "fx"}, {"name", fx}}).size(), 2u) << fx;
    EXPECT_EQ(inFirst({{"ev", "sound"}, {"id", "Change_MakeHouse"}}).size(), 3u);
    const auto result = support::Times(trace, {{"ev", "sound"}, {"id", "Result1"}});
    ASSERT_EQ(result.size(), 1u);
    const auto selection = GameChanges(trace, 3);
    // Counted from the end, because the trace may hold earlier visits to the selection: the last
    // entry is the back key, the one before it the return after the celebration.
    ASSERT_GE(selection.size(), 2u);
    EXPECT_GT(selection[selection.size() - 2], result[0]) << "the game selection again after the celebration";
    EXPECT_LT(selection[selection.size() - 2], opened[1]);

    // Back during the car's dive: the game selection with its music, and nothing of the game goes on.
    const double back = selection.back();
    EXPECT_GT(back, opened[1]);
    // Includes the moment of `back` itself, since the hide, the show and the music may carry the
    // same time as the state change.
    const auto after = [&](const json& pattern) {
        std::vector<double> out;
        for (double t : support::Times(trace, pattern))
            if (t >= back) out.push_back(t);
        return out;
    };
    // A second dive proves that the car was accepted in the second play too, so there was a
    // sequence for the back key to interrupt.
    ASSERT_EQ(support::Times(trace, {{"ev", "anim"}, {"path", "Canvas/ChangeManager/Car/CarSpine"}, {"name", "orvel_down"}}).size(), 2u);
    EXPECT_FALSE(after({{"ev", "hide"}, {"path", "Canvas/ChangeManager"}}).empty());
    EXPECT_FALSE(after({{"ev", "show"}, {"path", "Canvas/MainLobby"}}).empty());
    EXPECT_FALSE(after({{"ev", "sound"}, {"op", "bgm"}, {"id", "SelectBGM"}}).empty());
    const auto swims = support::Times(trace, {{"ev", "sound"}, {"id", "Change_ShadowMove"}});
    ASSERT_FALSE(swims.empty());
    EXPECT_GT(swims.back(), opened[1]) << "the back key comes while the background scrolls";
    EXPECT_TRUE(after({{"ev", "fx"}}).empty());
    // Counts living effects over the whole trace: up on a spawn, down on a destroy. The check
    // inside the loop reads the count before it is lowered, so a destroy without a spawn fails at
    // once.
    std::size_t effects = 0;
    for (const json& e : trace) {
        // Not every event has a path, so its presence is tested before it is read. Reading a
        // missing key of a const json is undefined.
        if (!e.contains("path") || !e["path"].get<std::string>().starts_with("FXParent/")) continue;
        if (e["ev"] == "spawn") ++effects;
        if (e["ev"] == "destroy") {
            EXPECT_GT(effects--, 0u);
        }
    }
    EXPECT_EQ(effects, 0u) << "no effect is left";
    // These are the sounds of the swim and the steps after it. One of them after `back` would mean
    // that the sequence outlived the game.
    for (const char* id : {"Change_ShadowMove", "Change_Out", "red", "red_smile"}) EXPECT_TRUE(after({{"ev", "sound"}, {"id", id}}).empty()) << id;
    // A new piece would be the last sign of a sequence still running, as it is spawned under the
    // game's own object.
    for (const json& e : trace) {
        if (e["ev"] == "spawn" && e["t"].get<double>() >= back) {
            EXPECT_FALSE(e["path"].get<std::string>().starts_with("Canvas/ChangeManager")) << e["path"];
        }
    }
    // The size tells a drawn picture from an almost empty file. If a screenshot is missing,
    // file_size throws, which fails the test as well.
    for (const char* shot : {"car", "missed", "dive", "coloured", "house", "celebration", "selection", "back"})
        EXPECT_GT(std::filesystem::file_size(dir / "out" / (std::string(shot) + ".png")), 10000u) << shot;
}

}  // namespace
