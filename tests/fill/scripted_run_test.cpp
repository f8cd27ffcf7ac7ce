// The fill game as a child meets it: the real program, headless, into tuvak's flower, pens
// tapped one after the other, wrong ones too, through the celebration to the pictures again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_binary.h"

namespace {

using nlohmann::json;

// Four pens tapped in turn, quickly: within four taps the right one comes, whichever it is.
json PenTaps(int parts) {
    json steps = json::array();
    for (int tap = 0; tap < 4 * parts; ++tap) {
        steps.push_back({{"tap", {{"object", "FillManager.Pens[" + std::to_string(tap % 4) + "]"}}}});
        steps.push_back({{"wait", 0.15}});
        if (tap < 2) steps.push_back({{"screenshot", "tap_" + std::to_string(tap) + ".png"}});
    }
    return steps;
}

std::vector<double> Times(const std::vector<json>& trace, const json& pattern) {
    std::vector<double> out;
    for (const json& e : trace) {
        bool match = true;
        for (const auto& [k, v] : pattern.items()) match = match && e.contains(k) && e[k] == v;
        if (match) out.push_back(e["t"].get<double>());
    }
    return out;
}

TEST(FillScriptedRun, TuvakColoursTheFlowerAndComesBackToThePictures) {
    json script = json::parse(R"([
      {"waitfor": {"ev": "show", "path": "Canvas/Intro"}, "timeout": 20},
      {"wait": 1.5},
      {"tap": {"button": "OnClickStart"}},
      {"wait": 1.0},
      {"tap": {"button": "OnClickPackage", "arg": 0}},
      {"waitfor": {"ev": "sound", "op": "bgm", "id": "SelectBGM"}, "timeout": 10},
      {"wait": 0.5},
      {"tap": {"button": "OnClickGameSelect", "arg": 1}},
      {"wait": 1.0},
      {"screenshot": "pictures.png"},
      {"tap": {"button": "OnClickSelectPicture", "arg": 1}},
      {"wait": 1.4},
      {"screenshot": "egg_open.png"},
      {"wait": 4.4},
      {"screenshot": "sample.png"},
      {"waitfor": {"ev": "show", "path": "Canvas/FillManager/InGame/Pens"}, "timeout": 10},
      {"wait": 0.25},
      {"screenshot": "blinking.png"}
    ])");
    for (const json& step : PenTaps(5)) script.push_back(step);
    for (const json& step : json::parse(R"([
      {"wait": 0.1},
      {"screenshot": "finished.png"},
      {"waitfor": {"ev": "sound", "id": "Result1"}, "timeout": 10},
      {"wait": 1.0},
      {"screenshot": "celebration.png"},
      {"waitfor": {"ev": "sound", "op": "bgm", "id": "SelectBGM"}, "timeout": 10},
      {"wait": 0.5},
      {"screenshot": "pictures_again.png"}
    ])"))
        script.push_back(step);

    const auto dir = support::FreshDir("fill_run");
    const auto run = support::Script(script, dir, {"--network", "off", "--seed", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const json& e : support::Events(run.trace, "log")) EXPECT_NE(e["level"], "error") << e["text"];

    // Five parts coloured one by one, wrong pens along the way, then the closing and the
    // celebration.
    const auto correct = Times(run.trace, {{"ev", "sound"}, {"id", "Correct"}});
    ASSERT_EQ(correct.size(), 5u);
    EXPECT_FALSE(Times(run.trace, {{"ev", "sound"}, {"id", "Wrong"}}).empty());
    const auto result = Times(run.trace, {{"ev", "sound"}, {"id", "Fill_Result"}});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_NEAR(result[0], correct.back() + 1.0, 0.02);
    const auto celebration = Times(run.trace, {{"ev", "sound"}, {"id", "Result1"}});
    ASSERT_EQ(celebration.size(), 1u);
    EXPECT_NEAR(celebration[0], correct.back() + 4.2, 0.02);
    const auto egg = Times(run.trace, {{"ev", "anim"}, {"path", "Canvas/FillManager/InGame/Stage/Egg"}, {"name", "tuvak_start"}});
    ASSERT_EQ(egg.size(), 1u);
    // The pictures again afterwards, with the selection music.
    const auto again = Times(run.trace, {{"ev", "show"}, {"path", "Canvas/FillManager/SelectPicture"}});
    ASSERT_FALSE(again.empty());
    EXPECT_GT(again.back(), celebration[0]);
    const auto ends = support::Events(run.trace, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["game"], 1);
    EXPECT_EQ(ends[0]["lock"], false);

    // One of the first two taps was wrong, and its screenshot shows the marker.
    const auto wrongShown = [&](const json& e) {
        return e["ev"] == "show" && e["path"].get<std::string>().ends_with("/Wrong");
    };
    EXPECT_TRUE(std::any_of(run.trace.begin(), run.trace.end(), wrongShown));
    for (const char* shot : {"pictures", "egg_open", "sample", "blinking", "tap_0", "tap_1", "finished", "celebration", "pictures_again"})
        EXPECT_GT(std::filesystem::file_size(dir / (std::string(shot) + ".png")), 10000u) << shot;
}

}  // namespace
