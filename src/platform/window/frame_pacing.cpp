/*
 * Times the desktop's frames with a steady clock and blocking sleeps, and runs them in a plain
 * loop.
 */
#include "platform/window/event_pump.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace EventPump {
void WaitForEvent(double seconds) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max(0.0, seconds) * 1000.0));
}

double Now() {
    using clock = std::chrono::steady_clock;
    static const clock::time_point start = clock::now();
    return std::chrono::duration<double>(clock::now() - start).count();
}

void PaceFrame(double seconds) {
    static double last = Now();
    const double target = last + seconds;
    const double now = Now();
    if (target > now) std::this_thread::sleep_for(std::chrono::duration<double>(target - now));
    // Counting from the target keeps a sleep's overshoot from adding up. After a long stall the
    // second term wins, so at most one frame follows without a sleep.
    last = std::max(target, Now() - seconds);
}

int RunFrames(const std::function<bool()>& frame, const std::function<int()>& done) {
    while (frame()) {
    }
    return done ? done() : 0;
}
}  // namespace EventPump
