#pragma once
// A benchmark's subject timed beside its baseline in the same loop, reported as counters: the
// two per-iteration times, "ratio" (subject over baseline) and the "limit" the ratio should stay
// within.
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {
using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

inline void Report(benchmark::State& state, double subject, double baseline, double limit) {
    const double n = static_cast<double>(state.iterations());
    state.counters["subject_us"] = subject / n * 1e6;
    state.counters["baseline_us"] = baseline / n * 1e6;
    state.counters["ratio"] = baseline > 0 ? subject / baseline : 0;
    state.counters["limit"] = limit;
}
}  // namespace bench
