#pragma once
// A watchdog for the hardening tests: a fault that hangs (a FIFO read, an include that
// expands without end) fails the test at once instead of stalling the suite.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define WOBBLEBUS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WOBBLEBUS_ASAN 1
#endif
#endif
#ifdef WOBBLEBUS_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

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

// The heap this process holds now, in megabytes. Unlike the resident size it does not count
// what AddressSanitizer keeps back from reuse after a free.
inline long HeapMegabytes() {
#ifdef WOBBLEBUS_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / (1024 * 1024));
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / (1024 * 1024));
#endif
}
}  // namespace hardening
