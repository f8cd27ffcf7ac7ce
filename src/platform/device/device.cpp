/*
 * Answers questions about the machine from one shared state object: overrides and flags set during
 * the run live there, and network and language fall back to the system when nothing usable is set.
 * A host question passes the network answer first and reaches the background lookup only when a
 * resolver is installed. Folders come from the environment on each call, and date patterns are
 * expanded token by token. The state has no lock, so calls that touch it belong on one thread.
 */
#include "platform/device/device.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/device/host_check.h"
#include "platform/device/network.h"

namespace {
// The device's answers; one of the engine's singletons.
struct DeviceState {
    std::optional<bool> network;  // set for the run; else asked of the system
    std::unique_ptr<HostCheck> hosts;  // none: host names are not asked
    std::string language;  // override, empty when none
    bool quit = false;
    bool screenOn = false;
    bool holding = false;
    int nextListener = 0;
    std::vector<std::pair<int, Device::HoldListener>> holdListeners;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// "ko", "ko-KR", "en_US.UTF-8" -> "ko"/"en". Only two-letter codes count: cutting "fil" to
// "fi" would pick the wrong language.
std::optional<std::string> TwoLetters(std::string_view code) {
    // Without a separator the whole code is kept. "en_US.UTF-8" is cut to "en", while "fil" keeps
    // three letters and is refused below.
    const std::string_view lead = code.substr(0, code.find_first_of("-_.@"));
    if (lead.size() != 2) return std::nullopt;
    std::string out;
    for (const char c : lead) {
        // isalpha and tolower are undefined for negative values other than EOF, and a plain char
        // may be negative.
        const auto ch = static_cast<unsigned char>(c);
        if (!std::isalpha(ch)) return std::nullopt;
        out += static_cast<char>(std::tolower(ch));
    }
    return out;
}

std::optional<std::string> SystemLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return std::nullopt;
    std::optional<std::string> found;
    // Only the first, most preferred locale counts: when its code is not two letters, later
    // entries are not tried.
    if (locales[0].language) found = TwoLetters(locales[0].language);
    SDL_free(locales);
    return found;
}

void AppendNumber(std::string& out, int value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, value);
    out += buf;
}
// The game's folder under an XDG base directory, else under its usual place in the home folder.
std::filesystem::path XdgFolder(const char* variable, const char* inHome) {
    // Relative values are to be ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "wobblebus";
    // Reached when the variable is unset, empty or relative; HOME has to be absolute as well, else
    // the path is empty.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::filesystem::path(home) / inHome / "wobblebus";
    return {};
}
}  // namespace

namespace Device {
// The override wins in both directions: a stored false is still an answer, and the system is asked
// only when none is stored.
bool NetworkReachable() { return State().network ? *State().network : Network::SystemReachable(); }
void SetNetworkReachable(bool reachable) { State().network = reachable; }
void ClearNetworkOverride() { State().network.reset(); }

void SetHostResolver(std::shared_ptr<HostResolver> resolver) {
    // Each call replaces the whole check, so answers kept by the former one are forgotten; null
    // goes back to not asking names.
    State().hosts = resolver ? std::make_unique<HostCheck>(std::move(resolver)) : nullptr;
}

void LookUpHost(const std::string& host) {
    if (State().hosts && !host.empty() && NetworkReachable()) State().hosts->Ask(host);
}

bool HostReachable(const std::string& host) {
    if (!NetworkReachable()) return false;
    HostCheck* hosts = State().hosts.get();
    if (!hosts || host.empty()) return true;
    // This also renews an answer that has grown too old: the old one is dropped, so the host
    // counts as unreachable until the new lookup delivers.
    hosts->Ask(host);  // for the next time, when nobody asked ahead
    return hosts->Peek(host) == HostCheck::Answer::Resolves;
}

std::filesystem::path ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path CacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

std::string Language() {
    if (const auto set = TwoLetters(State().language)) return *set;
    if (const auto sys = SystemLanguage()) return *sys;
    return "en";
}

void SetLanguage(std::string code) {
    // A bad code is reported but still stored; Language passes over it and goes on to the system's
    // locale.
    if (!code.empty() && !TwoLetters(code)) Log::Error("device: \"" + code + "\" is not a two-letter language code");
    State().language = std::move(code);
}

std::string FormatTime(std::string_view pattern, const std::tm& when) {
    struct Field {
        std::string_view token;
        int value;
        int digits;
    };
    // Matching is case-sensitive, which keeps MM (month) apart from mm (minutes). tm_year counts
    // from 1900 and tm_mon from 0, so 5 March under "dd.MM" gives "05.03".
    const Field fields[] = {
        {"yyyy", when.tm_year + 1900, 4}, {"dd", when.tm_mday, 2}, {"MM", when.tm_mon + 1, 2},
        {"HH", when.tm_hour, 2},          {"mm", when.tm_min, 2},  {"ss", when.tm_sec, 2},
    };
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        bool matched = false;
        for (const Field& f : fields) {
            // Near the end substr returns just what is left, which is then too short to match a
            // longer token.
            if (pattern.substr(i, f.token.size()) == f.token) {
                AppendNumber(out, f.value, f.digits);
                i += f.token.size();
                matched = true;
                break;
            }
        }
        if (!matched) out += pattern[i++];
    }
    return out;
}

std::string LocalTime(std::string_view pattern, std::time_t when) {
    std::tm local{};
    // The conversion fails when the year does not fit the structure; the pattern then comes back
    // unexpanded.
    if (!localtime_r(&when, &local)) return std::string(pattern);
    return FormatTime(pattern, local);
}

std::string LocalTime(std::string_view pattern) { return LocalTime(pattern, std::time(nullptr)); }

void Quit() {
    if (State().quit) return;
    State().quit = true;
    Trace::Emit(TraceEvent("quit"));
}

bool QuitRequested() { return State().quit; }
void ClearQuit() { State().quit = false; }

void KeepScreenOn(bool on) {
    // Remembered even without SDL video, so ScreenKeptOn reports the request in headless runs too.
    State().screenOn = on;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

bool ScreenKeptOn() { return State().screenOn; }

bool RequestPermission(std::string_view /*permission*/) { return true; }

void SetHolding(bool holding) {
    DeviceState& s = State();
    if (s.holding == holding) return;
    // Set before the listeners run, so one that calls Holding sees the new value.
    s.holding = holding;
    // A copy: a listener may remove itself.
    const auto listeners = s.holdListeners;
    // Because the loop runs over the copy, a listener removed by an earlier one is still called
    // this once, and one added now waits for the next change.
    for (const auto& [_, listener] : listeners)
        if (listener) listener(holding);
}

bool Holding() { return State().holding; }

int AddHoldListener(HoldListener listener) {
    DeviceState& s = State();
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a later
    // listener.
    s.holdListeners.emplace_back(++s.nextListener, std::move(listener));
    return s.nextListener;
}

void RemoveHoldListener(int id) {
    std::erase_if(State().holdListeners, [id](const auto& entry) { return entry.first == id; });
}
}  // namespace Device
