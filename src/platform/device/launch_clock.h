#pragma once
// How long ago this process was started, by the kernel's own record of it: the dynamic linker's
// work before main counts too, which a clock started in main would miss.
#include <cstdint>
#include <optional>
#include <string_view>

namespace LaunchClock {
// Seconds since the process was started; the start is known in steps of the kernel's clock
// ticks (10 ms), rounded down, so the answer is at most one tick long. Empty where the system
// does not tell.
std::optional<double> SinceLaunch();
// The start time (field 22, in clock ticks since boot) from the text of /proc/<pid>/stat.
std::optional<std::uint64_t> StartTicks(std::string_view stat);
}  // namespace LaunchClock
