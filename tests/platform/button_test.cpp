#include "platform/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/scene.h"

namespace {
constexpr float kDt = 1.0f / 60.0f;

class ButtonTestCounter : public Component {
public:
    std::vector<int> hits;
    void Hit(int n) { hits.push_back(n); }
    template <class V>
    void Reflect(V& v) {
        v.Operation("Hit", &ButtonTestCounter::Hit);
    }
};

// A 200 x 100 button at the canvas centre; screen pixels are canvas units + (960, 540).
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterComponent<ButtonTestCounter>("ButtonTestCounter");
        Camera::Main().SetScreenSize(1920, 1080);
        Input::Reset();
        counter = &scene.CreateRoot("Target").AddComponent<ButtonTestCounter>();
        GameObject& canvas = scene.CreateRoot("Canvas");
        canvas.SetLocalScale({0.01f, 0.01f, 1});
        GameObject& b = canvas.CreateChild("Button");
        b.rect = UIRect{{200, 100}, {0.5f, 0.5f}};
        b.AddComponent<Image>();
        button = &b.AddComponent<Button>();
        button->onClick = Binding{&counter->gameObject(), "ButtonTestCounter.Hit", BindArg{7}};
    }
    void TearDown() override { Input::Reset(); }

    void Frame() {
        scene.BeginFrame(kDt, kDt);
        Input::Dispatch(scene);
        scene.RunUpdate();
        scene.RunTimers();
        scene.RunEndOfFrame();
        scene.EndFrame();
    }
    // Pressed at the first point, held through the rest, released at the last.
    void Gesture(const std::vector<Vec2>& canvasPoints) {
        for (std::size_t i = 0; i < canvasPoints.size(); ++i) {
            const Vec2 p = canvasPoints[i];
            Input::FeedPointer({p.x + 960, p.y + 540}, i + 1 < canvasPoints.size());
            Frame();
        }
    }

    Scene scene;
    ButtonTestCounter* counter = nullptr;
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
        ASSERT_EQ(counter->hits.size(), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(counter->hits[0], 7);  // the bound argument
        }
    }
}
}  // namespace
