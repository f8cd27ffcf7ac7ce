// The drawing game as the child meets it: the real program, headless, from the lobby into the
// drawing game for tuvak, the sun painted green and red until the camera comes up, the camera,
// the popup, OK — a PNG in the album showing the painting over the line drawing — the
// celebration and the selection again; then a second picture left with cancel, nothing saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/vec.h"
#include "platform/graphics/sprite.h"
#include "platform/graphics/texture.h"
#include "support/game_binary.h"

namespace {

using nlohmann::json;

// The painter's canvas (1280 x 880) lies with its lower-left corner at screen (330, 50) on a
// 1920 x 1080 screen; the sun's disc has its centre at (970, 490) and a radius of 240.
json Strokes(int fromY, int toY) {
    json steps = json::array();
    for (int y = fromY; y <= toY; y += 40)
        steps.push_back({{"drag", {{"from", {{"screen", {720, y}}}}, {"to", {{"screen", {1220, y}}}}, {"seconds", 0.3}}}});
    return steps;
}

json Script() {
    json s = json::array();
    const auto add = [&](json step) { s.push_back(std::move(step)); };
    const auto addAll = [&](const json& steps) {
        for (const json& step : steps) s.push_back(step);
    };
    add({{"waitfor", {{"ev", "show"}, {"path", "Canvas/Intro"}}}, {"timeout", 20}});
    add({{"wait", 1.5}});
    add({{"tap", {{"button", "OnClickStart"}}}});
    add({{"wait", 1.0}});
    add({{"tap", {{"button", "OnClickPackage"}, {"arg", 0}}}});
    add({{"wait", 2.5}});
    add({{"tap", {{"button", "OnClickGameSelect"}, {"arg", 2}}}});
    add({{"wait", 1.0}});
    add({{"screenshot", "selection.png"}});
    add({{"tap", {{"button", "OnClickSelectPicture"}, {"arg", 1}}}});
    add({{"wait", 0.5}});
    add({{"tap", {{"object", "Canvas/DrawManager/InGame/Pens/Pen_green"}}}});
    addAll(Strokes(330, 490));
    add({{"tap", {{"object", "Canvas/DrawManager/InGame/Pens/Pen_red"}}}});
    addAll(Strokes(530, 650));
    add({{"wait", 0.3}});  // the camera button is up: a tap on a hidden button fails the run
    add({{"screenshot", "painted.png"}});
    add({{"tap", {{"button", "OnClickCameraBtn"}}}});
    add({{"waitfor", {{"ev", "show"}, {"path", "OverlayCanvas/ScreenShotPopup"}}}, {"timeout", 3}});
    add({{"wait", 0.6}});
    add({{"screenshot", "popup.png"}});
    add({{"tap", {{"button", "OnClickScreenShotOkBtn"}}}});
    add({{"waitfor", {{"ev", "sound"}, {"id", "Result1"}}}, {"timeout", 2}});
    add({{"wait", 1.0}});
    add({{"screenshot", "celebration.png"}});
    add({{"waitfor", {{"ev", "show"}, {"path", "Canvas/DrawManager/SelectPicture"}}}, {"timeout", 10}});
    add({{"wait", 0.5}});
    add({{"screenshot", "selection_again.png"}});
    // The second picture: cancel saves nothing.
    add({{"tap", {{"button", "OnClickSelectPicture"}, {"arg", 2}}}});
    add({{"wait", 0.5}});
    addAll(Strokes(290, 690));
    add({{"wait", 0.3}});  // the camera button is up: a tap on a hidden button fails the run
    add({{"tap", {{"button", "OnClickCameraBtn"}}}});
    add({{"waitfor", {{"ev", "show"}, {"path", "OverlayCanvas/ScreenShotPopup"}}}, {"timeout", 3}});
    add({{"wait", 0.6}});
    add({{"tap", {{"button", "OnClickScreenShotCancelBtn"}}}});
    add({{"waitfor", {{"ev", "show"}, {"path", "Canvas/DrawManager/SelectPicture"}}}, {"timeout", 10}});
    add({{"wait", 0.5}});
    return s;
}

// The PNG's pixels, read the way the game reads a picture ((0, 0) lower left).
std::shared_ptr<Texture2D> ReadPng(const std::filesystem::path& file, Vec2 size) {
    auto data = std::make_shared<SpriteData>();
    data->name = file.filename().string();
    data->size = size;
    data->file = file;
    return Sprite(data).ToTexture();
}

void ExpectColour(const Texture2D& tex, int x, int y, Color want, const char* what) {
    const Color got = tex.GetPixel(x, y);
    EXPECT_NEAR(got.r, want.r, 0.04f) << what;
    EXPECT_NEAR(got.g, want.g, 0.04f) << what;
    EXPECT_NEAR(got.b, want.b, 0.04f) << what;
}

TEST(DrawScriptedRun, TuvakPaintsTheSunSavesItAndCancelsTheNext) {
    const auto dir = support::FreshDir("draw_run");
    const support::Run run = support::Script(Script(), dir, {"--network", "off", "--seed", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(run.trace.empty());
    EXPECT_TRUE(run.trace.back()["ok"].get<bool>());
    for (const json& e : run.trace) {
        if (e["ev"] == "log") {
            EXPECT_NE(e["level"], "error") << e["text"];
        }
    }

    // One save, from the OK; the cancel saved nothing.
    const std::vector<json> saves = support::Events(run.trace, "save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["album"], "Wobblebus");
    EXPECT_TRUE(saves[0]["ok"].get<bool>());
    const std::filesystem::path png = saves[0]["path"].get<std::string>();
    EXPECT_EQ(png.parent_path(), dir / "Wobblebus");
    EXPECT_EQ(png.filename().string(), saves[0]["file"].get<std::string>());
    ASSERT_TRUE(std::filesystem::exists(png));
    std::size_t albumFiles = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir / "Wobblebus")) ++albumFiles;
    EXPECT_EQ(albumFiles, 1u);

    // Both endings celebrate and come back to the selection with its music.
    EXPECT_EQ(support::Times(run.trace, {{"ev", "sound"}, {"id", "Result1"}}).size(), 2u);
    const auto shots = support::Times(run.trace, {{"ev", "show"}, {"path", "OverlayCanvas/ScreenShotPopup"}});
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_GE(support::Times(run.trace, {{"ev", "sound"}, {"op", "bgm"}, {"id", "SelectBGM"}}).size(), 3u);
    EXPECT_EQ(support::Times(run.trace, {{"ev", "sound"}, {"id", "Draw_Camera"}}).size(), 2u);

    // The saved picture: the whole screen, the painting under the sun's outline, no pens.
    const auto tex = ReadPng(png, {1920, 1080});
    ASSERT_TRUE(tex);
    ASSERT_EQ(tex->Width(), 1920);
    ASSERT_EQ(tex->Height(), 1080);
    const Color green{63 / 255.0f, 196 / 255.0f, 58 / 255.0f, 1}, red{1, 59 / 255.0f, 59 / 255.0f, 1};
    const Color ink{0x3d / 255.0f, 0x35 / 255.0f, 0x53 / 255.0f, 1}, white{1, 1, 1, 1};
    ExpectColour(*tex, 970, 340, green, "green strokes across the lower half of the sun");
    ExpectColour(*tex, 1100, 370, green, "green, right of the sun's middle");
    ExpectColour(*tex, 970, 610, red, "red strokes across the upper half");
    ExpectColour(*tex, 1210, 490, ink, "the sun's outline over the green paint, at the disc's right");
    ExpectColour(*tex, 970, 730, ink, "the sun's outline at the top of the disc");
    ExpectColour(*tex, 1300, 900, white, "unpainted canvas above the sun, right");
    ExpectColour(*tex, 450, 150, white, "unpainted canvas, lower left");
    // Where the pens stand the capture shows the background: the pens were hidden.
    const Color penArea = tex->GetPixel(170 + 40, 540 + 250 - 110 * 4);
    EXPECT_FALSE(std::abs(penArea.r - green.r) < 0.04f && std::abs(penArea.g - green.g) < 0.04f &&
                 std::abs(penArea.b - green.b) < 0.04f)
        << "the green pen is in the capture";

    for (const char* shot : {"selection", "painted", "popup", "celebration", "selection_again"})
        EXPECT_GT(std::filesystem::file_size(dir / (std::string(shot) + ".png")), 10000u) << shot;
}

TEST(DrawScriptedRun, APictureTheGalleryCannotTakeFailsTheRunThoughTheGameGoesOn) {
    const auto dir = support::FreshDir("draw_run_lost");
    // A file where the album folder should be: the save cannot make its folder.
    { std::ofstream(dir / "Wobblebus") << "not a folder"; }
    const support::Run run = support::Script(Script(), dir, {"--network", "off", "--seed", "5"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("wobblebus: 1 picture could not be saved to the gallery"), std::string::npos) << run.output;
    const std::vector<json> saves = support::Events(run.trace, "save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(saves[0]["ok"].get<bool>());
    // The child still had the celebration and the selection after it; the script ran to its end.
    EXPECT_EQ(support::Times(run.trace, {{"ev", "sound"}, {"id", "Result1"}}).size(), 2u);
    ASSERT_FALSE(run.trace.empty());
    EXPECT_TRUE(run.trace.back()["ok"].get<bool>());
    EXPECT_EQ(support::ReadFile(dir / "Wobblebus"), "not a folder");
}

}  // namespace
