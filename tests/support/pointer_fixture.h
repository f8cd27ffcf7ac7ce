#pragma once
// The engine's frame with its input step, on the reference screen where a screen pixel is a
// canvas unit + (960, 540), for the pointer, button and scroll list tests.
#include <gtest/gtest.h>

#include <vector>

#include "support/engine_scene.h"
#include "platform/scene/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/input/input.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"

// Records the argument of every call of its operation "Hit", which buttons are bound to.
class HitCounter : public Component {
public:
    std::vector<int> hits;
    void Hit(int n) { hits.push_back(n); }
    template <class V>
    void Reflect(V& v) {
        v.Operation("Hit", &HitCounter::Hit);
    }
};

// One frame of the engine with its input step: input, updates, timers, end of frame.
inline void InputFrame(Scene& scene, float dt) {
    scene.BeginFrame(dt, dt);
    Input::Dispatch(scene);
    scene.RunUpdate();
    scene.RunTimers();
    scene.RunEndOfFrame();
    scene.EndFrame();
}

class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterComponent<HitCounter>("HitCounter");
        Camera::Main().SetScreenSize(1920, 1080);
        Input::Reset();
    }
    void TearDown() override { Input::Reset(); }

    static Vec2 Screen(Vec2 canvasAt) { return {canvasAt.x + 960, canvasAt.y + 540}; }
    // A root object carrying a HitCounter, for bindings to point at.
    HitCounter& MakeCounter() { return scene.CreateRoot("Target").AddComponent<HitCounter>(); }

    void Frame() { InputFrame(scene, kDt); }
    void Hold(Vec2 canvasAt) {
        Input::FeedPointer(Screen(canvasAt), true);
        Frame();
    }
    void Release(Vec2 canvasAt) {
        Input::FeedPointer(Screen(canvasAt), false);
        Frame();
    }

    static constexpr float kDt = 1.0f / 60.0f;
    Scene scene;
};
