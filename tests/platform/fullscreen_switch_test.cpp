// F11 and Alt+Enter as wishes: pressed many times between two frames they make at most one
// switch, the last wish wins, and no switch starts while the last one settles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/fullscreen_switch.h"

namespace {

// A window whose switch takes 0.1 s of the clock, as the X11 one does.
struct FakeWindow {
    bool fullscreen = false;
    bool fails = false;
    double now = 0;
    int switches = 0;
    FullscreenSwitch::Window Hooks() {
        return {[this] { return fullscreen; },
                [this](bool wanted) {
                    ++switches;
                    now += 0.1;
                    if (fails) return false;
                    fullscreen = wanted;
                    return true;
                },
                [this] { return now; }};
    }
};

struct Case {
    const char* what;
    std::vector<int> pressesPerFrame;  // key presses before each frame's step, 1/60 s apart
    bool fails;
    int switches;     // switches made in all
    bool fullscreen;  // at the end
};

TEST(FullscreenSwitch, PressesCoalesceAndTheLastWishWins) {
    const Case cases[] = {
        {"one press", {1}, false, 1, true},
        {"80 presses between two frames", {80}, false, 0, false},
        {"81 presses between two frames", {81}, false, 1, true},
        // Switches at 0, 0.5 and 1.0 s (each 0.1 s, then 0.4 s settling), and the last wish after.
        {"a press a frame for a second: one switch a settling time", std::vector<int>(60, 1), false, 4, false},
        {"a press while the switch settles waits for it, then switches back", {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 2, false},
        {"a failed switch is not retried at once", {1, 0, 0, 0}, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindow w;
        w.fails = c.fails;
        FullscreenSwitch s(w.Hooks(), 0.4);
        for (const int presses : c.pressesPerFrame) {
            for (int i = 0; i < presses; ++i) s.Toggle();
            s.Step();
            w.now += 1.0 / 60.0;
        }
        // Long after: whatever is still wished is done.
        for (int frame = 0; frame < 120 && !c.fails; ++frame, w.now += 1.0 / 60.0) s.Step();
        EXPECT_EQ(w.switches, c.switches);
        EXPECT_EQ(w.fullscreen, c.fullscreen);
        EXPECT_FALSE(s.Pending() && !c.fails);
    }
}

TEST(FullscreenSwitch, TogglesNeverSwitchAndAStepSaysWhatItSwitchedTo) {
    FakeWindow w;
    FullscreenSwitch s(w.Hooks(), 0.4);
    for (int i = 0; i < 5; ++i) s.Toggle();
    EXPECT_EQ(w.switches, 0);
    EXPECT_TRUE(s.Pending());
    EXPECT_EQ(s.Step(), std::optional<bool>(true));
    EXPECT_EQ(s.Step(), std::nullopt);
    s.Toggle();
    EXPECT_EQ(s.Step(), std::nullopt) << "settling";
    w.now += 0.5;
    EXPECT_EQ(s.Step(), std::optional<bool>(false));
}

}  // namespace
