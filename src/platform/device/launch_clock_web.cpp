// In the browser the launch is the page's: performance.now() counts from its navigation, the
// downloads of the script, the wasm and the data included.
#include "platform/device/launch_clock.h"

#include <emscripten.h>

namespace LaunchClock {
std::optional<std::uint64_t> StartTicks(std::string_view /*stat*/) { return std::nullopt; }

std::optional<double> SinceLaunch() { return emscripten_get_now() / 1000.0; }
}  // namespace LaunchClock
