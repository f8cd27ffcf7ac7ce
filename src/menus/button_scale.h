#pragma once
// Press feedback for a UI button: it grows by a fifth and settles back with a small overshoot.
// It sits beside the object's Button, which makes the object take pointer events; every
// component of that object hears the press.
#include <vector>

#include "platform/scene/component.h"
#include "platform/tween/tween.h"

class ButtonScale : public Component {
public:
    static constexpr float GROW_SCALE = 1.2f;
    static constexpr float STEP_SECONDS = 0.2f;

    template <class V>
    void Reflect(V& v) {
        v.Operation("OnClickButton", &ButtonScale::OnClickButton);
    }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    // A hidden screen would freeze the feedback half-way and replay it when shown again.
    void OnDisable() override;
    void OnClickButton();

private:
    bool FeedbackRunning() const;
    void EndFeedback();
    // After the feedback of a press that did not click, the button does again what it did.
    void GiveBack();

    std::vector<Tween::Id> feedback_;
    std::vector<Tween::Recipe> takenOver_;  // the scale tweens the press interrupted
    double feedbackEnds_ = 0;              // game time
};
