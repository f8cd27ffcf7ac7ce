#pragma once
// F11 and Alt+Enter as wishes, not orders: toggles coalesce (the last wish wins), one switch runs
// at a time and none starts while the last one settles. The window system's switch blocks the
// thread that asks for it for a while, so a child mashing the key costs at most one switch a
// settling time, never one a key press, and the frames (and a quit) go on between them.
#include <functional>
#include <optional>

class FullscreenSwitch {
public:
    struct Window {
        std::function<bool()> fullscreen;       // the window's state now
        std::function<bool(bool)> setFullscreen;  // one switch; false when it failed (logged)
        std::function<double()> now;            // seconds, monotonic
    };
    static constexpr double kSettleSeconds = 0.4;

    explicit FullscreenSwitch(Window window, double settleSeconds = kSettleSeconds);

    // A key press: flips the wish still waiting, else the window's state. Never switches.
    void Toggle();
    // Once a frame, after the events: switches when the wish differs from the window and the
    // last switch has settled. The state switched to, when a switch was made.
    std::optional<bool> Step();
    // Whether a wish is waiting for its switch.
    bool Pending() const { return wish_.has_value(); }

private:
    Window window_;
    double settle_;
    std::optional<bool> wish_;
    std::optional<double> settledAt_;
};
