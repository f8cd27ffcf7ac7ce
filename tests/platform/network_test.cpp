// The network answer: a default route on an interface that is up, read from the kernel's
// route tables; the run's own answer wins over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/device/device.h"
#include "platform/device/network.h"

namespace {

// Column heading in the layout of Linux's /proc/net/route. The IPv4 tables below begin with it, so
// the reader has to get past a line that is no route.
const char* const kHeader4 = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// One pair of route tables and the expected answer. The tables are whole texts, and `up` names the
// interfaces that count as up.
struct RouteCase {
    const char* name;
    std::string ipv4, ipv6;
    std::set<std::string> up;
    bool reachable;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's contents.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

class RouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteTest, ADefaultRouteOnAnInterfaceThatIsUp) {
    const RouteCase& c = GetParam();
    // The tables and the set of live interfaces both come from the case, so the result does not
    // depend on the machine running the test.
    const bool got = Network::HasDefaultRoute(c.ipv4, c.ipv6, [&](std::string_view i) { return c.up.count(std::string(i)) > 0; });
    EXPECT_EQ(got, c.reachable);
}

// A default route has destination and mask zero. Its flags 0003 are up (1) plus gateway (2); the
// second row is a subnet with a 24-bit mask.
const std::string kDefault4 = std::string(kHeader4) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                                                      "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
const std::string kLocalOnly4 = std::string(kHeader4) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
const std::string kDefault6 =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd000000000000000000000000000001 "
    "00000400 00000002 00000000 00000003     wlan0\n";
// Destination and prefix length are zero, as in a default route, but the lowest flag bit, up, is
// clear in 00200200.
const std::string kUnreachable6 =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
    "ffffffff 00000001 00000000 00200200       lo\n";
// The default route of kDefault4 with flags 0002: a gateway, but without the up bit, so a live
// eth0 does not help.
const std::string kDown4 = std::string(kHeader4) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";

INSTANTIATE_TEST_SUITE_P(
    Tables, RouteTest,
    ::testing::Values(RouteCase{"ipv4_default_on_up_interface", kDefault4, "", {"eth0"}, true},
                      RouteCase{"ipv4_default_on_interface_that_is_down", kDefault4, "", {}, false},
                      RouteCase{"only_the_local_subnet", kLocalOnly4, "", {"eth0"}, false},
                      RouteCase{"route_not_up", kDown4, "", {"eth0"}, false},
                      RouteCase{"ipv6_default_only", kLocalOnly4, kDefault6, {"eth0", "wlan0"}, true},
                      RouteCase{"ipv6_unreachable_route_on_loopback", "", kUnreachable6, {"lo"}, false},
                      RouteCase{"nothing_at_all", "", "", {"eth0"}, false},
                      RouteCase{"garbage", "not a table\n\n\t\t", "zz zz", {"eth0"}, false}));

// The override outlives the test: the last call leaves it at false for whatever runs next in this
// process.
TEST(NetworkAnswer, TheRunsOwnAnswerWinsUntilCleared) {
    Device::SetNetworkReachable(true);
    EXPECT_TRUE(Device::NetworkReachable());
    Device::SetNetworkReachable(false);
    EXPECT_FALSE(Device::NetworkReachable());
    Device::ClearNetworkOverride();
    // Compared with the system's answer of the moment, since the machine may or may not have a
    // network.
    EXPECT_EQ(Device::NetworkReachable(), Network::SystemReachable());
    Device::SetNetworkReachable(false);
}

TEST(ConfigFolder, FollowsTheXdgRules) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv; later the pointer
    // serves only as a was-it-set test.
    const std::string saved = xdg ? xdg : "";
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(Device::ConfigFolder(), std::filesystem::path("/tmp/cfg/wobblebus"));
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/kid", 1);
    EXPECT_EQ(Device::ConfigFolder(), std::filesystem::path("/home/kid/.config/wobblebus"));
    // The kept rasters go to the cache folder by the same rules.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string savedCache = cache ? cache : "";
    ::setenv("XDG_CACHE_HOME", "/tmp/cache", 1);
    EXPECT_EQ(Device::CacheFolder(), std::filesystem::path("/tmp/cache/wobblebus"));
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ(Device::CacheFolder(), std::filesystem::path("/home/kid/.cache/wobblebus"));
    ::unsetenv("HOME");
    // A relative XDG_CACHE_HOME is ignored and HOME is gone, so no base is left and the path is
    // empty.
    EXPECT_EQ(Device::CacheFolder(), std::filesystem::path());
    // A variable that was unset is unset again, not set to an empty string.
    if (cache) ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
    if (xdg) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}

}  // namespace
