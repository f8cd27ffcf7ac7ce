/*
 * Moves object properties towards targets over time, once per call to Advance. The free functions
 * pack their request into four floats and pass it to the scene's TweenSystem, where Add only
 * queues it. Advance counts the delay down, lets Begin fix the two end values from the object's
 * state at that moment, then has Apply write the eased blend between them. Finished entries are
 * marked done first and erased from the shared list afterwards, so code that reads the list has to
 * skip done ones.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/graphic.h"
#include "platform/base/log.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_system.h"

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

std::array<float, 4> V(Vec3 v) { return {v.x, v.y, v.z, 0}; }
std::array<float, 4> V(Color c) { return {c.r, c.g, c.b, c.a}; }

Graphic* GraphicOf(GameObject& obj) { return obj.GetComponent<Graphic>(); }
}  // namespace

namespace Tween {
float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        // Overshoots before settling: t = 0.5 gives u = -0.5 and about 1.088, so callers must
        // accept results above 1.
        case Ease::OutBack: {
            constexpr float s = 1.70158f;
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::OutCirc: {
            const float u = t - 1;
            return std::sqrt(std::max(0.0f, 1 - u * u));
        }
    }
    return t;
}

using P = TweenSystem::Property;
using K = TweenSystem::Kind;
Id MoveTo(GameObject& obj, Vec3 target, float time, TweenOptions o) {
    return obj.scene().System<TweenSystem>().Add(obj, P::Position, K::To, V(target), time, o);
}
Id MoveBy(GameObject& obj, Vec3 offset, float time, TweenOptions o) {
    return obj.scene().System<TweenSystem>().Add(obj, P::Position, K::By, V(offset), time, o);
}
Id ScaleTo(GameObject& obj, Vec3 target, float time, TweenOptions o) {
    return obj.scene().System<TweenSystem>().Add(obj, P::Scale, K::To, V(target), time, o);
}
Id RotateTo(GameObject& obj, Vec3 euler, float time, TweenOptions o) {
    return obj.scene().System<TweenSystem>().Add(obj, P::Rotation, K::To, V(euler), time, o);
}
Id ColorTo(GameObject& obj, Color target, float time, TweenOptions o) {
    return obj.scene().System<TweenSystem>().Add(obj, P::Color, K::To, V(target), time, o);
}
Id AlphaTo(GameObject& obj, float alpha, float time, TweenOptions o) {
    // The three zeros are placeholders; Begin fills in the graphic's own red, green and blue when
    // the tween starts.
    return obj.scene().System<TweenSystem>().Add(obj, P::Color, K::Alpha, {0, 0, 0, alpha}, time, o);
}
void Stop(GameObject& obj) { obj.scene().System<TweenSystem>().Stop(obj); }
void Stop(GameObject& obj, Id id) { obj.scene().System<TweenSystem>().Stop(obj, id); }
std::vector<Recipe> Driving(const GameObject& obj, TweenProperty property) {
    return obj.scene().System<TweenSystem>().Driving(obj, property);
}
// A By recipe is measured again from wherever the object is when the new tween begins, so it need
// not end where the earlier one did.
Id Start(GameObject& obj, const Recipe& r) {
    return obj.scene().System<TweenSystem>().Add(obj, r.property, r.kind, r.target, r.time, r.options);
}
bool IsTweening(const GameObject& obj) { return obj.scene().System<TweenSystem>().IsTweening(obj); }
}  // namespace Tween

Tween::Id TweenSystem::Add(GameObject& obj, Property prop, Kind kind, std::array<float, 4> target, float time,
                           TweenOptions o) {
    // Entries still waiting for their delay match too. The alive test matters because a new object
    // could sit at the address of a destroyed one.
    if (o.pingPong)
        for (const Running& r : tweens_)
            if (!r.done && r.alive && r.obj == &obj && r.prop == prop && r.kind == kind && r.target == target &&
                r.time == time && r.opt == o)
                return r.id;
    // The empty from and to are filled by Begin, not here, since the object may change during the
    // delay. The push may reallocate the list, so no reference into it may be held across Add.
    Running t{nextId_++, &obj, Ref<GameObject>(&obj), prop, kind, {}, {}, target, time, o, o.delay};
    tweens_.push_back(t);
    return t.id;
}

void TweenSystem::Stop(const GameObject& obj) {
    for (auto& t : tweens_)
        if (t.obj == &obj) t.done = true;
    std::erase_if(tweens_, [](const Running& t) { return t.done; });
}

void TweenSystem::Stop(const GameObject& obj, Tween::Id id) {
    for (auto& t : tweens_)
        if (t.obj == &obj && t.id == id) t.done = true;
    std::erase_if(tweens_, [](const Running& t) { return t.done; });
}

std::vector<Tween::Recipe> TweenSystem::Driving(const GameObject& obj, Property prop) const {
    std::vector<Tween::Recipe> out;
    // Waiting tweens are left out: until they begin they neither write the property nor displace
    // the tween that does.
    for (const auto& t : tweens_)
        if (t.obj == &obj && t.prop == prop && t.started && !t.done)
            out.push_back({prop, t.kind, t.target, t.time, t.opt});
    return out;
}

bool TweenSystem::IsTweening(const GameObject& obj) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Running& t) { return t.obj == &obj && !t.done; });
}

void TweenSystem::Remove(const GameObject& obj) { Stop(obj); }

void TweenSystem::Begin(Running& t) {
    t.started = true;
    GameObject& o = *t.obj;
    const bool local = t.opt.space == Space::Local;
    switch (t.prop) {
        case Property::Position: {
            const Vec3 start = local ? o.LocalPosition() : o.Position();
            t.from = V(start);
            if (t.kind == Kind::By) {
                // Relative to the object's own axes, in world units.
                const float r = o.WorldRotationZ() * kDegToRad;
                const float cs = std::cos(r), sn = std::sin(r);
                // Turns the offset by the object's world angle: at 90 degrees, (1, 0) becomes (0,
                // 1).
                const Vec3 off{t.target[0] * cs - t.target[1] * sn, t.target[0] * sn + t.target[1] * cs, t.target[2]};
                const Vec3 endWorld = o.Position() + off;
                // Apply writes local positions for Space::Local, so the world end point is
                // converted into the parent's space; without a parent the two are the same.
                t.to = V(local ? (o.Parent() ? o.Parent()->InverseTransformPoint(endWorld) : endWorld) : endWorld);
            } else {
                t.to = t.target;
            }
            break;
        }
        // The space option plays no part here: scale is read and written as a local value.
        case Property::Scale:
            t.from = V(o.LocalScale());
            t.to = t.target;
            break;
        case Property::Rotation:
            // Rotation is driven through local angles in both spaces. The parent's angle is taken
            // once, so a parent that turns later carries the object with it. With a parent at 30,
            // a world z of 90 becomes a local 60; a start of 350 with a target of 10 is rewritten
            // as -10, a turn of 20 degrees.
            t.from = V(o.LocalEuler());
            t.to = t.target;
            // A world angle is reached by turning the local one less what the parents add.
            if (!local && o.Parent()) t.to[2] -= o.Parent()->WorldRotationZ();
            // The short way round: start from the same angle taken within half a turn of the target.
            for (int i = 0; i < 3; ++i) t.from[i] = t.to[i] + std::remainder(t.from[i] - t.to[i], 360.0f);
            break;
        case Property::Color: {
            const Graphic* g = GraphicOf(o);
            if (!g) {
                Log::Error("colour tween on " + o.Path() + ", which has no image, sprite or label");
                t.done = true;
                // Returning here skips the takeover below, so a tween that cannot run does not end
                // one that does.
                return;
            }
            const Color c = g->color;
            t.from = V(c);
            // Alpha keeps the colour channels found at the start, and Apply writes all four, so
            // colour changes made elsewhere during the fade are overwritten.
            t.to = t.kind == Kind::Alpha ? std::array<float, 4>{c.r, c.g, c.b, t.target[3]} : t.target;
            break;
        }
    }
    // The newest tween of a property takes it over.
    for (auto& other : tweens_)
        if (&other != &t && other.obj == t.obj && other.prop == t.prop && other.started && !other.done) other.done = true;
}

void TweenSystem::Apply(Running& t, float k) {
    std::array<float, 4> v{};
    // k is not clamped, which lets OutBack carry the value past its target.
    for (int i = 0; i < 4; ++i) v[i] = t.from[i] + (t.to[i] - t.from[i]) * k;
    GameObject& o = *t.obj;
    switch (t.prop) {
        case Property::Position:
            if (t.opt.space == Space::Local) o.SetLocalPosition({v[0], v[1], v[2]});
            else o.SetPosition({v[0], v[1], v[2]});
            break;
        case Property::Scale: o.SetLocalScale({v[0], v[1], v[2]}); break;
        case Property::Rotation: o.SetLocalEuler({v[0], v[1], v[2]}); break;
        case Property::Color:
            if (Graphic* g = GraphicOf(o)) g->color = {v[0], v[1], v[2], v[3]};
            break;
    }
}

void TweenSystem::Advance() {
    const float dt = clock_.deltaTime;
    // Index loop: Begin may mark others done but never adds.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        Running& t = tweens_[i];
        if (t.done) continue;
        // Must come before any use of t.obj, which may point to a destroyed object.
        if (!t.alive) {
            t.done = true;
            continue;
        }
        // Skipping here also freezes the delay, not just the motion.
        if (!t.obj->ActiveInHierarchy()) continue;  // paused while hidden
        float step = dt;
        if (!t.started) {
            t.delayLeft -= step;
            if (t.delayLeft > 1e-7f) continue;
            // With a delay of 0.1 and a frame of 0.25, delayLeft is -0.15 and the tween moves 0.15
            // in its first frame, so timing does not depend on frame length.
            step = -t.delayLeft;  // what is left of this frame after the delay
            Begin(t);
            if (t.done) continue;
        }
        t.elapsed += step;
        // Handled apart because a zero time would divide by zero below and keep a ping-pong in the
        // loop for ever. Such a ping-pong stays listed and holds the target value until stopped.
        if (t.time <= 0) {
            Apply(t, 1);
            t.done = !t.opt.pingPong;
            continue;
        }
        // A long frame can cover several legs: with a time of 0.5 and 1.2 elapsed, the ends swap
        // twice and 0.2 remains of a forward leg. Each leg is eased from its own start.
        while (t.elapsed + 1e-7f >= t.time) {
            if (!t.opt.pingPong) {
                Apply(t, Tween::Evaluate(t.opt.ease, 1));
                t.done = true;
                break;
            }
            t.elapsed -= t.time;
            std::swap(t.from, t.to);
        }
        if (!t.done) Apply(t, Tween::Evaluate(t.opt.ease, t.elapsed / t.time));
    }
    // Erasing waits until the loop is over so that indices and the reference t stay valid inside
    // it.
    std::erase_if(tweens_, [](const Running& t) { return t.done; });
}
