#pragma once
// A watchdog for the hardening tests: a fault that hangs (a FIFO read, an include that
// expands without end) fails the test at once instead of stalling the suite.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

namespace hardening {
// Runs `f` on another thread; if it does not finish within `seconds` the process ends with a
// failure (a blocked read cannot be cancelled).
template <class F>
auto Within(double seconds, const char* what, F&& f) {
    auto task = std::async(std::launch::async, std::forward<F>(f));
    if (task.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not finish within %.0f s\n", what, seconds);
        std::fflush(stderr);
        std::_Exit(1);
    }
    return task.get();
}

// The peak resident memory of this process in megabytes.
inline long PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}
}  // namespace hardening
