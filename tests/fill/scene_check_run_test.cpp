// `wobblebus --check-scene` on a copy of the assets whose fill pictures break the rules the game
// relies on: it fails, naming each broken entry, and passes again once the copy is mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/game_binary.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json& Lists(json& data) { return data.at("components").at(0); }

TEST(FillSceneCheck, FailsNamingEveryPictureThatBreaksARule) {
    const fs::path dir = support::FreshDir("fill-scene-check");
    const fs::path assets = dir / "assets";
    fs::copy(support::Assets(), assets, fs::copy_options::recursive);
    json original;
    std::ifstream(support::Assets() / "scene/fill_data.json") >> original;
    ASSERT_TRUE(original.is_object());

    json broken = original;
    json& lists = Lists(broken);
    json& tuvakParts = lists["Tuvaklist"][1]["PartsColorData"];
    tuvakParts.erase(tuvakParts.begin() + 2, tuvakParts.end());
    lists["Orvellist"].erase(lists["Orvellist"].size() - 1);  // one thumbnail without a picture
    lists["Quindolist"][2]["ChangeCount"] = 0;
    lists["Sabrellist"][0]["PartsColorData"][1]["CorrectColor"] = "#123456";
    json& offered = lists["Fenniklist"][1]["PartsColorData"][0]["AnswerColors"];
    const json right = lists["Fenniklist"][1]["PartsColorData"][0]["CorrectColor"];
    offered = json::array({right, "#010203"});  // the right one among two, for four pens
    std::ofstream(assets / "scene/fill_data.json") << broken.dump(1);

    const support::Run r = support::Game({"--check-scene", "--assets", assets.string()}, dir);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::string self = "Canvas/FillManager: FillManager.Data.";
    for (const std::string& line : {
             self + "Tuvaklist[1]: PartsColorData has 2 entries, fewer than ChangeCount (5)",
             self + "Orvellist has 2 pictures for 3 thumbnails",
             self + "Quindolist[2]: ChangeCount 0 must be 1 to AllCount (7)",
             self + "Sabrellist[0].PartsColorData[1]: the right colour is not among the offered colours",
             self + "Fenniklist[1].PartsColorData[0]: 2 offered colours for 4 pens",
         })
        EXPECT_NE(r.output.find(line + "\n"), std::string::npos) << "missing: " << line << "\n" << r.output;
    // Nothing else is reported: the rest of the copy is sound.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 5) << r.output;

    std::ofstream(assets / "scene/fill_data.json") << original.dump(1);
    const support::Run mended = support::Game({"--check-scene", "--assets", assets.string()}, dir);
    EXPECT_EQ(mended.exitCode, 0) << mended.output;
    EXPECT_NE(mended.output.find("scene ok"), std::string::npos) << mended.output;
}

}  // namespace
