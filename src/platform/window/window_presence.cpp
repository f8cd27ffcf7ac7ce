/*
 * Boils the window's state changes down to three flags, and from them to one answer: is the window
 * away. Apply updates the flags and compares Away before and after, so its caller hears only of
 * the start or end of a hold. For example, hiding a window that is already minimised returns
 * false.
 */
#include "platform/window/window_presence.h"

#include <array>
#include <utility>

bool WindowPresence::Apply(Change change) {
    const bool was = Away();
    switch (change) {
        case Change::Minimised: minimised_ = true; break;
        case Change::Hidden: hidden_ = true; break;
        // Restored (from minimised or maximised), shown or exposed: on the screen again.
        case Change::Restored:
        case Change::Shown:
        case Change::Exposed:
            // Focus comes back only with a window that was minimised or hidden; one that merely
            // lost focus stays away when it is exposed.
            if (minimised_ || hidden_) focused_ = true;
            minimised_ = false;
            hidden_ = false;
            break;
        case Change::FocusLost: focused_ = false; break;
        case Change::FocusGained:
            // A window that has the focus is on the screen, whatever came before.
            focused_ = true;
            minimised_ = false;
            hidden_ = false;
            break;
    }
    return was != Away();
}

std::string WindowPresence::Reason() const {
    if (minimised_) return "minimised";
    if (hidden_) return "hidden";
    if (!focused_) return "unfocused";
    return {};
}

bool WindowChangeByName(const std::string& name, WindowPresence::Change& change) {
    using C = WindowPresence::Change;
    static constexpr std::array<std::pair<const char*, C>, 6> kNames{{{"minimise", C::Minimised},
                                                                       {"restore", C::Restored},
                                                                       {"hide", C::Hidden},
                                                                       {"show", C::Shown},
                                                                       {"blur", C::FocusLost},
                                                                       {"focus", C::FocusGained}}};
    for (const auto& [n, c] : kNames)
        if (name == n) {
            // `change` is left untouched when no name matches; matching is case-sensitive.
            change = c;
            return true;
        }
    return false;
}
