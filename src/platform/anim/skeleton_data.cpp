/*
 * Turns the JSON text of a skeleton into bones, a draw order and named animation clips, then
 * computes poses and matrices from them. ParseSkeleton reads the bones first, because the clips
 * refer to them by position through the name index that ReadBones fills. To draw a moment of a
 * clip, Pose lays its keyed values over the setup pose and BoneMatrices chains the result from
 * parent to child. Both lean on what parsing has enforced: sorted keys, valid bone positions and
 * parents listed before their children.
 */
#include "platform/anim/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "platform/scene/json_limits.h"

namespace {
// The shipped animations last up to 4.2 seconds; an hour is longer than any could mean.
constexpr float kMaxDuration = 3600;
}  // namespace

namespace {
using nlohmann::json;

// A name's position here is the channel's slot in a pose and in a timeline, so the order has to
// agree with BoneChannel, by which BoneMatrices reads the values back.
constexpr std::array<const char*, kBoneChannels> kChannelNames = {"x", "y", "rot", "sx", "sy", "alpha"};

// Thrown by the readers below and caught in ParseSkeleton, which puts the skeleton's name and path
// in front of the text. The readers therefore name just the bone, animation or member at fault.
struct ParseError {
    std::string text;
};

// The fallback serves an absent member alone; one that is present but not a number, null included,
// is an error.
float Number(const json& obj, const char* key, float fallback, const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) throw ParseError{where + ": " + key + ": expected a number"};
    float v = 0;
    if (!JsonLimits::ToFloat(*it, v)) throw ParseError{where + ": " + key + ": number out of range"};
    return v;
}

Sprite SpriteNamed(const json& j, const std::string& where) {
    if (!j.is_string()) throw ParseError{where + ": sprite: expected \"Atlas/sprite\" or \"\""};
    std::string error;
    Sprite s = Sprite::FromSceneName(j.get<std::string>(), error);
    if (!error.empty()) throw ParseError{where + ": " + error};
    return s;
}

std::vector<SkeletonBone> ReadBones(const json& doc, std::map<std::string, int, std::less<>>& index) {
    const auto it = doc.find("bones");
    if (it == doc.end() || !it->is_array()) throw ParseError{"bones: expected a list"};
    std::vector<SkeletonBone> bones;
    for (const json& b : *it) {
        const auto name = b.is_object() ? b.find("name") : b.end();
        if (name == b.end() || !name->is_string() || name->get<std::string>().empty())
            throw ParseError{"bones[" + std::to_string(bones.size()) + "]: expected a name"};
        SkeletonBone bone;
        bone.name = name->get<std::string>();
        const std::string where = "bone \"" + bone.name + "\"";
        if (index.contains(bone.name)) throw ParseError{where + ": listed twice"};
        if (const auto p = b.find("parent"); p != b.end() && !p->is_null()) {
            if (!p->is_string()) throw ParseError{where + ": parent: expected a bone name"};
            const std::string parent = p->get<std::string>();
            if (!parent.empty()) {
                const auto found = index.find(parent);
                // The index holds just the bones read so far, so a parent's position is always
                // smaller than its child's. That rules out a bone being its own ancestor and lets
                // BoneMatrices finish in a single forward pass.
                if (found == index.end()) throw ParseError{where + ": parent \"" + parent + "\" must be a bone listed before it"};
                bone.parent = found->second;
            }
        }
        for (std::size_t c = 0; c < kBoneChannels; ++c) bone.setup.values[c] = Number(b, kChannelNames[c], bone.setup.values[c], where);
        const float order = Number(b, "order", 0, where);
        if (!JsonLimits::FloatToInt(order, bone.order)) throw ParseError{where + ": order: number out of range"};
        if (const auto s = b.find("sprite"); s != b.end()) bone.setup.sprite = SpriteNamed(*s, where);
        // Before the push, the size of the list is the position this bone is about to take. The
        // name is also needed here before the bone is moved away.
        index.emplace(bone.name, static_cast<int>(bones.size()));
        bones.push_back(std::move(bone));
    }
    return bones;
}

