// The game's screen capture: a texture filled from the screen at the end of a frame, the way
// the drawing game takes its picture.
#include "platform/graphics/screen.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/component.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/flow/sequence.h"
#include "platform/graphics/texture.h"
#include "support/render_fixture.h"

namespace {
using namespace render_fixture;

class Host : public Component {};

// Waits for the end of the frame, then reads the whole screen into a new RGB texture.
Sequence Co_Capture(std::shared_ptr<Texture2D>* out) {
    co_await Wait::EndOfFrame{};
    auto tex = std::make_shared<Texture2D>(Screen::Width(), Screen::Height(), TextureFormat::RGB24);
    tex->ReadPixels({0, 0, Screen::Width(), Screen::Height()}, 0, 0);
    tex->Apply();
    *out = tex;
}

// 640 x 360 pixels, three canvas units a pixel: the box covers pixels [0, 33) x [0, 33).
class ScreenCaptureTest : public CameraReset {
protected:
    void SetUp() override {
        previous_ = Screen::SetReader([this] { return renderer.ReadFrame(scene); });
        box = &MakeBox(MakeCanvas(scene), "Box", {-910, -490, 0}, {100, 100}, kRed);
        host = &scene.CreateRoot("Host").AddComponent<Host>();
    }
    void TearDown() override {
        Screen::SetReader(std::move(previous_));
        CameraReset::TearDown();
    }
    Color& BoxColour() { return box->GetComponent<Image>()->color; }

    LogCapture log;
    Renderer renderer{Headless(640, 360)};
    Scene scene;
    GameObject* box = nullptr;
    Host* host = nullptr;

private:
    Screen::Reader previous_;
};

TEST_F(ScreenCaptureTest, AtTheEndOfAFrameTheCaptureHoldsThatFrameDrawnForIt) {
    ASSERT_TRUE(renderer.Ok()) << renderer.Error();
    EXPECT_EQ(Screen::Width(), 640);
    EXPECT_EQ(Screen::Height(), 360);
    // The frames run without drawing, as headless frames do; each capture draws its own.
    for (const Color colour : {kGreen, kBlue}) {
        SCOPED_TRACE(Show(colour));
        scene.Step(1.0f / 60);
        BoxColour() = colour;
        std::shared_ptr<Texture2D> shot;
        host->StartSequence(Co_Capture(&shot));
        EXPECT_FALSE(shot) << "not before the end of the frame";
        scene.Step(1.0f / 60);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->Format(), TextureFormat::RGB24);
        EXPECT_EQ(shot->Width(), 640);
        EXPECT_TRUE(Near(shot->GetPixel(5, 5), colour)) << Show(shot->GetPixel(5, 5));
        EXPECT_TRUE(Near(shot->GetPixel(5, 300), kBlack));
        EXPECT_TRUE(Near(shot->GetPixel(100, 5), kBlack));
    }
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(ScreenCaptureTest, ReadPixelsCopiesARegionToAPlaceAndLeavesOutWhatFallsOutside) {
    const Color untouched{0.25f, 0.5f, 0.75f, 0.5f};
    const struct {
        const char* name;
        PixelRect source;
        int destX, destY;
        PixelRect written;  // in the 50 x 50 texture
    } cases[] = {
        {"inside both", {0, 0, 20, 20}, 10, 5, {10, 5, 20, 20}},
        {"source partly below and left of the screen", {-5, -5, 10, 10}, 0, 0, {5, 5, 5, 5}},
        {"destination partly past the texture", {0, 0, 20, 20}, 45, 40, {45, 40, 5, 10}},
        {"destination wholly outside", {0, 0, 20, 20}, 60, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D tex(50, 50, TextureFormat::RGBAHalf);
        tex.Fill(untouched);
        tex.Apply();
        tex.ReadPixels(c.source, c.destX, c.destY);
        tex.Apply();
        if (!c.written.Empty()) {
            const PixelRect d = tex.AppliedDirty();
            EXPECT_EQ(d.x, c.written.x);
            EXPECT_EQ(d.y, c.written.y);
            EXPECT_EQ(d.w, c.written.w);
            EXPECT_EQ(d.h, c.written.h);
        }
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                const bool inside = x >= c.written.x && x < c.written.x + c.written.w && y >= c.written.y &&
                                    y < c.written.y + c.written.h;
                const Color got = tex.GetPixel(x, y);
                // Every copied pixel lies inside the red box, and the screen has no alpha.
                if (inside) ASSERT_TRUE(Near(got, kRed) && got.a == 1) << x << "," << y << " " << Show(got);
                else ASSERT_EQ(got, untouched) << x << "," << y;
            }
    }
}

TEST_F(ScreenCaptureTest, WithoutAScreenTheTextureStaysAsItWasAndTheLogSaysWhy) {
    Screen::SetReader(nullptr);
    Texture2D tex(8, 8, TextureFormat::RGB24);
    tex.Fill(kGreen);
    tex.ReadPixels({0, 0, 8, 8}, 0, 0);
    EXPECT_TRUE(Near(tex.GetPixel(3, 3), kGreen));
    EXPECT_TRUE(log.HasError("cannot read the screen"));
    EXPECT_FALSE(Screen::Capture());
}
}  // namespace
