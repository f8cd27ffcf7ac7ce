// Scene edits that leave a game nobody can play: `--check-scene` names each, and a run of the game
// logs the same line as an error once the scene is loaded. Values outside their field's meaning
// never load: the check and the run both name the field and stop.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/game_binary.h"

namespace {

namespace fs = std::filesystem;

// Runs the game binary over damaged copies of the shipped assets and looks for the line that names
// the damage. Each table row becomes one test: the assets are copied, one piece of text in one
// file is swapped, and the copy goes through `--check-scene` and then through a short scripted
// run. Both must report the same text, so a row holds one expected line for the two. Rows the
// loader refuses are judged by exit code and output; the others must also appear as an error event
// in the run's trace.
const fs::path kAssets = fs::path(WOBBLEBUS_SOURCE_DIR) / "assets";

// `from` has to match the shipped file byte for byte, line breaks and indentation included. Its
// first occurrence is the one swapped, so it needs enough context to single out the object meant.
struct Edit {
    // Also the source of the test's name, which keeps just letters and digits, so two rows must
    // differ in those.
    const char* what;
    const char* file;  // under the assets folder
    const char* from;  // text of the shipped file, replaced once
    const char* to;
    const char* line;  // a part of the line that names it
    // Picks the expected exit code and where the line is sought. A StartBtn width of -440 lies
    // outside 0 to 1e+06 and is refused; a width of 0 is inside, loads, and is reported as a
    // button that cannot be tapped.
    bool refusedByLoader = false;  // the value is outside its field's range: the scene does not load
};

const Edit kEdits[] = {
    {"a canvas scaled to 0", "scene.json", R"({"name": "Canvas", "scale": 0.01,)", R"({"name": "Canvas", "scale": 0,)",
     "Canvas: scale 0, 0: a canvas scaled to nothing shows none of its screens"},
    {"the start button with a negative size", "scene/intro.json", R"("name": "StartBtn", "position": [0, -820, 0], "rect": {"size": [440, 190]})",
     R"("name": "StartBtn", "position": [0, -820, 0], "rect": {"size": [-440, 190]})",
     "scene/intro.json: Canvas/Intro/StartBtn: rect: -440 is outside 0 to 1e+06", true},
    {"the start button with no size", "scene/intro.json", R"("name": "StartBtn", "position": [0, -820, 0], "rect": {"size": [440, 190]})",
     R"("name": "StartBtn", "position": [0, -820, 0], "rect": {"size": [0, 190]})",
     "Canvas/Intro/StartBtn: Button: rect size 0 x 190: the start button cannot be tapped"},
    {"the start button far off the screen", "scene/intro.json", R"("name": "StartBtn", "position": [0, -820, 0])",
     R"("name": "StartBtn", "position": [40000, -820, 0])", "Canvas/Intro/StartBtn: Button: position: the start button stands off the screen, at (40000, -820)"},
    {"a second game manager", "scene.json", R"({"include": "scene/managers.json"},)",
     R"({"include": "scene/managers.json"}, @a copy of managers.json named SpareManager@,)",
     "SpareManager: GameManager: a second GameManager (the first is on GameManager)"},
    {"the games list naming one game three times", "scene/managers.json",
     R"("Gamebases": ["Canvas/ChangeManager", "Canvas/FillManager", "Canvas/DrawManager"])",
     R"("Gamebases": ["Canvas/FillManager", "Canvas/FillManager", "Canvas/FillManager"])",
     "GameManager: GameManager.Gamebases[2]: names the game of Gamebases[0] (Canvas/FillManager) again"},
    {"an empty painter list", "scene/draw.json",
     R"("m_ArrPainter": [
        {
         "m_Painter": "Canvas/DrawManager/InGame/PainterManager/Painter",
         "m_ClearImage": null,
         "m_ClearPer": 0.35
        }
       ])",
     R"("m_ArrPainter": [])", "SamplePainterManager.m_ArrPainter: empty: nothing is measured, so the camera can never come"},
    {"a clear share above 1", "scene/draw.json", R"("m_ClearPer": 0.35)", R"("m_ClearPer": 1.35)",
     "SamplePainterManager.m_ArrPainter[0].m_ClearPer: 1.35 is outside 0 to 1", true},
    {"a text where the operation takes a number", "scene/lobby.json", R"("operation": "MainLobby.OnClickPackage",
            "arg": 0)",
     R"("operation": "MainLobby.OnClickPackage",
            "arg": "tuvak")",
     ": Button: onClick: MainLobby.OnClickPackage on Canvas/MainLobby cannot take the text \"tuvak\""},
    {"an opening that lasts 1e38 s", "skeletons/Opening.json", R"("animation": {"duration": 3,)", R"("animation": {"duration": 1e38,)",
     "skeletons/Opening.json): animation \"animation\": duration: expected a number from 0 to 3600 seconds", true},
    {"an opening that lasts 1000 s", "skeletons/Opening.json", R"("animation": {"duration": 3,)", R"("animation": {"duration": 1000,)",
     "animation \"animation\" lasts 1000 s (at most 600): what waits for its end never goes on"},
};

