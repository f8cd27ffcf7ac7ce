#pragma once
// Whether anybody can see the game: its window minimised, hidden or without the keyboard's
// focus means the child has gone elsewhere, and the game holds still until the window is back.
#include <string>

class WindowPresence {
public:
    // Exposed: the system asks for the window's picture, so the window is on the screen.
    enum class Change { Minimised, Restored, Hidden, Shown, Exposed, FocusLost, FocusGained };
    // True when this change starts or ends a hold. A window back on the screen (restored, shown,
    // exposed) ends the hold, also the focus it lost going away: without a window manager nobody
    // gives the focus back.
    bool Apply(Change change);
    bool Away() const { return minimised_ || hidden_ || !focused_; }
    // Why the game holds still ("minimised", "hidden", "unfocused"); empty when it does not.
    std::string Reason() const;

private:
    bool minimised_ = false;
    bool hidden_ = false;
    bool focused_ = true;  // a new window has it; a window manager that says otherwise tells us
};

// "minimise", "restore", "hide", "show", "blur", "focus": the same changes by name (for scripts).
bool WindowChangeByName(const std::string& name, WindowPresence::Change& change);
