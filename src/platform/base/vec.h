/*
 * Plain float aggregates for vectors and colours, passed around by value. Vec2 and Vec3 compare
 * their components exactly, while Color allows a small tolerance.
 */
#pragma once
// Small value types shared by the engine and the game.
#include <cmath>

struct Vec2 {
    float x = 0, y = 0;
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    // Exact float comparison: 0 equals -0, and a NaN component makes a vector unequal even to
    // itself.
    friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr bool operator==(Vec3, Vec3) = default;
    // From (0, 0, 0) to (3, 4, 0) this is the root of 9 + 16, which is 5.
    static float Distance(Vec3 a, Vec3 b) {
        const Vec3 d = a - b;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    constexpr Vec2 xy() const { return {x, y}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // Colours count as equal when the squared channel differences sum below 1e-10.
    friend bool operator==(const Color& p, const Color& q) {
        const float dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b, da = p.a - q.a;
        // One channel off by 0.000005 adds 2.5e-11 and still counts as equal; off by 0.00002 it
        // adds 4e-10 and does not.
        return dr * dr + dg * dg + db * db + da * da < 1e-10f;
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