// GoogleTest finds this through the argument's type; without it a failing row would be printed as
// the raw bytes of the struct.
void PrintTo(const Edit& e, std::ostream* os) { *os << e.what; }

class SceneEditsCheck : public ::testing::TestWithParam<Edit> {};

TEST_P(SceneEditsCheck, TheCheckNamesItAndTheGameLogsIt) {
    const Edit& e = GetParam();
    const fs::path dir = support::FreshDir(std::string("scene_edits_") + std::to_string(&e - kEdits));
    const fs::path assets = dir / "assets";
    fs::copy(kAssets, assets, fs::copy_options::recursive);
    std::string text = support::ReadFile(assets / e.file);
    const auto at = text.find(e.from);
    // A reworded asset file must stop the test here: with `npos` the replace below would throw
    // instead of saying which text is gone.
    ASSERT_NE(at, std::string::npos) << e.file << " no longer holds " << e.from;
    std::string to = e.to;
    const std::string copy = "@a copy of managers.json named SpareManager@";
    if (const auto mark = to.find(copy); mark != std::string::npos) {
        std::string manager = support::ReadFile(kAssets / "scene/managers.json");
        // 21 is the length of the text replaced: 8 characters for the key, colon and space, 13 for
        // the quoted value. The new name lets the expected line tell the copy from the first
        // manager.
        manager.replace(manager.find(R"("name": "GameManager")"), 21, R"("name": "SpareManager")");
        // The comma after the marker stays in `to`, so the pasted object becomes one more element
        // right after the include.
        to.replace(mark, copy.size(), manager);
    }
    text.replace(at, std::string(e.from).size(), to);
    { std::ofstream(assets / e.file, std::ios::binary | std::ios::trunc) << text; }

    // The stream above is a temporary that closes at the end of its statement, so the edited file
    // is complete before the game opens it.
    const support::Run check = support::Game({"--check-scene", "--assets", assets.string()}, dir);
    // 2 stands for a scene that did not load, 1 for one that loaded with findings; the untouched
    // scene below gives 0.
    EXPECT_EQ(check.exitCode, e.refusedByLoader ? 2 : 1) << check.output;
    EXPECT_NE(check.output.find(e.line), std::string::npos) << check.output;

    const support::Run run = support::Script(nlohmann::json::parse(R"([{"wait": 0.05}])"), dir, {"--assets", assets.string()});
    if (e.refusedByLoader) {
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.output.find(e.line), std::string::npos) << run.output;
        return;
    }
    bool logged = false;
    for (const nlohmann::json& ev : support::Events(run.trace, "log"))
        logged = logged || (ev.value("level", "") == "error" && ev.value("text", "").find(e.line) != std::string::npos);
    EXPECT_TRUE(logged) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Edits, SceneEditsCheck, ::testing::ValuesIn(kEdits), [](const auto& info) {
    std::string name;
    // GoogleTest rejects spaces and points in a parameter name, so "a canvas scaled to 0" becomes
    // "acanvasscaledto0". The cast matters because `isalnum` is undefined for negative values.
    for (const char ch : std::string(info.param.what))
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
});

// As shipped, none of them: the check passes and a run logs no such line.
TEST(SceneEditsCheckShipped, TheShippedSceneHasNone) {
    const fs::path dir = support::FreshDir("scene_edits_shipped");
    const support::Run check = support::Game({"--check-scene", "--assets", kAssets.string()}, dir);
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("scene ok"), std::string::npos) << check.output;
}

}  // namespace
