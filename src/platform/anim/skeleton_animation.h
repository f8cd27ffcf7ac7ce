#pragma once
// Skeletal animation: bones with sprites, animations of keyframes, track 0 with a queue.
// On an object with a UI rectangle it draws in the canvas order, otherwise as a world sprite.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/graphic.h"
#include "platform/graphics/sprite.h"

struct SkeletonData;  // parsed skeletons/<name>.json

class SkeletonDataRef {
public:
    SkeletonDataRef() = default;
    // "Name" -> skeletons/Name.json, loaded once.
    static SkeletonDataRef FromSceneName(std::string_view name, std::string& error);
    const SkeletonData* get() const { return data_.get(); }
    explicit operator bool() const { return static_cast<bool>(data_); }
    bool HasAnimation(std::string_view name) const;
    float Duration(std::string_view name) const;  // -1 when unknown
    const std::string& Name() const;

private:
    std::shared_ptr<const SkeletonData> data_;
};

class SkeletonAnimation : public Graphic {
public:
    SkeletonDataRef skeleton;
    std::string startAnimation;  // played looping when the component starts, if set
    bool startLoop = true;
    int sortingOrder = 0;
    float timeScale = 1;

    template <class V>
    void Reflect(V& v) {
        v.Field("skeleton", skeleton);
        v.Field("startAnimation", startAnimation);
        v.Field("startLoop", startLoop);
        v.Field("sortingOrder", sortingOrder);
        v.Field("color", color);
        v.Field("timeScale", timeScale, Range{0, 100});
    }

    void Start() override;
    void Update() override;
    void CheckNames(std::vector<std::string>& problems) const override;

    // Track 0 only. An unknown name is logged and changes nothing.
    void SetAnimation(int track, std::string_view name, bool loop);
    void AddAnimation(int track, std::string_view name, bool loop, float delay);
    void ClearQueue();
    float Duration(std::string_view name) const;  // 0 and a log line when unknown
    bool HasAnimation(std::string_view name) const { return skeleton.HasAnimation(name); }
    const std::string& CurrentAnimation() const { return current_; }
    bool CurrentLoops() const { return loop_; }
    float CurrentTime() const { return time_; }
    std::size_t QueuedCount() const { return queue_.size(); }

    // What the renderer draws now, in draw order: each bone's sprite, its matrix in skeleton
    // units (sprite pixels) and its keyed alpha.
    struct Part {
        Sprite sprite;
        Affine matrix;
        float alpha = 1;
    };
    std::vector<Part> Parts() const;

private:
    struct Queued {
        std::string name;
        bool loop;
        float delay;
    };
    void Begin(std::string name, bool loop, float time);
    void StartDueQueued();
    std::string current_;
    bool loop_ = false;
    float time_ = 0;  // seconds since the current animation (or the wait for the first) began
    std::vector<Queued> queue_;
};