BoneTimeline ReadTimeline(const json& keys, const std::string& where) {
    if (!keys.is_array()) throw ParseError{where + ": expected a list of keys"};
    BoneTimeline tl;
    for (const json& k : keys) {
        if (!k.is_object()) throw ParseError{where + ": expected keys like {\"t\": 0, \"y\": 8}"};
        const auto t = k.find("t");
        float time = 0;
        if (t == k.end() || !JsonLimits::ToFloat(*t, time) || !(time >= 0 && time <= kMaxDuration))
            throw ParseError{where + ": every key needs a time t from 0 to " + std::to_string(static_cast<int>(kMaxDuration)) + " seconds"};
        // One key may feed several channels: {"t": 1, "x": 5, "rot": 90} adds a key at 1 second to
        // x and another to rot, and leaves the other channels untouched.
        for (const auto& [member, value] : k.items()) {
            if (member == "t") continue;
            if (member == "sprite") {
                tl.sprites.push_back({time, SpriteNamed(value, where)});
                continue;
            }
            const auto c = std::find(kChannelNames.begin(), kChannelNames.end(), member);
            if (c == kChannelNames.end()) throw ParseError{where + ": unknown key member \"" + member + "\""};
            if (!value.is_number()) throw ParseError{where + ": " + member + ": expected a number"};
            float v = 0;
            if (!JsonLimits::ToFloat(value, v)) throw ParseError{where + ": " + member + ": number out of range"};
            tl.channels[static_cast<std::size_t>(c - kChannelNames.begin())].push_back({time, v});
        }
    }
    // Sample and Pose need keys in time order, while the file may list them in any. The stable
    // sort keeps file order among equal times, so the key listed last holds from that instant on.
    for (auto& ch : tl.channels) std::stable_sort(ch.begin(), ch.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
    std::stable_sort(tl.sprites.begin(), tl.sprites.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
    return tl;
}

// The setup value holds until the first key, with no blend towards it, and the last key's value
// holds from its time on. Between two keys the value runs linearly: with 0 at 1 second and 10 at 3
// seconds, time 1.5 gives f = 0.25 and the result 2.5.
float Sample(const std::vector<BoneTimeline::Key>& keys, float time, float setup) {
    if (keys.empty() || time < keys.front().t) return setup;
    if (time >= keys.back().t) return keys.back().value;
    // The first key later than time. The two returns above ensure that such a key exists and that
    // another stands before it, so prev is valid.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const auto& k) { return t < k.t; });
    const auto prev = next - 1;
    const float span = next->t - prev->t;
    if (span <= 0) return next->value;
    const float f = (time - prev->t) / span;
    return prev->value + (next->value - prev->value) * f;
}

}  // namespace

// The pointer leads into this object's own map, so it must not outlive the skeleton. Null, for an
// unknown name, can go straight to Pose, which then gives the setup pose.
const SkeletonAnimationClip* SkeletonData::Find(std::string_view animation) const {
    const auto it = animations.find(animation);
    return it == animations.end() ? nullptr : &it->second;
}

std::vector<BonePose> SkeletonData::Pose(const SkeletonAnimationClip* clip, float time) const {
    std::vector<BonePose> pose;
    pose.reserve(bones.size());
    for (const SkeletonBone& b : bones) pose.push_back(b.setup);
    if (!clip) return pose;
    for (const auto& [bone, tl] : clip->bones) {
        BonePose& p = pose[static_cast<std::size_t>(bone)];
        // The slot still holds the setup value when it is passed in, so a channel without keys
        // keeps it.
        for (std::size_t c = 0; c < kBoneChannels; ++c) p.values[c] = Sample(tl.channels[c], time, p.values[c]);
        // Sprites switch instead of blending: the last key not later than time wins, and before
        // the first one the setup sprite stays. Stopping early relies on the sorted keys.
        for (const auto& k : tl.sprites) {
            if (k.t > time) break;
            p.sprite = k.sprite;
        }
    }
    return pose;
}

std::vector<Affine> SkeletonData::BoneMatrices(const std::vector<BonePose>& pose) const {
    std::vector<Affine> m(bones.size());
    constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
    for (std::size_t i = 0; i < bones.size() && i < pose.size(); ++i) {
        const BonePose& p = pose[i];
        const float r = p.Get(BoneChannel::Rot) * kDegToRad;
        const float cs = std::cos(r), sn = std::sin(r);
        const float sx = p.Get(BoneChannel::ScaleX), sy = p.Get(BoneChannel::ScaleY);
        // Scale applies first, then rotation, then the offset. With rot 90, sx 2 and sy 1, the
        // first pair comes to about 0 and 2: the bone's x axis points along y at double length.
        const Affine local{cs * sx, sn * sx, -sn * sy, cs * sy, p.Get(BoneChannel::X), p.Get(BoneChannel::Y), 0};
        // The parent's matrix is already final here, as parents come earlier in the list; a bone
        // without a parent has a negative index and uses its local matrix as it is.
        m[i] = bones[i].parent >= 0 ? m[static_cast<std::size_t>(bones[i].parent)] * local : local;
    }
    return m;
}

std::shared_ptr<const SkeletonData> ParseSkeleton(std::string name, std::string_view text, std::string& error) {
    error.clear();
    // Built before name is moved into the data below, since both handlers need it for their
    // message.
    const std::string where = "skeleton \"" + name + "\" (skeletons/" + name + ".json)";
    try {
        std::string why;
        const std::optional<json> parsed = JsonLimits::Parse(text, why);
        if (!parsed) throw ParseError{why};
        const json& doc = *parsed;
        if (!doc.is_object()) throw ParseError{"expected {\"bones\": [...], \"animations\": {...}}"};
        auto data = std::make_shared<SkeletonData>();
        data->name = std::move(name);
        std::map<std::string, int, std::less<>> index;
        data->bones = ReadBones(doc, index);
        data->drawOrder.resize(data->bones.size());
        for (std::size_t i = 0; i < data->bones.size(); ++i) data->drawOrder[i] = static_cast<int>(i);
        // Sorts positions, not the bones, because parent indices and clips refer to the bones'
        // places in the list. Bones with orders 2, 0, 0 give the draw order 1, 2, 0; equal orders
        // keep their listing order.
        std::stable_sort(data->drawOrder.begin(), data->drawOrder.end(),
                         [&](int a, int b) { return data->bones[static_cast<std::size_t>(a)].order < data->bones[static_cast<std::size_t>(b)].order; });
        const auto anims = doc.find("animations");
        if (anims == doc.end() || !anims->is_object()) throw ParseError{"animations: expected an object of named animations"};
        for (const auto& [animName, a] : anims->items()) {
            const std::string aw = "animation \"" + animName + "\"";
            if (!a.is_object()) throw ParseError{aw + ": expected {\"duration\": ..., \"bones\": {...}}"};
            SkeletonAnimationClip clip;
            const auto d = a.find("duration");
            // The opening waits out its animations: one without end would hold it for ever.
            if (d == a.end() || !JsonLimits::ToFloat(*d, clip.duration) || !(clip.duration >= 0 && clip.duration <= kMaxDuration))
                throw ParseError{aw + ": duration: expected a number from 0 to " + std::to_string(static_cast<int>(kMaxDuration)) + " seconds"};
            if (const auto bs = a.find("bones"); bs != a.end()) {
                if (!bs->is_object()) throw ParseError{aw + ": bones: expected an object of bone names"};
                for (const auto& [boneName, keys] : bs->items()) {
                    const auto bone = index.find(boneName);
                    if (bone == index.end()) throw ParseError{aw + ": no bone \"" + boneName + "\""};
                    // Stores the bone's position in place of its name; Pose indexes with it
                    // unchecked, so an unknown name has to fail above.
                    clip.bones.emplace_back(bone->second, ReadTimeline(keys, aw + ": bone \"" + boneName + "\""));
                }
            }
            data->animations.emplace(animName, std::move(clip));
        }
        return data;
    } catch (const ParseError& e) {
        error = where + ": " + e.text;
    } catch (const json::exception& e) {
        error = where + ": not valid JSON: " + e.what();
    }
    // Reached after an error alone: the half-built data went with the try block, so a caller gets
    // a complete skeleton or null with error filled in.
    return nullptr;
}
