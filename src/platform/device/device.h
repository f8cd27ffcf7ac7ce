#pragma once
// Device services. Headless runs set the answers from the command line.
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class HostResolver;

namespace Device {
// The answer set for this run (--network, tests), else the machine's own (network.h).
bool NetworkReachable();
void SetNetworkReachable(bool reachable);
void ClearNetworkOverride();
// Who is asked whether a clip's host name resolves (host_check.h); none, the default: names
// are not asked and the route alone answers.
void SetHostResolver(std::shared_ptr<HostResolver> resolver);
// Starts asking, in the background, whether `host` resolves, so the answer is there when it
// is wanted; nothing while the network is unreachable.
void LookUpHost(const std::string& host);
// NetworkReachable and, when a resolver is set, `host` resolving (kept a minute). A lookup
// that has not answered yet counts as unreachable. An empty host needs the route only.
bool HostReachable(const std::string& host);
// The user's settings folder for the game: $XDG_CONFIG_HOME/wobblebus, else
// ~/.config/wobblebus; empty when neither is known.
std::filesystem::path ConfigFolder();
// The game's cache folder: $XDG_CACHE_HOME/wobblebus, else ~/.cache/wobblebus; empty when
// neither is known.
std::filesystem::path CacheFolder();
// Two-letter language code ("ko", "en", "ja", ...): the override if set, else the system's
// preferred locale, else "en".
std::string Language();
void SetLanguage(std::string code);  // an empty code drops the override
// Local date and time by a pattern of dd, MM, yyyy, HH, mm, ss and literal characters.
std::string LocalTime(std::string_view pattern);
std::string LocalTime(std::string_view pattern, std::time_t when);
std::string FormatTime(std::string_view pattern, const std::tm& when);
void Quit();  // the first request is traced as "quit"
bool QuitRequested();
void ClearQuit();
void KeepScreenOn(bool on);
bool ScreenKeptOn();
// Nothing to ask on the desktop: granted.
bool RequestPermission(std::string_view permission);

// The app holds still while nobody can see it (its window minimised, hidden or without focus):
// whatever runs on its own clock (the mixer, a video player) listens and pauses, and goes on
// when the hold ends. Listeners hear only changes.
void SetHolding(bool holding);
bool Holding();
using HoldListener = std::function<void(bool holding)>;
int AddHoldListener(HoldListener listener);  // an id for RemoveHoldListener
void RemoveHoldListener(int id);
}  // namespace Device
