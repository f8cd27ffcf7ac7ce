#include "platform/window/window_size.h"

#include <gtest/gtest.h>

#include "platform/window/window_presence.h"

namespace {

TEST(WindowSizeTest, TheFirstWindowFitsTheUsableScreenKeepingTheAspect) {
    struct Case {
        PixelSize screen, usable;
        std::optional<bool> wanted;
        PixelSize size;
        bool fullscreen;
    };
    const Case cases[] = {
        // A small screen opens full screen; its window, when asked for, still fits.
        {{1024, 768}, {1024, 740}, std::nullopt, {927, 521}, true},
        {{1024, 768}, {1024, 740}, false, {927, 521}, false},
        {{1366, 768}, {1366, 768}, std::nullopt, {1177, 662}, true},
        // A full HD screen with a panel: a big window with room for its title bar.
        {{1920, 1080}, {1920, 1052}, std::nullopt, {1642, 923}, false},
        {{1920, 1080}, {1920, 1052}, true, {1642, 923}, true},
        // A wide screen: the height decides, the window is no small box.
        {{2560, 1080}, {2560, 1080}, std::nullopt, {1687, 948}, false},
        // No usable area reported: the whole screen counts.
        {{1920, 1080}, {0, 0}, std::nullopt, {1687, 948}, false},
        // Nothing known at all.
        {{0, 0}, {0, 0}, std::nullopt, {1280, 720}, false},
    };
    for (const Case& c : cases) {
        const WindowChoice w = ChooseWindow(c.screen, c.usable, c.wanted);
        SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
        EXPECT_EQ(w.size, c.size) << w.size.width << "x" << w.size.height;
        EXPECT_EQ(w.fullscreen, c.fullscreen);
        const PixelSize room = c.usable.width > 0 ? c.usable : c.screen;
        if (room.width > 0) {
            EXPECT_LE(w.size.width, room.width);
            EXPECT_LE(w.size.height + 48, room.height) << "the title bar fits too";
        }
        EXPECT_NEAR(static_cast<double>(w.size.width) / w.size.height, 16.0 / 9.0, 0.005);
    }
}

TEST(WindowSizeTest, ATinyUsableAreaIsNeverExceeded) {
    const WindowChoice w = ChooseWindow({400, 300}, {400, 120}, false);
    EXPECT_LE(w.size.width, 400);
    EXPECT_LE(w.size.height, 120);
    EXPECT_GT(w.size.height, 0);
    EXPECT_TRUE(ChooseWindow({400, 300}, {400, 120}, std::nullopt).fullscreen);
}

TEST(WindowPresenceTest, TheGameHoldsStillUntilEveryReasonToIsGone) {
    using C = WindowPresence::Change;
    struct Step {
        C change;
        bool flips;
        bool away;
        const char* reason;
    };
    // As SDL reports them under X, with and without a window manager.
    const Step steps[] = {
        // A new window: shown, exposed, focused; no hold.
        {C::Shown, false, false, ""},
        {C::Exposed, false, false, ""},
        {C::FocusGained, false, false, ""},
        // Unmapped without a window manager, then mapped again: nobody gives the focus back.
        {C::Hidden, true, true, "hidden"},
        {C::Minimised, false, true, "minimised"},
        {C::FocusLost, false, true, "minimised"},
        {C::Restored, true, false, ""},
        {C::Shown, false, false, ""},
        {C::Exposed, false, false, ""},
        // The focus elsewhere while the window stays on the screen: an expose is no way back.
        {C::FocusLost, true, true, "unfocused"},
        {C::FocusLost, false, true, "unfocused"},
        {C::Exposed, false, true, "unfocused"},
        {C::FocusGained, true, false, ""},
        // Minimised by a window manager (the focus goes first), restored with the focus.
        {C::FocusLost, true, true, "unfocused"},
        {C::Hidden, false, true, "hidden"},
        {C::Minimised, false, true, "minimised"},
        {C::Restored, true, false, ""},
        {C::Shown, false, false, ""},
        {C::FocusGained, false, false, ""},
        // Hidden, then only an expose: the window is on the screen after all.
        {C::Hidden, true, true, "hidden"},
        {C::Exposed, true, false, ""},
        // A focused window is on the screen.
        {C::Minimised, true, true, "minimised"},
        {C::FocusGained, true, false, ""},
    };
    WindowPresence p;
    EXPECT_FALSE(p.Away()) << "a new window is there";
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(p.Apply(s.change), s.flips);
        EXPECT_EQ(p.Away(), s.away);
        EXPECT_EQ(p.Reason(), s.reason);
    }
}

TEST(WindowPresenceTest, ScriptsNameTheChanges) {
    WindowPresence::Change c{};
    EXPECT_TRUE(WindowChangeByName("minimise", c));
    EXPECT_EQ(c, WindowPresence::Change::Minimised);
    EXPECT_TRUE(WindowChangeByName("focus", c));
    EXPECT_EQ(c, WindowPresence::Change::FocusGained);
    EXPECT_FALSE(WindowChangeByName("minimize", c));
    EXPECT_FALSE(WindowChangeByName("", c));
}

}  // namespace
