#include "platform/device/launch_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(LaunchClockTest, StartTimeIsTheTwentySecondFieldOfTheStatLine) {
    const struct {
        const char* stat;
        std::optional<std::uint64_t> ticks;
    } cases[] = {
        {"4242 (wobblebus) S 1 4242 4242 0 -1 4194560 1500 0 0 0 20 5 0 0 20 0 7 0 98765 712345600 9000", 98765},
        // A command name with spaces and parentheses of its own: the fields count from the last ')'.
        {"17 (a b) (c)) R 1 17 17 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 31337 1 2", 31337},
        {"17 (x) R 1 17 17 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 31337", 31337},  // the last field of the line
        {"17 (x) R 1 17 17 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0", std::nullopt},  // cut short
        {"17 (x) R 1 17 17 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 -5 1", std::nullopt},
        {"17 (x) R 1 17 17 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 12ab 1", std::nullopt},
        {"17 x R 1 17 17 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 31337 1", std::nullopt},  // no name in parentheses
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LaunchClock::StartTicks(c.stat), c.ticks) << c.stat;
}

TEST(LaunchClockTest, TheTimeSinceLaunchGrowsWithTheWallClock) {
    const std::optional<double> first = LaunchClock::SinceLaunch();
    ASSERT_TRUE(first);
    EXPECT_GE(*first, 0.0);
    // This test program was started before the test; it has not been running for an hour.
    EXPECT_LT(*first, 3600.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::optional<double> second = LaunchClock::SinceLaunch();
    ASSERT_TRUE(second);
    EXPECT_GE(*second - *first, 0.049);
    EXPECT_LT(*second - *first, 1.0);
}

}  // namespace
