/*
 * Renders a small three-part puppet from a skeleton file and probes single points of the frame to
 * see which part is on top there. The fixture writes the part images and the skeleton file, then
 * loads the skeleton that each test attaches to its objects. Every part has its own colour (red
 * body, green arm, blue hat), so one pixel tells both where a part landed and what it covers.
 * Probe points are worked out in bone pixels and turned into world units, at 0.01 units a pixel
 * before the object's scale.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/graphics/resources.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/graphics/texture.h"
#include "support/render_fixture.h"

namespace {
using namespace render_fixture;

// A body (40 x 20, standing on its pivot) with an arm at its right edge drawn over it and a hat
// drawn under it.
constexpr const char* kPuppet = R"({
  "bones": [
    {"name": "body", "sprite": "Parts/body", "order": 1},
    {"name": "arm", "parent": "body", "sprite": "Parts/arm", "x": 20, "y": 10, "order": 2},
    {"name": "hat", "parent": "body", "sprite": "Parts/hat", "x": 0, "y": 20, "order": 0}
  ],
  "animations": {"hop": {"duration": 1, "bones": {"body": [{"t": 0, "y": 0}, {"t": 1, "y": 100}],
                                                  "hat": [{"t": 0, "alpha": 0.5}]}}}
})";

class SkeletonRenderTest : public CameraReset {
protected:
    void SetUp() override {
        const auto& d = assets.dir;
        WritePartsAtlas(d);
        // The files must be in place before the skeleton is loaded by name below.
        d.Write("skeletons/Puppet.json", kPuppet);
        std::string error;
        puppet = SkeletonDataRef::FromSceneName("Puppet", error);
        ASSERT_TRUE(puppet) << error;
    }
    // Returns the new component so that a test can go on to set its colour, order or animation.
    SkeletonAnimation& Add(GameObject& o) {
        SkeletonAnimation& sk = o.AddComponent<SkeletonAnimation>();
        sk.skeleton = puppet;
        return sk;
    }
    LogCapture log;
    AssetsScope assets;
    SkeletonDataRef puppet;
};

TEST_F(SkeletonRenderTest, BonesDrawAtTheirPlacesInWorldAndCanvasUnits) {
    Renderer r(Headless(1920, 1080));
    Scene scene;
    // On a world object a bone pixel is 0.01 world units; scaled by 3 here.
    GameObject& world = scene.CreateRoot("World").CreateChild("Puppet");
    world.SetLocalPosition({-4, -2, 0});
    world.SetLocalScale({3, 3, 1});
    Add(world);
    // On a canvas object a bone pixel is a canvas unit.
    GameObject& ui = MakeCanvas(scene).CreateChild("Puppet");
    ui.rect = UIRect{{100, 100}, {0.5f, 0.5f}};
    ui.SetLocalPosition({400, 200, 0});
    ui.SetLocalScale({2, 2, 1});
    Add(ui);
    r.Draw(scene);
    const auto shot = r.ReadScreen();

    // The unit is 0.01 times the object's scale: 0.01 * 3 = 0.03 and 0.01 * 2 = 0.02. The canvas
    // position (400, 200) is (4, 2) in world units.
    const struct {
        Vec2 origin;
        float unit;  // world units per bone pixel
        const char* why;
    } places[] = {{{-4, -2}, 0.03f, "world"}, {{4, 2}, 0.02f, "canvas"}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.why);
        // Turns a point in bone pixels into a world point: (20, 35) on the world puppet is (-4 +
        // 0.6, -2 + 1.05) = (-3.4, -0.95).
        auto at = [&](float bx, float by) { return AtWorld(*shot, p.origin.x + bx * p.unit, p.origin.y + by * p.unit); };
        EXPECT_TRUE(Near(at(0, 5), kRed)) << "the body stands on its pivot: " << Show(at(0, 5));
        EXPECT_TRUE(Near(at(-18, 2), kRed));
        EXPECT_TRUE(Near(at(0, -3), kBlack));
        EXPECT_TRUE(Near(at(20, 35), kGreen)) << "the arm sits at (20, 10) on the body";
        // (18, 15) is inside the body too, which spans x -20 to 20 and y 0 to 20, so green here
        // proves the order.
        EXPECT_TRUE(Near(at(18, 15), kGreen)) << "drawn over the body (higher order)";
        EXPECT_TRUE(Near(at(0, 15), kRed)) << "the hat is drawn under the body";
        // Above the body's top edge at 20, where the hat is no longer covered.
        EXPECT_TRUE(Near(at(0, 27), kBlue));
    }
}

TEST_F(SkeletonRenderTest, TheAnimationMovesTheDrawingAndKeyAlphaTints) {
    Renderer r(Headless(1920, 1080));
    Scene scene;
    GameObject& o = scene.CreateRoot("World").CreateChild("Puppet");
    SkeletonAnimation& sk = Add(o);
    sk.color = {1, 1, 1, 1};
    sk.SetAnimation(0, "hop", false);
    // Half of the one-second hop from 0 to 100, which is 0.5 world units at scale 1.
    scene.StepSeconds(0.5f, 0.25f);  // the body is 50 px up
    r.Draw(scene);
    auto shot = r.ReadScreen();
    EXPECT_TRUE(Near(AtWorld(*shot, 0, 0.55f), kRed));
    // This point was inside the body at rest, so black shows that the body has left it.
    EXPECT_TRUE(Near(AtWorld(*shot, 0, 0.05f), kBlack));
    // The raised body ends at 0.7. The hat is its child and rises with it, and blue at half alpha
    // over black gives 0.5.
    EXPECT_TRUE(Near(AtWorld(*shot, 0, 0.77f), {0, 0, 0.5f, 1}, 0.02f)) << "hat at alpha 0.5: " << Show(AtWorld(*shot, 0, 0.77f));

    sk.color = {0, 1, 1, 0.5f};  // the component's colour tints every part
    // Drawn again without stepping the scene, so the pose is the same and only the colour has
    // changed.
    r.Draw(scene);
    shot = r.ReadScreen();
    EXPECT_TRUE(Near(AtWorld(*shot, 0, 0.55f), kBlack, 0.02f)) << "red body tinted cyan: " << Show(AtWorld(*shot, 0, 0.55f));
    // The arm's point (20, 35) raised by 50 is (0.2, 0.85). Its green passes the cyan tint
    // unchanged and alpha 0.5 over black halves it.
    EXPECT_TRUE(Near(AtWorld(*shot, 0.2f, 0.85f), {0, 0.5f, 0, 1}, 0.02f)) << Show(AtWorld(*shot, 0.2f, 0.85f));
}

TEST_F(SkeletonRenderTest, WorldSkeletonsSortWithSpriteRenderersByOrder) {
    assets.dir.Write("BG/white.svg", SolidSvg(60, 60, "#ffffff"));
    Renderer r(Headless(1920, 1080));
    Scene scene;
    // Hierarchy order is the reverse of the sorting order, which must win.
    GameObject& world = scene.CreateRoot("World");
    Add(world.CreateChild("Top")).sortingOrder = 3;  // body over [-0.2, 0.2] x [0, 0.2]
    GameObject& card = world.CreateChild("Card");
    card.SetLocalPosition({0, 0.1f, 0});  // [-0.3, 0.3] x [-0.2, 0.4]
    SpriteRenderer& sr = card.AddComponent<SpriteRenderer>();
    sr.sprite = Resources::LoadImage("BG/white");
    sr.sortingOrder = 2;
    GameObject& bottom = world.CreateChild("Bottom");
    bottom.SetLocalPosition({0.45f, 0, 0});  // body over [0.25, 0.65] x [0, 0.2]
    Add(bottom).sortingOrder = 1;
    r.Draw(scene);
    const auto shot = r.ReadScreen();
    EXPECT_TRUE(Near(AtWorld(*shot, 0, 0.05f), kRed)) << "order 3 over the card";
    // x = 0.27 is inside both the card, which ends at 0.3, and the bottom body, which starts at
    // 0.25.
    EXPECT_TRUE(Near(AtWorld(*shot, 0.27f, 0.05f), kWhite)) << "the card over order 1";
    // Beyond the card's edge the bottom body does show, so at 0.27 it was covered and not missing.
    EXPECT_TRUE(Near(AtWorld(*shot, 0.5f, 0.05f), kRed));
}

}  // namespace
