#pragma once
// Tweens: move, scale, rotate, colour and alpha towards a target over time.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/vec.h"

class GameObject;

enum class Ease { Linear, OutBack, OutCirc };
enum class Space { World, Local };

struct TweenOptions {
    float delay = 0;
    Ease ease = Ease::Linear;
    bool pingPong = false;  // to the target, back, again, until stopped
    Space space = Space::World;
    bool operator==(const TweenOptions&) const = default;
};

enum class TweenProperty { Position, Scale, Rotation, Color };
enum class TweenKind { To, By, Alpha };

namespace Tween {
using Id = std::uint64_t;

// What a running tween was asked to do, so that it can be started again later.
struct Recipe {
    TweenProperty property;
    TweenKind kind;
    std::array<float, 4> target;
    float time;
    TweenOptions options;
};

// The easing curves, t in [0, 1].
float Evaluate(Ease ease, float t);

// A ping-pong loop asked for again while the same loop (property, target, time and options) runs
// on the object leaves the running one alone and returns its id: taking over from where it had
// got to would narrow the swing with every start.
Id MoveTo(GameObject& obj, Vec3 target, float time, TweenOptions o = {});
Id MoveBy(GameObject& obj, Vec3 offset, float time, TweenOptions o = {});  // along the object's own axes, world units
Id ScaleTo(GameObject& obj, Vec3 target, float time, TweenOptions o = {});
Id RotateTo(GameObject& obj, Vec3 eulerDegrees, float time, TweenOptions o = {});
Id ColorTo(GameObject& obj, Color target, float time, TweenOptions o = {});
Id AlphaTo(GameObject& obj, float alpha, float time, TweenOptions o = {});

// Leaves every value where it is.
void Stop(GameObject& obj);
void Stop(GameObject& obj, Id id);
// The tweens of obj that drive `property` now (their delay is over), as recipes.
std::vector<Recipe> Driving(const GameObject& obj, TweenProperty property);
// Starts a recipe afresh: its delay again, its start value when that is over.
Id Start(GameObject& obj, const Recipe& recipe);
// Counts tweens still waiting for their delay.
bool IsTweening(const GameObject& obj);
}  // namespace Tween
