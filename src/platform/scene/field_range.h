#pragma once
// What a float (or each member of a Vec2 or Vec3) scene field means to hold, given beside it in
// a component's Reflect: `v.Field("time", time, Range{0, 3600})`. The scene loader refuses a
// value outside it with one error naming the field; the other visitors ignore it.
struct Range {
    float min, max;
};
