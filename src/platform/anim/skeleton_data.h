#pragma once
// A skeleton as read from skeletons/<name>.json: bones in a parent chain with a setup pose, and
// animations of keyframes. Numbers are keyed per member and interpolated linearly; a sprite
// switches at its key. Members an animation does not key keep the setup pose.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/graphics/sprite.h"

enum class BoneChannel { X, Y, Rot, ScaleX, ScaleY, Alpha };
inline constexpr std::size_t kBoneChannels = 6;

struct BonePose {
    std::array<float, kBoneChannels> values{0, 0, 0, 1, 1, 1};  // indexed by BoneChannel
    Sprite sprite;                                            // empty: nothing drawn
    float Get(BoneChannel c) const { return values[static_cast<std::size_t>(c)]; }
};

struct SkeletonBone {
    std::string name;
    int parent = -1;  // index of an earlier bone, or -1 for a root bone
    int order = 0;    // draw order inside the skeleton, higher on top
    BonePose setup;
};

struct BoneTimeline {
    struct Key {
        float t;
        float value;
    };
    struct SpriteKey {
        float t;
        Sprite sprite;
    };
    std::array<std::vector<Key>, kBoneChannels> channels;  // each sorted by time
    std::vector<SpriteKey> sprites;
};

struct SkeletonAnimationClip {
    float duration = 0;
    std::vector<std::pair<int, BoneTimeline>> bones;  // bone index and its keys
};

struct SkeletonData {
    std::string name;
    std::vector<SkeletonBone> bones;
    std::vector<int> drawOrder;  // bone indices by order, ties in file order
    std::map<std::string, SkeletonAnimationClip, std::less<>> animations;

    const SkeletonAnimationClip* Find(std::string_view animation) const;
    // Each bone's local pose at `time` seconds into `clip` (null: the setup pose). The time is
    // taken as it is: the caller wraps or clamps it.
    std::vector<BonePose> Pose(const SkeletonAnimationClip* clip, float time) const;
    // Bone-to-skeleton matrices for a pose, in skeleton units (sprite pixels).
    std::vector<Affine> BoneMatrices(const std::vector<BonePose>& pose) const;
};

// Parses a skeleton file; sprite names resolve against the current assets. Null with `error`
// naming the problem when the text is not a valid skeleton.
std::shared_ptr<const SkeletonData> ParseSkeleton(std::string name, std::string_view text, std::string& error);
