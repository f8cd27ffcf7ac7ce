// The painting saved on screens of other shapes than the game's: the photo is the game's own
// picture at the screen's resolution, with none of the black bars a 4:3 or 20:9 screen shows
// beside it.
#include <gtest/gtest.h>

#include <filesystem>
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

// Played in the 1920 x 1080 view, so the same steps paint at every size: the sun picture of
// tuvak, green strokes across the sun's disc until the camera comes, the camera and OK.
json Script() {
    json s = json::array();
    const auto add = [&](json step) { s.push_back(std::move(step)); };
    add({{"waitfor", {{"ev", "show"}, {"path", "Canvas/Intro"}}}, {"timeout", 20}});
    add({{"wait", 1.5}});
    add({{"tap", {{"button", "OnClickStart"}}}});
    add({{"wait", 1.0}});
    add({{"tap", {{"button", "OnClickPackage"}, {"arg", 0}}}});
    add({{"wait", 2.5}});
    add({{"tap", {{"button", "OnClickGameSelect"}, {"arg", 2}}}});
    add({{"wait", 1.0}});
    add({{"tap", {{"button", "OnClickSelectPicture"}, {"arg", 1}}}});
    add({{"wait", 0.5}});
    add({{"tap", {{"object", "Canvas/DrawManager/InGame/Pens/Pen_green"}}}});
    for (int y = 290; y <= 690; y += 40)
        add({{"drag", {{"from", {{"view", {720, y}}}}, {"to", {{"view", {1220, y}}}}, {"seconds", 0.3}}}});
    add({{"wait", 0.3}});
    add({{"tap", {{"button", "OnClickCameraBtn"}}}});
    add({{"waitfor", {{"ev", "show"}, {"path", "OverlayCanvas/ScreenShotPopup"}}}, {"timeout", 3}});
    add({{"wait", 0.6}});
    add({{"tap", {{"button", "OnClickScreenShotOkBtn"}}}});
    add({{"waitfor", {{"ev", "sound"}, {"id", "Result1"}}}, {"timeout", 2}});
    return s;
}

std::shared_ptr<Texture2D> ReadPng(const std::filesystem::path& file, Vec2 size) {
    auto data = std::make_shared<SpriteData>();
    data->name = file.filename().string();
    data->size = size;
    data->file = file;
    return Sprite(data).ToTexture();
}

struct Case {
    const char* name;
    int screenW, screenH;
    int pictureW, pictureH;  // the 16:9 picture the screen shows, fitted whole
};

class SavedPictureShape : public ::testing::TestWithParam<Case> {};

TEST_P(SavedPictureShape, ThePhotoIsTheGamesPictureWithoutBars) {
    const Case& c = GetParam();
    const auto dir = support::FreshDir(std::string("draw_shape_") + c.name);
    const std::string size = std::to_string(c.screenW) + "x" + std::to_string(c.screenH);
    const support::Run run = support::Script(Script(), dir, {"--network", "off", "--seed", "5", "--size", size});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<json> saves = support::Events(run.trace, "save");
    ASSERT_EQ(saves.size(), 1u);
    ASSERT_TRUE(saves[0]["ok"].get<bool>());
    const auto tex = ReadPng(saves[0]["path"].get<std::string>(), {static_cast<float>(c.pictureW), static_cast<float>(c.pictureH)});
    ASSERT_TRUE(tex);
    ASSERT_EQ(tex->Width(), c.pictureW);
    ASSERT_EQ(tex->Height(), c.pictureH);
    // Every pixel of the photo's four edges is the game's picture: none is the bars' black.
    int black = 0, samples = 0;
    const auto look = [&](int x, int y) {
        const Color p = tex->GetPixel(x, y);
        ++samples;
        black += p.r + p.g + p.b < 0.06f;
    };
    for (int x = 0; x < c.pictureW; ++x) {
        look(x, 0);
        look(x, c.pictureH - 1);
    }
    for (int y = 0; y < c.pictureH; ++y) {
        look(0, y);
        look(c.pictureW - 1, y);
    }
    EXPECT_EQ(black, 0) << black << " of " << samples << " edge pixels are black";
    // And the painting is where the view puts it: green across the sun's disc at the middle.
    const Color mid = tex->GetPixel(c.pictureW * 970 / 1920, c.pictureH * 400 / 1080);
    EXPECT_NEAR(mid.r, 63 / 255.0f, 0.05f);
    EXPECT_NEAR(mid.g, 196 / 255.0f, 0.05f);
    EXPECT_NEAR(mid.b, 58 / 255.0f, 0.05f);
}

const Case kCases[] = {
    {"FourToThree", 1024, 768, 1024, 576},
    {"SixteenToNine", 1280, 720, 1280, 720},
    {"TwentyToNine", 1280, 576, 1024, 576},
};

INSTANTIATE_TEST_SUITE_P(Screens, SavedPictureShape, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
