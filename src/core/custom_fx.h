#pragma once
// On effect templates that remove themselves: the spawned copy lives `time` seconds.
#include "platform/scene/component.h"

class CustomFX : public Component {
public:
    float time = 1.0f;

    template <class V>
    void Reflect(V& v) {
        v.Field("time", time, Range{0, 3600});
    }

    void Start() override;

private:
    Sequence Co_Remove(float seconds);
};
