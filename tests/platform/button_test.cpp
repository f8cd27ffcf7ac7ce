/*
 * Drives a UI button with scripted pointer gestures and counts how often its bound handler runs.
 * The fixture builds one counter and one button on a canvas, and Gesture feeds one canvas point
 * per frame. The table test reuses that button for each gesture, so hits and interactable are set
 * afresh per case.
 */
#include "platform/input/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/graphics/image.h"
#include "platform/input/input.h"
#include "support/pointer_fixture.h"

namespace {
// A 200 x 100 button at the canvas centre.
class ButtonTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        counter = &MakeCounter();
        GameObject& b = MakeCanvas(scene).CreateChild("Button");
        // Centred on the canvas, the button spans x -100..100 and y -50..50, so {99, 49} is just
        // inside and {300, 0} well outside.
        b.rect = UIRect{{200, 100}, {0.5f, 0.5f}};
        b.AddComponent<Image>();
        button = &b.AddComponent<Button>();
        button->onClick = Binding{&counter->gameObject(), "HitCounter.Hit", BindArg{7}};
    }
    // Pressed at the first point, held through the rest, released at the last.
    void Gesture(const std::vector<Vec2>& canvasPoints) {
        for (std::size_t i = 0; i < canvasPoints.size(); ++i) {
            // The pointer is up only at the last point, so a tap lists its point twice: down in
            // one frame, up in the next.
            Input::FeedPointer(Screen(canvasPoints[i]), i + 1 < canvasPoints.size());
            Frame();
        }
    }

    HitCounter* counter = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, FiresOnlyOnAReleaseOverItselfAfterItsOwnPress) {
    const struct {
        const char* name;
        bool interactable;
        std::vector<Vec2> gesture;
        std::size_t clicks;
    } cases[] = {
        {"tap", true, {{0, 0}, {0, 0}}, 1},
        {"tap on the edge", true, {{99, 49}, {99, 49}}, 1},
        {"released elsewhere", true, {{0, 0}, {40, 0}, {300, 0}}, 0},
        {"out and back in", true, {{0, 0}, {300, 0}, {50, 20}, {50, 20}}, 1},
        {"pressed elsewhere", true, {{300, 0}, {0, 0}, {0, 0}}, 0},
        {"not interactable", false, {{0, 0}, {0, 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        counter->hits.clear();
        button->interactable = c.interactable;
        Gesture(c.gesture);
        // Fatal on purpose: with an empty list, hits[0] below would be out of range.
        ASSERT_EQ(counter->hits.size(), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(counter->hits[0], 7);  // the bound argument
        }
    }
}
}  // namespace
