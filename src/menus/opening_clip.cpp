/*
 * Plays one animation at the start and invokes onFinished after its length, using a timer and not
 * a signal from the skeleton.
 */
#include "menus/opening_clip.h"

#include "platform/scene/game_object.h"
#include "platform/base/log.h"
#include "platform/anim/skeleton_animation.h"

void OpeningClip::Start() {
    float duration = 0;
    if (auto* clip = gameObject().GetComponent<SkeletonAnimation>()) {
        clip->SetAnimation(0, animation, false);
        duration = clip->Duration(animation);
    } else {
        // Without a clip the game must still move on to the notice screen.
        Log::Error("OpeningClip: " + gameObject().Path() + " has no SkeletonAnimation");
    }
    // The duration is 0 without a skeleton or with an unknown animation name, so the binding is
    // still invoked and the way to the next screen stays open.
    Invoke([this] { onFinished.Invoke(); }, duration);
}

void OpeningClip::CheckNames(std::vector<std::string>& problems) const {
    const auto* clip = gameObject().GetComponent<SkeletonAnimation>();
    if (!clip)
        problems.push_back(gameObject().Path() + ": OpeningClip needs a SkeletonAnimation");
    else if (!clip->HasAnimation(animation))
        problems.push_back(gameObject().Path() + ": skeleton lacks animation \"" + animation + "\"");
}
