#include "platform/input/box_collider.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"

namespace {
TEST(BoxColliderTest, HoldsPointsInItsOwnTurnedAndScaledBox) {
    Scene scene;
    GameObject& parent = scene.CreateRoot("Parent");
    parent.SetLocalPosition({2, 1, 0});
    parent.SetLocalScale({2, 2, 1});
    GameObject& o = parent.CreateChild("Box");
    o.SetLocalEuler({0, 0, 90});
    auto& box = o.AddComponent<BoxCollider2D>();
    box.size = {2, 1};
    box.offset = {1, 0};
    // In the world: the box's local x runs up and is doubled; local (0..2, -0.5..0.5)
    // covers world x in [1, 3] and y in [1, 5].
    const struct {
        Vec3 world;
        bool inside;
    } cases[] = {
        {{2, 3, 0}, true},   {{1.05f, 4.9f, 0}, true}, {{2, 1.1f, 7}, true},  // z does not matter
        {{2, 0.9f, 0}, false}, {{3.1f, 3, 0}, false},   {{4, 1.8f, 0}, false},  // unturned it would hold this
    };
    for (const auto& c : cases) EXPECT_EQ(box.Contains(c.world), c.inside) << c.world.x << "," << c.world.y;

    o.SetActive(false);
    EXPECT_FALSE(box.Contains({2, 3, 0}));
    o.SetActive(true);
    o.SetLocalScale({0, 1, 1});
    EXPECT_FALSE(box.Contains({2, 1, 0}));
}

class OverlapPointTest : public ::testing::Test {
protected:
    BoxCollider2D& Box(GameObject& parent, const char* name, Vec2 at) {
        GameObject& o = parent.CreateChild(name);
        o.SetLocalPosition({at.x, at.y, 0});
        auto& box = o.AddComponent<BoxCollider2D>();
        box.size = {2, 2};
        return box;
    }
    std::string Hit(Vec2 world) const {
        const BoxCollider2D* c = Physics2D::OverlapPoint(scene, world);
        return c ? c->gameObject().Name() : "none";
    }
    Scene scene;
};

TEST_F(OverlapPointTest, PicksTheTopmostDrawnEnabledCollider) {
    GameObject& a = scene.CreateRoot("A");
    GameObject& b = scene.CreateRoot("B");
    // Sorting order decides, whatever the hierarchy order.
    Box(a, "High", {0, 0}).gameObject().AddComponent<SpriteRenderer>().sortingOrder = 5;
    Box(b, "Low", {0, 0}).gameObject().AddComponent<SpriteRenderer>().sortingOrder = -1;
    Box(b, "Plain", {0.5f, 0});  // draws nothing: order 0
    // Equal orders: the later one in hierarchy order is drawn above.
    Box(a, "First", {10, 0});
    Box(b, "Second", {10, 0});
    Box(a, "Spine", {20, 0}).gameObject().AddComponent<SkeletonAnimation>().sortingOrder = 3;
    Box(b, "Sprite", {20, 0}).gameObject().AddComponent<SpriteRenderer>().sortingOrder = 2;
    // Switched off, or on a hidden object: not there.
    Box(a, "Under", {30, 0});
    Box(b, "Disabled", {30, 0}).enabled = false;
    Box(b, "Hidden", {30.2f, 0}).gameObject().SetActive(false);
    GameObject& gone = scene.CreateRoot("Gone");
    Box(gone, "InHiddenRoot", {40, 0});
    gone.SetActive(false);

    const struct {
        Vec2 at;
        const char* expected;
    } cases[] = {
        {{0, 0}, "High"},    {{1.2f, 0}, "Plain"}, {{-0.9f, 0.9f}, "High"}, {{10, 0}, "Second"},
        {{20, 0}, "Spine"},  {{30, 0}, "Under"},  {{40, 0}, "none"},       {{5, 5}, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hit(c.at), c.expected) << c.at.x << "," << c.at.y;
}
}  // namespace
