// Skeleton data (skeletons/NAME.json): parsed against the shipped art, then posed through
// each animation at a few times, as the game plays them.
#include <string>

#include "fuzz_support.h"
#include "platform/anim/skeleton_data.h"
#include "platform/graphics/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::Quiet();
        Resources::SetRoot(WOBBLEBUS_ASSETS);
        return true;
    }();
    (void)ready;
    std::string error;
    const auto skeleton = ParseSkeleton("Fuzz", fuzz::Text(data, size), error);
    if (!skeleton) return 0;
    skeleton->BoneMatrices(skeleton->Pose(nullptr, 0));
    for (const auto& [name, clip] : skeleton->animations)
        for (const float t : {0.0f, clip.duration * 0.5f, clip.duration, clip.duration * 2})
            skeleton->BoneMatrices(skeleton->Pose(&clip, t));
    return 0;
}
