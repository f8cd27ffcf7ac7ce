/*
 * Plays keyframed skeletons on one track and turns the current moment into sprites to draw.
 * SkeletonDataRef loads a skeleton file once and shares the parsed result, while each
 * SkeletonAnimation keeps its own clock, current animation and queue. Update advances the clock
 * and starts queued entries that have come due; Parts then samples the pose at that time without
 * changing anything. The clock is not wrapped or stopped at an animation's end, because the queue
 * measures its start times on it.
 */
#include "platform/anim/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/log.h"
#include "platform/base/resource_files.h"
#include "platform/scene/scene.h"
#include "platform/anim/skeleton_data.h"
#include "platform/base/trace.h"

namespace {
// Name returns a reference, so the case without data needs a string that outlives the call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

// Parsed skeletons by file, so every component sharing one reads it once; this cache is one of
// the engine's documented singletons.
std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>& SkeletonCache() {
    static std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> cache;
    return cache;
}

void NotFound(std::string_view name) { Log::Error("Animation not found: " + std::string(name)); }
}  // namespace

SkeletonDataRef SkeletonDataRef::FromSceneName(std::string_view name, std::string& error) {
    error.clear();
    SkeletonDataRef ref;
    // An empty name is not an error: it gives an empty reference, and CheckNames reports the
    // missing skeleton later.
    if (name.empty()) return ref;
    // The name becomes part of a file path, so it is tested before the cache or the disk is
    // consulted.
    if (!Resources::SafeResourcePath(name)) {
        error = "unsafe skeleton name \"" + std::string(name) + "\"";
        return ref;
    }
    const std::filesystem::path file = Resources::Root() / "skeletons" / (std::string(name) + ".json");
    auto& cache = SkeletonCache();
    if (const auto it = cache.find(file.string()); it != cache.end()) {
        ref.data_ = it->second;
        return ref;
    }
    std::error_code ec;
    // Looks at the entry itself without following a link, so a link whose target is gone does not
    // count as missing here and goes on to the read below, which gives its own reason.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        error = "no skeleton \"" + std::string(name) + "\"";
        return ref;
    }
    std::string why;
    const auto text = Resources::ReadRegularFile(file, why);
    if (!text) {
        error = "skeleton \"" + std::string(name) + "\": " + file.string() + ": " + why;
        return ref;
    }
    ref.data_ = ParseSkeleton(std::string(name), *text, error);
    // Only a successful parse is kept; a file that failed is read again at the next request.
    if (ref.data_) cache.emplace(file.string(), ref.data_);
    return ref;
}

bool SkeletonDataRef::HasAnimation(std::string_view name) const { return data_ && data_->Find(name); }

// The result is -1 and not 0 for an unknown name, because a clip may really have a duration of 0.
float SkeletonDataRef::Duration(std::string_view name) const {
    const SkeletonAnimationClip* clip = data_ ? data_->Find(name) : nullptr;
    return clip ? clip->duration : -1.0f;
}

const std::string& SkeletonDataRef::Name() const { return data_ ? data_->name : EmptyName(); }

void SkeletonAnimation::Start() {
    // Game code may already have chosen an animation before this first frame; keep its choice.
    if (!startAnimation.empty() && current_.empty() && queue_.empty()) SetAnimation(0, startAnimation, startLoop);
}

void SkeletonAnimation::Update() {
    time_ += scene().Clock().deltaTime * timeScale;
    StartDueQueued();
}

void SkeletonAnimation::CheckNames(std::vector<std::string>& problems) const {
    const std::string where = gameObject().Path() + ": SkeletonAnimation";
    if (!skeleton) {
        problems.push_back(where + ".skeleton: no skeleton set");
        return;
    }
    if (!startAnimation.empty() && !skeleton.HasAnimation(startAnimation))
        problems.push_back(where + ".startAnimation: no animation \"" + startAnimation + "\" in skeleton \"" + skeleton.Name() + "\"");
}

void SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loop) {
    if (track != 0) {
        Log::Error("SkeletonAnimation: only track 0 plays; ignored " + std::string(name) + " on track " + std::to_string(track));
        return;
    }
    // Tested before the queue is cleared, so a wrong name leaves the running animation and its
    // followers as they were.
    if (!skeleton.HasAnimation(name)) return NotFound(name);
    queue_.clear();
    Begin(std::string(name), loop, 0);
    if (Trace::Enabled())
        Trace::Emit(TraceEvent("anim").Add("path", gameObject().Path()).Add("name", current_).Add("loop", loop).Add("queued", false));
}

void SkeletonAnimation::AddAnimation(int track, std::string_view name, bool loop, float delay) {
    if (track != 0) {
        Log::Error("SkeletonAnimation: only track 0 plays; ignored " + std::string(name) + " on track " + std::to_string(track));
        return;
    }
    if (!skeleton.HasAnimation(name)) return NotFound(name);
    // With nothing playing, the delay counts from now.
    if (current_.empty() && queue_.empty()) time_ = 0;
    // The delay is stored as given, because the start time depends on the animation that is
    // current when this entry reaches the front.
    queue_.push_back({std::string(name), loop, delay});
    if (Trace::Enabled())
        Trace::Emit(TraceEvent("anim").Add("path", gameObject().Path()).Add("name", std::string(name)).Add("loop", loop).Add("queued", true));
    // An entry that is already due begins in this call, not at the next Update: with nothing
    // playing and a delay of 0, it starts at once.
    StartDueQueued();
}

void SkeletonAnimation::ClearQueue() { queue_.clear(); }

float SkeletonAnimation::Duration(std::string_view name) const {
    const float d = skeleton.Duration(name);
    if (d < 0) {
        NotFound(name);
        return 0;
    }
    return d;
}

void SkeletonAnimation::Begin(std::string name, bool loop, float time) {
    current_ = std::move(name);
    loop_ = loop;
    time_ = time;
}

void SkeletonAnimation::StartDueQueued() {
    // An entry with a positive delay starts that long after the one before it began; otherwise
    // at that one's end plus the (zero or negative) delay. Time past the start carries over.
    while (!queue_.empty()) {
        const Queued& next = queue_.front();
        // A looping animation counts with the length of one pass, so an entry queued behind it
        // does not wait forever.
        const float before = current_.empty() ? 0.0f : std::max(skeleton.Duration(current_), 0.0f);
        // With a current animation of 1 second and a delay of -0.2, the entry is due at 0.8; if
        // the clock stands at 1.05, it begins 0.25 seconds in. That carried time may already reach
        // the next entry, hence the loop.
        const float due = next.delay > 0 ? next.delay : std::max(before + next.delay, 0.0f);
        if (time_ < due) return;
        // Moved out before the erase, which leaves the reference to the front entry invalid.
        Queued q = std::move(queue_.front());
        queue_.erase(queue_.begin());
        Begin(std::move(q.name), q.loop, time_ - due);
    }
}

std::vector<SkeletonAnimation::Part> SkeletonAnimation::Parts() const {
    std::vector<Part> parts;
    const SkeletonData* data = skeleton.get();
    if (!data) return parts;
    // With no current animation the clip is null, and the skeleton is drawn in its setup pose.
    const SkeletonAnimationClip* clip = current_.empty() ? nullptr : data->Find(current_);
    float t = time_;
    if (clip) {
        // A clip of length 0 is sampled at 0, since fmod by zero gives no number. For a clip of 2
        // seconds with the clock at 5, a loop samples at 1 and a single play holds its end at 2.
        if (clip->duration <= 0) t = 0;
        else if (loop_) t = std::fmod(t, clip->duration);
        else t = std::min(t, clip->duration);
    }
    const std::vector<BonePose> pose = data->Pose(clip, t);
    const std::vector<Affine> matrices = data->BoneMatrices(pose);
    for (const int i : data->drawOrder) {
        const BonePose& p = pose[static_cast<std::size_t>(i)];
        // A bone without a sprite draws nothing itself, but its matrix has already moved its
        // children.
        if (!p.sprite) continue;
        parts.push_back({p.sprite, matrices[static_cast<std::size_t>(i)], p.Get(BoneChannel::Alpha)});
    }
    return parts;
}
