/*
 * Loads or copies objects with a UI rectangle and checks its size, its pivot and the errors for a
 * malformed one. Scene files are written to a temporary folder and go through LoadScene, which
 * reports failure in its result. Canvas units become world units through the canvas's scale.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/engine_scene.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"

namespace {
// Wraps a comma-separated list of objects in the outer JSON a scene file has.
std::string SceneWith(const std::string& nodes) { return R"({"objects": [)" + nodes + "]}"; }

TEST(UIRectTest, TheSceneFileGivesSizeAndPivotAndOnlyUIObjectsHaveOne) {
    TempDir assets;
    assets.Write("scene.json", SceneWith(R"(
        {"name": "Canvas", "scale": 0.01, "children": [
            {"name": "Centred", "rect": {"size": [600, 200]}},
            {"name": "TopLeft", "position": [-800, 400, 0], "rect": {"size": [600, 200], "pivot": [0, 1]}}]},
        {"name": "World"})"));
    Scene scene;
    LogCapture log;
    const SceneLoadResult r = LoadScene(scene, assets.path(), "scene.json");
    // The list of errors may be empty, so front() is called only when it is not.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());

    const GameObject* centred = scene.Find("Canvas/Centred");
    ASSERT_TRUE(centred && centred->rect);
    ExpectNear(centred->rect->size, {600, 200});
    // The file gives no pivot for this one, so it gets the centre.
    ExpectNear(centred->rect->pivot, {0.5f, 0.5f});
    EXPECT_FALSE(scene.Find("World")->rect.has_value());
    EXPECT_FALSE(scene.Find("Canvas")->rect.has_value());

    // The size is in canvas units: the top-left pivoted rectangle spans 6 x 2 world units
    // down and to the right of its object.
    const GameObject* topLeft = scene.Find("Canvas/TopLeft");
    ASSERT_TRUE(topLeft && topLeft->rect);
    const UIRect& rect = *topLeft->rect;
    ExpectNear(rect.pivot, {0, 1});
    // The pivot is the fraction of the size lying left of and below the object. With (0, 1) and
    // 600 x 200 the lower left is (0, -200) locally, (-800, 200) on the canvas and (-8, 2) in the
    // world.
    const Vec3 lowerLeft = topLeft->TransformPoint({-rect.pivot.x * rect.size.x, -rect.pivot.y * rect.size.y, 0});
    const Vec3 upperRight = topLeft->TransformPoint({(1 - rect.pivot.x) * rect.size.x, (1 - rect.pivot.y) * rect.size.y, 0});
    ExpectNear(lowerLeft.xy(), {-8, 2});
    ExpectNear(upperRight.xy(), {-2, 4});
}

TEST(UIRectTest, ASpawnedCopyHasItsOwnRect) {
    Scene scene;
    GameObject& original = scene.CreateRoot("Box");
    original.rect = UIRect{{300, 50}, {1, 0}};
    GameObject& copy = scene.Instantiate(original);
    ASSERT_TRUE(copy.rect);
    ExpectNear(copy.rect->size, {300, 50});
    ExpectNear(copy.rect->pivot, {1, 0});
    // Changing the copy would alter the original too if they shared one rectangle.
    copy.rect->size = {10, 10};
    ExpectNear(original.rect->size, {300, 50});
}

TEST(UIRectTest, ABadRectFailsNamingTheObjectAndTheRect) {
    const struct {
        const char* rect;
        // Text the error must contain; for an unknown key that is the key itself.
        const char* detail;
    } cases[] = {
        {R"([600, 200])", "rect"},
        {R"({"size": "big"})", "rect"},
        {R"({"size": [600, 200], "pivot": [0.5]})", "rect"},
        {R"({"sise": [600, 200]})", "sise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect);
        TempDir assets;
        assets.Write("scene.json", SceneWith(R"({"name": "Canvas", "children": [{"name": "Panel", "rect": )" +
                                             std::string(c.rect) + "}]}"));
        Scene scene;
        LogCapture log;
        const SceneLoadResult r = LoadScene(scene, assets.path(), "scene.json");
        EXPECT_FALSE(r.ok);
        // One mistake gives one error. The assertion ends the test here otherwise, since front()
        // needs an entry.
        ASSERT_EQ(r.errors.size(), 1u);
        const std::string& e = r.errors.front();
        EXPECT_NE(e.find("scene.json"), std::string::npos) << e;
        EXPECT_NE(e.find("Canvas/Panel"), std::string::npos) << e;
        EXPECT_NE(e.find(c.detail), std::string::npos) << e;
    }
}
}  // namespace
