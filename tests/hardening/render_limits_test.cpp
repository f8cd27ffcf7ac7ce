// Rectangles far larger than the screen, sheared, flipped, or with coordinates that are not
// positions at all: drawn as far as they cover the screen, never a crash inside SDL or a
// surface larger than the screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "guard.h"
#include "platform/graphics/image.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_quad.h"
#include "platform/render/screen_check.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/resources.h"
#include "platform/graphics/sprite_renderer.h"
#include "support/game_binary.h"
#include "platform/scene/scene.h"
#include "support/render_fixture.h"

namespace {
using namespace render_fixture;

constexpr int kW = 320, kH = 240, kTexels = 400;

// A software renderer on a surface of its own, as the headless game draws.
class QuadLimits : public ::testing::Test {
protected:
    void SetUp() override {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(surface);
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        ASSERT_TRUE(renderer) << SDL_GetError();
        // Left half red, right half blue: shows where the texture's halves land.
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> split(
            SDL_CreateRGBSurfaceWithFormat(0, kTexels, 4, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
        for (int y = 0; y < split->h; ++y)
            for (int x = 0; x < kTexels; ++x)
                static_cast<Uint32*>(split->pixels)[y * split->pitch / 4 + x] = x < kTexels / 2 ? 0xffff0000 : 0xff0000ff;
        texture.reset(SDL_CreateTextureFromSurface(renderer.get(), split.get()));
        ASSERT_TRUE(texture);
    }
    void Clear() {
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer.get());
    }
    Uint32 At(int x, int y) const {
        return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xffffff;
    }
    // The corners of a w x h rectangle centred at (cx, cy), turned by `degrees` and sheared
    // by `shear` (x grows with y), in pixels.
    static Quad::Corners Rect(float cx, float cy, float w, float h, float degrees = 0, float shear = 0) {
        const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
        auto at = [&](float x, float y) {
            x += shear * y;
            return SDL_FPoint{cx + c * x - s * y, cy + s * x + c * y};
        };
        // Local y up is screen y down here; the corners' names follow the screen.
        return {at(-w / 2, h / 2), at(w / 2, h / 2), at(-w / 2, -h / 2), at(w / 2, -h / 2)};
    }
    static Quad::Corners Mirrored(Quad::Corners c) {
        std::swap(c.bottomLeft, c.bottomRight);
        std::swap(c.topLeft, c.topRight);
        return c;
    }

    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{nullptr, SDL_FreeSurface};
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer{nullptr, SDL_DestroyRenderer};
    std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture{nullptr, SDL_DestroyTexture};
};

TEST_F(QuadLimits, AHugeRectangleCoversTheScreenInAnyPose) {
    // 35 times the screen and more: plain, turned, sheared and mirrored, filled and textured.
    const struct Case {
        const char* what;
        Quad::Corners corners;
    } cases[] = {
        {"upright", Rect(160, 120, 35 * kW, 35 * kH)},
        {"turned", Rect(160, 120, 35 * kW, 35 * kH, 30)},
        {"half turn", Rect(160, 120, 35 * kW, 35 * kH, 180)},
        {"sheared", Rect(160, 120, 35 * kW, 35 * kH, 10, 0.7f)},
        {"mirrored", Mirrored(Rect(160, 120, 35 * kW, 35 * kH))},
        {"a million pixels", Rect(160, 120, 1e6f, 1e6f, 45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        Quad::DrawFilled(renderer.get(), c.corners, SDL_Color{0, 255, 0, 255});
        for (const auto& [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}, {kW / 2, kH / 2}})
            EXPECT_EQ(At(x, y), 0x00ff00u) << x << ", " << y;
    }
    EXPECT_LT(hardening::PeakMegabytes(), 400) << "no surface the size of the rectangle";
}

TEST_F(QuadLimits, ACutRectangleKeepsItsTextureInPlace) {
    // 4,000 pixels wide (ten for each texel) with its middle at x = 100: red left of it, blue
    // right of it; mirrored, the other way round.
    const struct Case {
        const char* what;
        Quad::Corners corners;
        Uint32 left, right;
    } cases[] = {
        {"upright", Rect(100, 120, 4000, 4000), 0xff0000, 0x0000ff},
        {"turned a little", Rect(100, 120, 4000, 4000, 0.5f), 0xff0000, 0x0000ff},
        {"mirrored", Mirrored(Rect(100, 120, 4000, 4000)), 0x0000ff, 0xff0000},
        {"mirrored and turned", Mirrored(Rect(100, 120, 4000, 4000, -0.5f)), 0x0000ff, 0xff0000},
        {"upside down", Rect(100, 120, 4000, 4000, 180), 0x0000ff, 0xff0000},
        {"sheared", Rect(100, 120, 4000, 4000, 0, 0.01f), 0xff0000, 0x0000ff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        Quad::DrawTexture(renderer.get(), texture.get(), c.corners, SDL_Color{255, 255, 255, 255});
        EXPECT_EQ(At(60, 120), c.left);
        EXPECT_EQ(At(140, 120), c.right);
        EXPECT_EQ(At(5, 5), c.left);
        EXPECT_EQ(At(kW - 5, kH - 5), c.right);
    }
}

TEST_F(QuadLimits, ATurnedCopyPartlyOffTheScreenIsCutAtItsTexels) {
    // 400 x 40 pixels, a texel each way and ten down, turned 90 degrees about (100, 120): it
    // runs from y = -80 (red) to y = 320 (blue), 40 wide; the halves meet at y = 120.
    Clear();
    Quad::DrawTexture(renderer.get(), texture.get(), Rect(100, 120, 400, 40, 90), SDL_Color{255, 255, 255, 255});
    EXPECT_EQ(At(100, 2), 0xff0000u);
    EXPECT_EQ(At(100, 117), 0xff0000u);
    EXPECT_EQ(At(100, 123), 0x0000ffu);
    EXPECT_EQ(At(100, kH - 2), 0x0000ffu);
    EXPECT_EQ(At(82, 60), 0xff0000u) << "inside the left edge";
    EXPECT_EQ(At(78, 60), 0u) << "outside the left edge";
    EXPECT_EQ(At(118, 180), 0x0000ffu);
    EXPECT_EQ(At(122, 180), 0u);
}

TEST_F(QuadLimits, APartlyVisibleTurnedSquareShowsOnlyItsOwnPart) {
    // A square turned 45 degrees with its centre on the screen's left edge: a diamond whose
    // right tip is 100 pixels in.
    const float side = 100 * std::sqrt(2.0f);
    Clear();
    Quad::DrawFilled(renderer.get(), Rect(0, 120, side, side, 45), SDL_Color{255, 255, 0, 255});
    EXPECT_EQ(At(2, 120), 0xffff00u);
    EXPECT_EQ(At(95, 120), 0xffff00u) << "near the tip";
    EXPECT_EQ(At(105, 120), 0u) << "beyond the tip";
    EXPECT_EQ(At(50, 120 - 45), 0xffff00u) << "inside the upper edge";
    EXPECT_EQ(At(50, 120 - 55), 0u) << "outside the upper edge";
    EXPECT_EQ(At(2, 5), 0u);
}

TEST_F(QuadLimits, CornersThatAreNoPositionDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct Case {
        const char* what;
        Quad::Corners corners;
    } cases[] = {
        {"not a number", {{nan, 0}, {kW, 0}, {0, kH}, {kW, kH}}},
        {"infinite", {{0, kH}, {inf, kH}, {0, 0}, {inf, 0}}},
        {"3e9 pixels", Rect(160, 120, 3e9f, 3e9f)},
        {"3e9 pixels, turned", Rect(160, 120, 3e9f, 3e9f, 20)},
        {"1e30 away", Rect(1e30f, 120, 10, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        EXPECT_TRUE(Quad::OffScreen(c.corners, kW, kH));
        Quad::DrawFilled(renderer.get(), c.corners, SDL_Color{0, 255, 0, 255});
        Quad::DrawTexture(renderer.get(), texture.get(), c.corners, SDL_Color{255, 255, 255, 255});
        EXPECT_EQ(At(kW / 2, kH / 2), 0u);
        EXPECT_EQ(At(0, 0), 0u);
    }
}

// The whole renderer, with the canvas itself scaled as a bad scene file may scale it.
TEST(RenderLimits, ACanvasScaledFarBeyondTheScreenDrawsWithinTheScreensMemory) {
    LogCapture log;
    const struct Case {
        float scale;
        bool drawn;  // the red box still covers the screen's middle
    } cases[] = {{10, true}, {30, true}, {-1, true}, {-30, true}, {3e9f, false}, {std::nanf(""), false}};
    Renderer r(Headless(640, 360));
    ASSERT_TRUE(r.Ok()) << r.Error();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale));
        Scene scene;
        GameObject& canvas = MakeCanvas(scene);
        GameObject& box = MakeBox(canvas, "Box", {0, 0, 0}, {3840, 2160}, kRed);
        box.SetLocalScale({c.scale, c.scale, 1});
        box.SetLocalEuler({0, 0, 7});
        r.Draw(scene);
        const auto shot = r.ReadScreen();
        EXPECT_EQ(Near(shot->GetPixel(320, 180), kRed), c.drawn) << Show(shot->GetPixel(320, 180));
        if (c.drawn) {
            EXPECT_TRUE(Near(shot->GetPixel(2, 2), kRed)) << Show(shot->GetPixel(2, 2));
        }
    }
    EXPECT_LT(hardening::PeakMegabytes(), 400);
}

// The scene checker names what is drawn far beyond the screen; the shipped scene has nothing so.
TEST(RenderLimits, TheSceneCheckerWarnsAboutScalesFarBeyondTheScreen) {
    LogCapture log;
    AssetsScope assets;
    WritePartsAtlas(assets.dir);
    assets.dir.Write("skeletons/Giant.json", R"({"bones": [{"name": "body", "sprite": "Parts/body", "sx": 500, "sy": 2}], "animations": {}})");
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    MakeBox(canvas, "Backdrop", {0, 0, 0}, {1920, 1080}, kWhite).SetLocalScale({9, 9, 1});  // 9 screens: big, but allowed
    MakeBox(canvas, "Huge", {0, 0, 0}, {1920, 1080}, kRed).SetLocalScale({30, 30, 1});
    MakeBox(canvas, "Broken", {0, 0, 0}, {100, 100}, kRed).SetLocalScale({std::nanf(""), 1, 1});
    GameObject& world = scene.CreateRoot("World");
    GameObject& sprite = world.CreateChild("Sprite");
    assets.dir.Write("BG/dot.svg", SolidSvg(20, 20, "#00ff00"));
    sprite.AddComponent<SpriteRenderer>().sprite = Resources::LoadImage("BG/dot");  // 20 x 20 pixels
    sprite.SetLocalScale({1500, 1, 1});                                             // 30,000 pixels wide
    std::string error;
    world.CreateChild("Giant").AddComponent<SkeletonAnimation>().skeleton = SkeletonDataRef::FromSceneName("Giant", error);
    ASSERT_TRUE(error.empty()) << error;

    const std::vector<std::string> warnings = ScreenCheck::FarBeyondTheScreen(scene);
    std::string all;
    for (const auto& w : warnings) all += w + "\n";
    ASSERT_EQ(warnings.size(), 4u) << all;
    EXPECT_NE(all.find("warning: Canvas/Huge: its image is drawn 30 times the screen's size (scale 0.3, 0.3)"), std::string::npos) << all;
    EXPECT_NE(all.find("warning: Canvas/Broken: its image has no place on the screen"), std::string::npos) << all;
    EXPECT_NE(all.find("warning: World/Sprite: its sprite is drawn 15.6 times the screen's size"), std::string::npos) << all;
    EXPECT_NE(all.find("warning: World/Giant: its skeleton is drawn 10.4 times"), std::string::npos) << all;  // 20,000 pixels wide
    EXPECT_EQ(all.find("Backdrop"), std::string::npos) << all;
}

TEST(RenderLimits, TheShippedSceneIsDrawnWithinTheScreen) {
    const auto dir = support::FreshDir("check-scene-scales");
    const support::Run run = support::Game({"--check-scene"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;
}

}  // namespace
