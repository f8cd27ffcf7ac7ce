/*
 * Holds the scene's tweens in one list, which Add extends and Advance steps by the clock's delta.
 * Begin fixes a tween's two ends once its delay is over, and Apply writes the values between them.
 */
#pragma once
// The scene's running tweens; Tween:: in tween.h is the way in.
#include <array>
#include <vector>

#include "platform/flow/frame_clock.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween.h"

class TweenSystem final : public SceneSystem {
public:
    using Property = TweenProperty;
    using Kind = TweenKind;

    explicit TweenSystem(const FrameClock& clock) : clock_(clock) {}
    Tween::Id Add(GameObject& obj, Property prop, Kind kind, std::array<float, 4> target, float time, TweenOptions o);
    void Stop(const GameObject& obj);
    void Stop(const GameObject& obj, Tween::Id id);
    std::vector<Tween::Recipe> Driving(const GameObject& obj, Property prop) const;
    bool IsTweening(const GameObject& obj) const;
    void Remove(const GameObject& obj);  // the object is going away
    void Forget(const GameObject& obj) override { Remove(obj); }
    void Advance() override;
    std::size_t Count() const { return tweens_.size(); }

private:
    struct Running {
        Tween::Id id;
        GameObject* obj;
        Ref<GameObject> alive;
        Property prop;
        Kind kind;
        // Advance swaps from and to on each ping-pong leg; target stays as asked for, which
        // Driving relies on.
        std::array<float, 4> from{}, to{}, target{};
        float time;
        TweenOptions opt;
        // Stands still while the object is inactive; below zero it is the time already owed to the
        // tween.
        float delayLeft;
        float elapsed = 0;
        bool started = false;
        bool done = false;
    };
    void Begin(Running& t);
    static void Apply(Running& t, float k);

    const FrameClock& clock_;
    std::vector<Running> tweens_;
    // Starts at 1, so Add does not hand out 0 as its first id.
    Tween::Id nextId_ = 1;
};
