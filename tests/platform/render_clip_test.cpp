// A clipping rectangle (a scroll list's window): its children show, and take taps, only inside it,
// and a clip inside a clip leaves only what both allow.
#include <gtest/gtest.h>

#include "platform/graphics/image.h"
#include "platform/input/scroll_list.h"
#include "platform/input/ui_hit.h"
#include "platform/render/renderer.h"
#include "platform/scene/camera.h"
#include "platform/scene/scene.h"
#include "platform/graphics/texture.h"
#include "support/render_fixture.h"

namespace {
using namespace render_fixture;

class RenderClipTest : public CameraReset {
protected:
    // A 400 x 200 window at the origin holding a red strip 1600 wide; beside the window a green
    // box that no clip touches.
    void SetUp() override {
        GameObject& canvas = MakeCanvas(scene);
        window = &canvas.CreateChild("Window");
        window->rect = UIRect{{400, 200}, {0.5f, 0.5f}, true};
        strip = &MakeBox(*window, "Strip", {0, 0, 0}, {1600, 100}, kRed);
        MakeBox(canvas, "Beside", {0, 300, 0}, {1600, 100}, kGreen);
    }
    Scene scene;
    GameObject* window = nullptr;
    GameObject* strip = nullptr;
};

TEST_F(RenderClipTest, ChildrenShowAndTakeTapsOnlyInsideTheWindow) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, {2400, 1080}, {1440, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Renderer r(Headless(w, h));
        ASSERT_TRUE(r.Ok()) << r.Error();
        r.Draw(scene);
        const auto shot = r.ReadScreen();
        // World units: the window spans x in [-2, 2]; the strip runs on to +-8.
        EXPECT_TRUE(Near(AtWorld(*shot, 0, 0), kRed));
        EXPECT_TRUE(Near(AtWorld(*shot, 1.9f, 0), kRed));
        EXPECT_TRUE(Near(AtWorld(*shot, 2.2f, 0), kBlack)) << Show(AtWorld(*shot, 2.2f, 0));
        EXPECT_TRUE(Near(AtWorld(*shot, -6, 0), kBlack)) << Show(AtWorld(*shot, -6, 0));
        EXPECT_TRUE(Near(AtWorld(*shot, 6, 3), kGreen)) << "unclipped art beside the window";

        const auto hitAt = [&](float x, float y) { return RaycastUI(scene, Camera::Main().WorldToScreen({x, y, 0})); };
        EXPECT_EQ(hitAt(1.9f, 0), strip);
        EXPECT_EQ(hitAt(2.2f, 0), nullptr);
        EXPECT_EQ(hitAt(-6, 0), nullptr);
    }
}

TEST_F(RenderClipTest, AClipInsideAClipKeepsTheirOverlap) {
    GameObject& inner = window->CreateChild("Inner");
    inner.SetLocalPosition({150, 0, 0});
    inner.rect = UIRect{{400, 200}, {0.5f, 0.5f}, true};  // x in [-0.5, 3.5]: only [-0.5, 2] is left
    MakeBox(inner, "Blue", {0, 0, 0}, {1600, 60}, kBlue);
    strip->SetActive(false);
    Renderer r(Headless(1920, 1080));
    ASSERT_TRUE(r.Ok()) << r.Error();
    r.Draw(scene);
    const auto shot = r.ReadScreen();
    EXPECT_TRUE(Near(AtWorld(*shot, 1.9f, 0), kBlue));
    EXPECT_TRUE(Near(AtWorld(*shot, -0.3f, 0), kBlue));
    EXPECT_TRUE(Near(AtWorld(*shot, -0.8f, 0), kBlack)) << "outside the inner clip";
    EXPECT_TRUE(Near(AtWorld(*shot, 2.5f, 0), kBlack)) << "outside the outer clip";
}

TEST_F(RenderClipTest, AScrollListClipsToItsWindow) {
    window->rect->clipsChildren = false;
    window->AddComponent<ScrollList>();
    Renderer r(Headless(1920, 1080));
    ASSERT_TRUE(r.Ok()) << r.Error();
    r.Draw(scene);
    EXPECT_TRUE(Near(AtWorld(*r.ReadScreen(), 4, 0), kBlack));
}
}  // namespace
