// `wobblebus --check-scene` on copies of the game's assets: it passes as shipped and fails, naming
// the sound, when the catalogue lacks one that the game plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "support/game_binary.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The shipped assets are only read; every edit goes to a copy in the test's own folder.
const fs::path kAssets = fs::path(WOBBLEBUS_SOURCE_DIR) / "assets";

// Returns a reference into the catalogue, so edits through it change the caller's copy. at()
// throws if the layout differs, which is clearer than silently creating an empty entry.
json& AudioList(json& catalogue) { return catalogue.at("components").at(0).at("audioList"); }

void Erase(json& catalogue, const std::string& id) {
    json& list = AudioList(catalogue);
    const auto it = std::find_if(list.begin(), list.end(), [&](const json& e) { return e.at("ID") == id; });
    // Guards the erase, which is undefined at end(). An ID that is no longer in the catalogue
    // fails here and is not mistaken for a case about the check.
    ASSERT_NE(it, list.end()) << id;
    list.erase(it);
}

TEST(SceneCheck, FailsNamingEachSoundTheCatalogueLacks) {
    const fs::path dir = support::FreshDir("scene-check");
    const fs::path assets = dir / "assets";
    fs::copy(kAssets, assets, fs::copy_options::recursive);
    json original;
    std::ifstream(kAssets / "scene/audio.json") >> original;

    const struct {
        const char* what;
        std::function<void(json&)> edit;
        const char* missing;  // null: the check passes
    } cases[] = {
        {"as shipped", [](json&) {}, nullptr},
        {"a result sound", [](json& c) { Erase(c, "Result2"); }, "Result2"},
        {"a package's name", [](json& c) { Erase(c, "orvel_Select"); }, "orvel_Select"},
        {"a colour's praise", [](json& c) { Erase(c, "white_smile"); }, "white_smile"},
        {"a sound of a game not yet in the scene", [](json& c) { Erase(c, "Fill_Result"); }, "Fill_Result"},
        {"music spelled in another case",
         [](json& c) {
             // The entry stays but its ID differs in one letter's case. Names are matched exactly,
             // so the check must report SelectBGM, the spelling the game plays.
             for (json& e : AudioList(c))
                 if (e.at("ID") == "SelectBGM") e["ID"] = "selectBGM";
         },
         "SelectBGM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins again from the original each time, so exactly one sound is missing per case and
        // removals do not add up.
        json catalogue = original;
        c.edit(catalogue);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the game starts and reads it.
        std::ofstream(assets / "scene/audio.json") << catalogue.dump(1);
        const support::Run r = support::Game({"--check-scene", "--assets", assets.string()}, dir);
        if (!c.missing) {
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_NE(r.output.find("scene ok"), std::string::npos) << r.output;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.output;
        const std::string line = std::string("GameManager: GameManager.AudioObject: no sound \"") + c.missing + "\"\n";
        EXPECT_NE(r.output.find(line), std::string::npos) << r.output;
        // Nothing else is wrong with the copy.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    fs::remove_all(dir);
}

}  // namespace
