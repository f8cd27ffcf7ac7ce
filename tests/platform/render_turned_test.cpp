// Turned sprites drawn by the renderer's own span loop: where a square turned by 45 degrees lies
// on the screen, its colour inside, the background outside, and a half-clear one blended.
#include <gtest/gtest.h>

#include "platform/graphics/sprite_renderer.h"
#include "platform/graphics/resources.h"
#include "support/render_fixture.h"

namespace {
using namespace render_fixture;

TEST_F(CameraReset, ASquareTurnedByAnEighthIsADiamondOfItsColour) {
    AssetsScope assets;
    assets.dir.Write("BG/red.svg", SolidSvg(100, 100, "#ff0000"));
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    MakeBox(canvas, "Sky", {0, 0, 0}, {1920, 1080}, kBlue);
    GameObject& world = scene.CreateRoot("World");
    // 100 sprite pixels are one world unit: each square is a unit wide, its half-diagonal 0.707.
    const struct {
        const char* name;
        float x, alpha;
    } squares[] = {{"Solid", 0, 1}, {"HalfClear", 5, 0.5f}};
    for (const auto& s : squares) {
        GameObject& o = world.CreateChild(s.name);
        o.SetLocalPosition({s.x, 0, 0});
        o.SetLocalEuler({0, 0, 45});
        SpriteRenderer& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = Resources::LoadImage("BG/red");
        sr.color = {1, 1, 1, s.alpha};
    }
    Renderer renderer(Headless(1920, 1080));
    ASSERT_TRUE(renderer.Ok());
    renderer.Draw(scene);
    const auto shot = renderer.ReadScreen();
    const struct {
        float x, y;
        Color expected;
        const char* what;
    } probes[] = {
        {0, 0, kRed, "the centre"},
        {0.6f, 0, kRed, "towards the right tip"},
        {0, -0.6f, kRed, "towards the bottom tip"},
        {0.3f, 0.3f, kRed, "half-way to a side"},
        {0.45f, 0.45f, kBlue, "where the upright square's corner would be"},
        {0.8f, 0, kBlue, "past the right tip"},
        {0, 0.8f, kBlue, "past the top tip"},
        {5, 0, Color{0.5f, 0, 0.5f, 1}, "the half-clear square over the sky"},
        {5.45f, 0.45f, kBlue, "beside the half-clear square"},
    };
    for (const auto& p : probes) {
        const Color c = AtWorld(*shot, p.x, p.y);
        EXPECT_TRUE(Near(c, p.expected, 4.0f / 255.0f)) << p.what << ": " << Show(c);
    }
}

}  // namespace
