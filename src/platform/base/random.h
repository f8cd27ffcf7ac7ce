#pragma once
// The one seedable random generator. The draws use fixed algorithms (not the standard
// distributions, whose output differs between libraries) so a seed replays exactly.
#include <cstdint>

class Random {
public:
    static void Seed(std::uint32_t seed);
    // Uniform integer in [a, b); b <= a yields a.
    static int Range(int a, int b);
    // Uniform real between a and b (either order), both bounds reachable.
    static float Range(float a, float b);
};
