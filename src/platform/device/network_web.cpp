// In the browser the page knows: navigator.onLine, which the online and offline events keep
// current, read each time it is asked.
#include "platform/device/network.h"

#include <emscripten.h>

namespace Network {
bool HasDefaultRoute(std::string_view /*ipv4*/, std::string_view /*ipv6*/, const std::function<bool(std::string_view)>& /*up*/) {
    return false;  // no route tables in the browser
}

bool SystemReachable() {
    return EM_ASM_INT({ return (typeof navigator !== 'undefined' && navigator.onLine) ? 1 : 0; }) != 0;
}

// The page cannot ask for names: navigator.onLine is all it knows.
std::shared_ptr<HostResolver> SystemResolver() { return nullptr; }
}  // namespace Network
