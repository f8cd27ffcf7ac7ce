#pragma once
// Tweens: move, scale, rotate, colour and alpha towards a target over time.
#include <cstdint>

#include "platform/base/vec.h"

class GameObject;

enum class Ease { Linear, OutBack, OutCirc };
enum class Space { World, Local };

struct TweenOptions {
    float delay = 0;
    Ease ease = Ease::Linear;
    bool pingPong = false;  // to the target, back, again, until stopped
    Space space = Space::World;
};

namespace Tween {
using Id = std::uint64_t;
// The easing curves, t in [0, 1].
float Evaluate(Ease ease, float t);

Id MoveTo(GameObject& obj, Vec3 target, float time, TweenOptions o = {});
Id MoveBy(GameObject& obj, Vec3 offset, float time, TweenOptions o = {});  // along the object's own axes, world units
Id ScaleTo(GameObject& obj, Vec3 target, float time, TweenOptions o = {});
Id RotateTo(GameObject& obj, Vec3 eulerDegrees, float time, TweenOptions o = {});
Id ColorTo(GameObject& obj, Color target, float time, TweenOptions o = {});
Id AlphaTo(GameObject& obj, float alpha, float time, TweenOptions o = {});

// Leaves every value where it is.
void Stop(GameObject& obj);
// Counts tweens still waiting for their delay.
bool IsTweening(const GameObject& obj);
}  // namespace Tween
