#include "platform/base/random.h"

#include <random>

namespace {
std::mt19937& Generator() {
    static std::mt19937 gen{5489u};
    return gen;
}
}  // namespace

void Random::Seed(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t v;
    do v = Generator()(); while (v >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(v % span));
}

float Random::Range(float a, float b) {
    const double u = static_cast<double>(Generator()()) / 4294967295.0;  // [0, 1] inclusive
    const float v = static_cast<float>(a + (static_cast<double>(b) - a) * u);
    // Rounding to float may step just past a bound; either order of bounds is allowed.
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    return v > hi ? hi : (v < lo ? lo : v);
}
