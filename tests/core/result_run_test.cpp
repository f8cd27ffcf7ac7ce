// The celebration in the real game: a headless scripted run opens the shape game, finishes it
// from the script and reads the trace and the screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

TEST(ResultRun, ScriptedCelebrationPlaysTheResultSoundsSpawnsThirtyEffectsAndUnlocks) {
    const fs::path dir = fs::temp_directory_path() / ("wobblebus-result-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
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
    const std::string command = std::string(WOBBLEBUS_BIN) + " --headless --seed 7 --network off --assets " +
                                WOBBLEBUS_SOURCE_DIR "/assets --script " + (dir / "script.json").string() +
                                " --trace " + (dir / "trace.jsonl").string() + " --out " + (dir / "out").string() +
                                " > " + (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<json> events;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));

    std::vector<std::string> played;
    std::vector<json> fx, states;
    for (const json& e : events) {
        const std::string ev = e["ev"];
        if (ev == "sound" && e["op"] == "play") played.push_back(e["id"]);
        if (ev == "fx") fx.push_back(e);
        if (ev == "state") states.push_back(e);
    }
    for (const char* id : {"Result1", "Result2", "Result3"})
        EXPECT_NE(std::find(played.begin(), played.end(), id), played.end()) << id;
    ASSERT_EQ(fx.size(), 30u);
    for (const json& e : fx) {
        EXPECT_EQ(e["name"], "RESULT");
        const float x = e["pos"][0], y = e["pos"][1];
        EXPECT_GE(x, -5.0f);
        EXPECT_LE(x, 5.0f);
        EXPECT_GE(y, 2.0f);
        EXPECT_LE(y, 4.0f);
    }
    // Package, game, lock on, then at the end the lock off and the shape game's step back.
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(states.front()["package"], "orvel");
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const json& s) { return s["game"] == 0; }));
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const json& s) { return s["lock"] == true; }));
    EXPECT_EQ(states.back()["lock"], false);
    EXPECT_EQ(states.back()["video"], false);
    EXPECT_GT(fs::file_size(dir / "out" / "celebration.png"), 10000u);
    fs::remove_all(dir);
}

}  // namespace
