#pragma once
// The engine's demo scene: a sprite that sails back and forth, a button that says so in the log.
#include "platform/scene/component.h"
#include "platform/base/vec.h"

class GameObject;

class DemoController : public Component {
public:
    GameObject* mover = nullptr;
    Vec3 target{};
    float time = 1;

    template <class V>
    void Reflect(V& v) {
        v.Field("mover", mover);
        v.Field("target", target);
        v.Field("time", time, Range{0, 3600});
        v.Operation("OnTap", &DemoController::OnTap);
    }
    void Start() override;
    void OnTap();

private:
    int taps_ = 0;
};
