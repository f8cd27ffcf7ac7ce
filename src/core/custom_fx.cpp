/*
 * Resets its object's scale to 1 on start, then destroys the object after `time` seconds.
 */
#include "core/custom_fx.h"

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

void CustomFX::Start() {
    gameObject().SetLocalScale({1, 1, 1});
    StartSequence(Co_Remove(time));
}

Sequence CustomFX::Co_Remove(float seconds) {
    co_await Wait::Seconds{seconds};
    scene().Destroy(gameObject());
}
