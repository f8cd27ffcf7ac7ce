#pragma once
// The game's own scene, loaded from the assets folder and run headless frame by frame, with the
// trace and the log captured.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/base/trace.h"

class GameSceneTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;
    // The device language the scene loads in.
    virtual std::string Language() const { return "en"; }

    // One frame as the app runs it: input, then the scene's phases.
    void Frame();
    // Called after every frame, for a test that watches the game as it runs.
    virtual void AfterFrame() {}
    void Run(float seconds);
    void Tap(const GameObject& target);
    void Drag(Vec2 fromScreen, Vec2 toScreen, int frames);
    void BackKey();
    Vec2 ScreenOf(const GameObject& obj) const;

    GameObject& Obj(const std::string& path) const;
    template <class T>
    T& Comp(const std::string& path) const {
        T* c = Obj(path).GetComponent<T>();
        if (!c) throw std::runtime_error(path + " has no such component");
        return *c;
    }

    // Trace helpers.
    std::vector<TraceEvent> Since(std::size_t mark) const;
    bool HasSound(std::size_t mark, const std::string& op, const std::string& id) const;
    std::size_t Mark() const { return events.size(); }

    Scene scene;
    std::vector<TraceEvent> events;
    std::vector<std::string> logLines;
    std::vector<std::string> errors;

private:
    Trace::Writer oldWriter_;
};

std::string StringMember(const TraceEvent& e, const char* key);
