/*
 * Starts a ping-pong local-space tween only when the scene gave a mover; taps are counted and
 * logged either way.
 */
#include "app/demo_controller.h"

#include <string>

#include "platform/scene/game_object.h"
#include "platform/base/log.h"
#include "platform/tween/tween.h"

void DemoController::Start() {
    if (mover) Tween::MoveTo(*mover, target, time, {.ease = Ease::OutCirc, .pingPong = true, .space = Space::Local});
}

void DemoController::OnTap() {
    ++taps_;
    Log::Info("demo button tapped " + std::to_string(taps_));
}
