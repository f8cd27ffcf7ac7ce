// The window's loop paces itself: a frame with nothing to do sleeps out its time instead of
// spinning a core.
#include "platform/window/event_pump.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {
TEST(FramePacingTest, IdleFramesSleepOutTheirTimeWithoutSpinning) {
    constexpr double kFrame = 1.0 / 60.0;
    constexpr int kFrames = 12;
    EventPump::PaceFrame(kFrame);  // whatever came before, pacing starts from here
    const double wallStart = EventPump::Now();
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < kFrames; ++i) EventPump::PaceFrame(kFrame);
    const double wall = EventPump::Now() - wallStart;
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // The first call may still be catching up; the others each wait for their frame.
    EXPECT_GE(wall, (kFrames - 1) * kFrame);
    EXPECT_LT(wall, kFrames * kFrame + 1.0) << "sleeps its frames, not much more";
    EXPECT_LT(cpu, wall * 0.5) << "a loop that spins burns the whole wall time";
}

TEST(FramePacingTest, AFrameThatRanLongIsNotFollowedByABurstOfUnpacedOnes) {
    constexpr double kFrame = 1.0 / 60.0;
    EventPump::PaceFrame(kFrame);
    // A stall of ten frames (a dragged window); afterwards at most one frame catches up.
    const double stallUntil = EventPump::Now() + 10 * kFrame;
    while (EventPump::Now() < stallUntil) {
    }
    const double start = EventPump::Now();
    for (int i = 0; i < 4; ++i) EventPump::PaceFrame(kFrame);
    EXPECT_GE(EventPump::Now() - start, 2 * kFrame);
}
}  // namespace
