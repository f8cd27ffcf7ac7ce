#include "menus/button_scale.h"

#include <algorithm>

#include "platform/input/button.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace {
const Vec3 kRest{1, 1, 1};
}

void ButtonScale::OnPointerDown(const PointerEvent&) {
    // A second press during the feedback keeps what the first one interrupted.
    if (!FeedbackRunning()) takenOver_ = Tween::Driving(gameObject(), TweenProperty::Scale);
    OnClickButton();
}

void ButtonScale::OnPointerUp(const PointerEvent&) {
    if (takenOver_.empty()) return;
    // Decided once every component heard the release, so the button's verdict is in.
    const double now = scene().Clock().gameTime;
    Invoke([this] { GiveBack(); }, static_cast<float>(std::max(0.0, feedbackEnds_ - now)));
}

void ButtonScale::OnDisable() { EndFeedback(); }

void ButtonScale::OnClickButton() {
    EndFeedback();
    const Vec3 grown{GROW_SCALE, GROW_SCALE, GROW_SCALE};
    // The second tween takes its start value after its delay, from where the first left off.
    feedback_.push_back(Tween::ScaleTo(gameObject(), grown, STEP_SECONDS, {.ease = Ease::Linear, .space = Space::Local}));
    feedback_.push_back(Tween::ScaleTo(gameObject(), kRest, STEP_SECONDS,
                                       {.delay = STEP_SECONDS, .ease = Ease::OutBack, .space = Space::Local}));
    feedbackEnds_ = scene().Clock().gameTime + 2 * STEP_SECONDS;
}

bool ButtonScale::FeedbackRunning() const { return !feedback_.empty() && scene().Clock().gameTime < feedbackEnds_; }

void ButtonScale::EndFeedback() {
    const bool running = FeedbackRunning();
    for (const Tween::Id id : feedback_) Tween::Stop(gameObject(), id);
    feedback_.clear();
    if (running) gameObject().SetLocalScale(kRest);
}

void ButtonScale::GiveBack() {
    std::vector<Tween::Recipe> recipes;
    recipes.swap(takenOver_);
    const Button* button = gameObject().GetComponent<Button>();
    if (button && button->Clicked()) return;
    EndFeedback();
    if (!Tween::Driving(gameObject(), TweenProperty::Scale).empty()) return;  // something newer drives it
    for (const auto& r : recipes) Tween::Start(gameObject(), r);
}
