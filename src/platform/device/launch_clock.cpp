/*
 * Works out the age of the running process by taking its start time, read from /proc, away from
 * the boot clock's current time. StartTicks only parses the text; SinceLaunch reads the file and
 * the clocks, and a failure in either gives an empty answer.
 */
#include "platform/device/launch_clock.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#include <time.h>
#include <unistd.h>

namespace LaunchClock {

std::optional<std::uint64_t> StartTicks(std::string_view stat) {
    // The command name (field 2) is in parentheses and may hold spaces and parentheses itself:
    // the fields after it start past the last ')'.
    const std::size_t close = stat.rfind(')');
    // An unreadable stat file arrives as empty text and ends here.
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    constexpr int kField = 22, kFirstAfterName = 3;
    // The first word after the name is field 3, so 19 fields are skipped before field 22.
    for (int field = kFirstAfterName;; ++field) {
        const std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(begin);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (field == kField) {
            std::uint64_t ticks = 0;
            const std::string_view token = rest.substr(0, end);
            const auto r = std::from_chars(token.data(), token.data() + token.size(), ticks);
            // The whole word must be a number that fits: "12x" is refused, not read as 12.
            if (r.ec != std::errc{} || r.ptr != token.data() + token.size()) return std::nullopt;
            return ticks;
        }
        rest.remove_prefix(end);
    }
}

std::optional<double> SinceLaunch() {
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<std::uint64_t> ticks = StartTicks(stat);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    // The kernel counts a process's start on the boot clock.
    if (!ticks || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    // With the clock at 1000.5 s, 99800 ticks at 100 per second are 998 s, so the answer is 2.5 s.
    const double since = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
                         static_cast<double>(*ticks) / static_cast<double>(perSecond);
    if (since < 0) return std::nullopt;
    return since;
}

}  // namespace LaunchClock
