/*
 * Decides whether the machine has a usable default route by parsing the kernel's route tables as
 * text, and offers name lookup through getaddrinfo. SystemReachable reads both tables and passes
 * them with InterfaceUp to HasDefaultRoute, which cuts them into lines and words and asks about an
 * interface only once its row has passed the other tests. Nothing is kept between calls. A file
 * that cannot be opened reads as empty text, which counts as no route.
 */
#include "platform/device/network.h"

#include <netdb.h>
#include <sys/socket.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device/host_check.h"

namespace {
constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT: an "unreachable" route
constexpr unsigned long kInterfaceUp = 0x1;     // IFF_UP

// The views point into `line` and live only as long as its text. Runs of blanks make no empty
// words, so the column numbers hold despite padding.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole text must be a hex number: "0x1003" gives 0x1003, while empty text fails. The prefix
// goes first because from_chars does not accept it.
bool Hex(std::string_view s, unsigned long& out) {
    if (s.substr(0, 2) == "0x") s.remove_prefix(2);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

bool AllZero(std::string_view s) { return !s.empty() && s.find_first_not_of('0') == std::string_view::npos; }

template <class F>
void EachLine(std::string_view text, F f) {
    while (!text.empty()) {
        const auto nl = text.find('\n');
        f(text.substr(0, nl));
        // The last line may lack its newline, as ReadFile strips it; it has been handled by now.
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// getaddrinfo, as every program on the machine asks (the hosts file, DNS, mDNS as configured).
class NameService : public HostResolver {
public:
    bool Resolves(const std::string& host) override {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int e = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
        if (found) ::freeaddrinfo(found);
        return e == 0;
    }
};

bool InterfaceUp(std::string_view name) {
    // The name becomes one path component below, so it must not be able to point elsewhere.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return false;
    const std::filesystem::path dir = std::filesystem::path("/sys/class/net") / std::string(name);
    unsigned long f = 0;
    if (!Hex(ReadFile(dir / "flags"), f) || !(f & kInterfaceUp)) return false;
    // Administratively up is not enough: a cable pulled or a Wi-Fi gone leaves it "down".
    // Tunnels and some drivers never tell, and say "unknown".
    const std::string state = ReadFile(dir / "operstate");
    return state == "up" || state == "unknown";
}
}  // namespace

namespace Network {
bool HasDefaultRoute(std::string_view ipv4, std::string_view ipv6, const std::function<bool(std::string_view)>& up) {
    bool found = false;
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line names them.
    EachLine(ipv4, [&](std::string_view line) {
        const auto w = Words(line);
        unsigned long flags = 0;
        // The heading row drops out here: "Flags" starts with a hex digit but does not parse to
        // its end. EachLine cannot be stopped early, so `found` skips the remaining rows.
        if (found || w.size() < 8 || !Hex(w[3], flags)) return;
        if (w[0] == "lo" || !AllZero(w[1]) || !AllZero(w[7])) return;
        if ((flags & kRouteUp) && !(flags & kRouteReject) && up(w[0])) found = true;
    });
    // dest prefix src prefix nexthop metric refcnt use flags iface
    EachLine(ipv6, [&](std::string_view line) {
        const auto w = Words(line);
        unsigned long flags = 0;
        if (found || w.size() < 10 || !Hex(w[8], flags)) return;
        // Here the second column is the prefix length in hex, so "00" plays the part of the zero
        // mask.
        if (w[9] == "lo" || !AllZero(w[0]) || !AllZero(w[1])) return;
        if ((flags & kRouteUp) && !(flags & kRouteReject) && up(w[9])) found = true;
    });
    return found;
}

bool SystemReachable() {
    return HasDefaultRoute(ReadFile("/proc/net/route"), ReadFile("/proc/net/ipv6_route"), InterfaceUp);
}

std::shared_ptr<HostResolver> SystemResolver() { return std::make_shared<NameService>(); }
}  // namespace Network
