/*
 * Checks seeded random draws: integers from a half-open range, reals between two bounds, and
 * replay from a seed. The generator's state is shared, so each test seeds it before drawing; that
 * makes the sampled expectations repeatable and independent of test order.
 */
#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {
TEST(RandomTest, AnIntegerLiesInTheHalfOpenRangeAndReachesBothEnds) {
    // The end is left out: {10, 15} gives 10 to 14. The last two ranges touch the limits of int,
    // where careless arithmetic on the bounds would overflow.
    const struct {
        int a, b;
    } ranges[] = {{0, 2}, {-3, 3}, {10, 15}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 2, INT_MAX}};
    Random::Seed(7);
    for (const auto& r : ranges) {
        SCOPED_TRACE(std::to_string(r.a) + ".." + std::to_string(r.b));
        std::map<int, int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(r.a, r.b);
            ASSERT_GE(v, r.a);
            ASSERT_LT(v, r.b);
            ++seen[v];
        }
        EXPECT_TRUE(seen.contains(r.a));
        EXPECT_TRUE(seen.contains(r.b - 1));
        // With the bounds asserted above, as many distinct values as the range is wide means none
        // is missing.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(r.b - r.a)) << "every value turns up";
    }
}

TEST(RandomTest, AnEmptyOrReversedIntegerRangeGivesItsStart) {
    Random::Seed(1);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Random::Range(4, 4), 4);
        // A reversed integer range gives its first argument, not the lower one; the float overload
        // accepts either order.
        EXPECT_EQ(Random::Range(9, 2), 9);
    }
}

TEST(RandomTest, IntegersAreEquallyLikely) {
    Random::Seed(12345);
    constexpr int kDraws = 60000;
    int counts[6] = {};
    for (int i = 0; i < kDraws; ++i) ++counts[Random::Range(0, 6)];
    // 10000 expected for each value, with 500 allowed either way.
    for (const int c : counts) EXPECT_NEAR(c, kDraws / 6, kDraws / 6 / 20);  // within 5 %
}

TEST(RandomTest, ARealStaysWithinItsBoundsInEitherOrder) {
    const struct {
        float a, b;
    } ranges[] = {{0, 1}, {-2.5f, 2.5f}, {0.1f, 0.1000001f}, {5, 1}, {3, 3}};
    Random::Seed(99);
    for (const auto& r : ranges) {
        SCOPED_TRACE(std::to_string(r.a) + ".." + std::to_string(r.b));
        const float lo = r.a < r.b ? r.a : r.b, hi = r.a < r.b ? r.b : r.a;
        // Each starts at the opposite bound, so any draw inside the range can replace it.
        float least = hi, most = lo;
        for (int i = 0; i < 2000; ++i) {
            const float v = Random::Range(r.a, r.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            least = v < least ? v : least;
            most = v > most ? v : most;
        }
        // Spread over the range, not stuck at one end.
        EXPECT_LE(least, lo + (hi - lo) * 0.05f);
        // For {3, 3} the margin is zero and both extremes must be 3.
        EXPECT_GE(most, hi - (hi - lo) * 0.05f);
    }
}

TEST(RandomTest, TheSameSeedReplaysTheSameDraws) {
    // Alternates the integer and the real overload, so both must follow the seed. Integers below
    // 1000 are exact as floats.
    auto draws = [](unsigned seed) {
        Random::Seed(seed);
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(-1.0f, 1.0f));
        }
        return out;
    };
    const auto first = draws(2024);
    EXPECT_EQ(draws(2024), first);
    EXPECT_NE(draws(2025), first);
}
}  // namespace
