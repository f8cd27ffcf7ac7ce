#include "menus/button_scale.h"

#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"

void ButtonScale::OnPointerDown(const PointerEvent&) { OnClickButton(); }

void ButtonScale::OnClickButton() {
    const Vec3 grown{GROW_SCALE, GROW_SCALE, GROW_SCALE};
    // The second tween takes its start value after its delay, from where the first left off.
    Tween::ScaleTo(gameObject(), grown, STEP_SECONDS, {.ease = Ease::Linear, .space = Space::Local});
    Tween::ScaleTo(gameObject(), {1, 1, 1}, STEP_SECONDS, {.delay = STEP_SECONDS, .ease = Ease::OutBack, .space = Space::Local});
}
