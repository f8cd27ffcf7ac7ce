#pragma once
// Whether the network is reachable, as Linux tells it: an interface that is up (not the
// loopback) holds a default route, IPv4 or IPv6. The reading is split from the files so it can
// be tried on given tables.
#include <functional>
#include <memory>
#include <string_view>

class HostResolver;

namespace Network {
// `ipv4` is /proc/net/route, `ipv6` /proc/net/ipv6_route; `up` tells whether an interface is up.
bool HasDefaultRoute(std::string_view ipv4, std::string_view ipv6, const std::function<bool(std::string_view)>& up);
// The machine's own answer, read now.
bool SystemReachable();
// The system's name service (host_check.h); none where there is nobody to ask.
std::shared_ptr<HostResolver> SystemResolver();
}  // namespace Network
