#pragma once
// Press feedback for a UI button: it grows by a fifth and settles back with a small overshoot.
// It sits beside the object's Button, which makes the object take pointer events; every
// component of that object hears the press.
#include "platform/scene/component.h"

class ButtonScale : public Component {
public:
    static constexpr float GROW_SCALE = 1.2f;
    static constexpr float STEP_SECONDS = 0.2f;

    template <class V>
    void Reflect(V& v) {
        v.Operation("OnClickButton", &ButtonScale::OnClickButton);
    }

    void OnPointerDown(const PointerEvent& e) override;
    void OnClickButton();
};
