// The celebration in the real game: a headless scripted run opens the shape game, finishes it
// from the script and reads the trace and the screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_binary.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

TEST(ResultRun, ScriptedCelebrationPlaysTheResultSoundsSpawnsThirtyEffectsAndUnlocks) {
    const fs::path dir = support::FreshDir("result-run");
    // What a game's Co_OpenResult does first (hide the buttons, lock), then the celebration.
    std::ofstream(dir / "script.json") << R"([
        {"wait": 0.5},
        {"call": {"object": "GameManager"}, "method": "SelectPackage", "args": [1]},
        {"call": {"object": "GameManager"}, "method": "OpenGame", "args": [0]},
        {"wait": 0.5},
        {"call": {"object": "GameManager"}, "method": "FunctionBtnActive", "args": [false]},
        {"call": {"object": "GameManager"}, "method": "SetButtonInActive", "args": [true]},
        {"call": {"object": "GameManager"}, "method": "OpenResult"},
        {"wait": 2.0},
        {"screenshot": "celebration.png"},
        {"wait": 2.0}
    ])";
    const support::Run run =
        support::Game({"--headless", "--seed", "7", "--network", "off", "--assets", WOBBLEBUS_SOURCE_DIR "/assets",
                       "--script", (dir / "script.json").string(), "--trace", (dir / "trace.jsonl").string(), "--out",
                       (dir / "out").string()},
                      dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<std::string> sounds;
    std::vector<json> fx, states;
    double shotAt = -1, resultAt = -1;
    for (const json& e : run.trace) {
        const std::string ev = e["ev"];
        if (ev == "sound") sounds.push_back(e["op"].get<std::string>() + " " + e.value("id", e.value("type", "")));
        if (ev == "sound" && e["op"] == "play" && e["id"] == "Result1") resultAt = e["t"];
        if (ev == "fx") fx.push_back(e);
        if (ev == "state") states.push_back(e);
        if (ev == "screenshot") shotAt = e["t"];
    }
    const std::vector<std::string> start = {"stop Game1BGM", "stop Game2BGM", "stop Game3BGM",
                                            "play Result1",  "play Result2",  "play Result3"};
    EXPECT_NE(std::search(sounds.begin(), sounds.end(), start.begin(), start.end()), sounds.end())
        << ::testing::PrintToString(sounds);

    ASSERT_EQ(fx.size(), 30u);
    for (std::size_t k = 0; k < fx.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(fx[k]["name"], "RESULT");
        const float x = fx[k]["pos"][0], y = fx[k]["pos"][1], z = fx[k]["pos"][2];
        EXPECT_GE(x, -5.0f);
        EXPECT_LE(x, 5.0f);
        EXPECT_GE(y, 2.0f);
        EXPECT_LE(y, 4.0f);
        EXPECT_EQ(z, 0.0f);
        // A tenth of a second apart, each within a frame of its time.
        EXPECT_NEAR(fx[k]["t"].get<double>() - resultAt, 0.1 * static_cast<double>(k), 1.0 / 60 + 1e-3);
    }

    // Package, game, lock on; at the end the lock off and the shape game's step back.
    struct State {
        std::string package;
        int game;
        bool lock, video;
    };
    const std::vector<State> expected = {{"orvel", 3, false, false}, {"orvel", 0, false, false}, {"orvel", 0, true, false},
                                         {"orvel", 0, false, false}, {"orvel", 3, false, false}};
    ASSERT_EQ(states.size(), expected.size()) << ::testing::PrintToString(states);
    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(states[i]["package"], expected[i].package);
        EXPECT_EQ(states[i]["game"], expected[i].game);
        EXPECT_EQ(states[i]["lock"], expected[i].lock);
        EXPECT_EQ(states[i]["video"], expected[i].video);
    }
    // The picture was taken while the celebration ran (its pixels: celebration_view_test).
    EXPECT_GT(shotAt, states[2]["t"].get<double>());
    EXPECT_LT(shotAt, states[3]["t"].get<double>());
    EXPECT_GT(fs::file_size(dir / "out" / "celebration.png"), 10000u);
    fs::remove_all(dir);
}

}  // namespace
