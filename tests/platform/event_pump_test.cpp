// What the window's keys and state changes ask of the app: full screen (F11, Alt+Enter), mute
// (M, the keyboard's mute key), and whether the window is there.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/window/event_pump.h"
#include "support/render_fixture.h"

namespace {

// Pushes made-up SDL events into the queue and lets EventPump::Pump turn them into commands. The
// commands only count calls or record changes, so a test reads the outcome from the fixture's
// fields after pumping.
class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The queue is shared by the process; events left from earlier would otherwise be pumped
        // as part of this test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        commands.toggleFullscreen = [this] { ++fullscreen; };
        commands.toggleMute = [this] { ++mute; };
        commands.presence = [this](WindowPresence::Change c) { changes.push_back(c); };
    }
    // Pairs with the SDL_InitSubSystem call in SetUp, since SDL counts how often a subsystem was
    // started.
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Sends only the key press, never a release. SDL copies the event when it is pushed, so the
    // local may go out of scope.
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    // The default ID 0 matches no SDL window, which is enough for changes that do not depend on a
    // window's flags.
    void Window(SDL_WindowEventID id, Uint32 windowID = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = windowID;
        SDL_PushEvent(&e);
    }

    Renderer renderer{render_fixture::Headless(64, 36)};
    EventPump::Commands commands;
    int fullscreen = 0, mute = 0;
    std::vector<WindowPresence::Change> changes;
};

TEST_F(EventPumpTest, FullScreenAndMuteKeys) {
    struct Case {
        const char* what;
        SDL_Keycode key;
        Uint16 mod;
        Uint8 repeat;
        int fullscreen, mute;
    };
    const Case cases[] = {
        {"F11", SDLK_F11, KMOD_NONE, 0, 1, 0},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, 0, 1, 0},
        {"right Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, 0, 1, 0},
        {"Enter alone", SDLK_RETURN, KMOD_NONE, 0, 0, 0},
        {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, 0, 0, 0},
        {"F11 held (a repeat)", SDLK_F11, KMOD_NONE, 1, 0, 0},
        {"M", SDLK_m, KMOD_NONE, 0, 0, 1},
        {"the mute key", SDLK_AUDIOMUTE, KMOD_NONE, 0, 0, 1},
        {"M held (a repeat)", SDLK_m, KMOD_NONE, 1, 0, 0},
        {"another letter", SDLK_n, KMOD_NONE, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's counters are shared by all cases, so each one starts from zero.
        fullscreen = mute = 0;
        Key(c.key, c.mod, c.repeat);
        EXPECT_TRUE(EventPump::Pump(renderer, commands));
        EXPECT_EQ(fullscreen, c.fullscreen);
        EXPECT_EQ(mute, c.mute);
    }
    // Without commands the keys are ignored, never a crash.
    Key(SDLK_F11);
    Key(SDLK_m);
    // With no handler set, Pump must still take the keys off the queue and return true.
    EXPECT_TRUE(EventPump::Pump(renderer, {}));
}

TEST_F(EventPumpTest, TheWindowsStateChangesReachTheApp) {
    using C = WindowPresence::Change;
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_HIDDEN);
    Window(SDL_WINDOWEVENT_SHOWN);
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Window(SDL_WINDOWEVENT_MAXIMIZED);
    Window(SDL_WINDOWEVENT_MOVED);
    Window(SDL_WINDOWEVENT_EXPOSED);
    EXPECT_TRUE(EventPump::Pump(renderer, commands));
    // Nine events give eight changes in the order they were sent: maximising is reported as
    // Restored, and moving reports nothing.
    EXPECT_EQ(changes, (std::vector<C>{C::Minimised, C::Restored, C::Hidden, C::Shown, C::FocusLost, C::FocusGained,
                                       C::Restored, C::Exposed}));
}

TEST_F(EventPumpTest, AnExposeTellsTheWindowIsBackOnlyWhenItIsShown) {
    using C = WindowPresence::Change;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // a real window whose flags SDL keeps
    Renderer::Options o;
    o.headless = false;
    o.width = 64;
    o.height = 36;
    Renderer shown(o);
    ASSERT_TRUE(shown.Ok()) << shown.Error();
    SDL_Window* window = nullptr;
    // Finds the window through its ID, as SDL numbers windows with small integers from 1. The
    // upper limit ends the search if there is none.
    for (Uint32 id = 1; id < 1000 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    const Uint32 id = SDL_GetWindowID(window);
    // Takes off the events caused by creating the window, so that only those sent below are
    // compared.
    EXPECT_TRUE(EventPump::Pump(shown, commands));
    changes.clear();

    // An expose left over from before the window was hidden is no way back.
    Window(SDL_WINDOWEVENT_EXPOSED, id);
    // The expose is already queued when the window is hidden. By the time Pump reads it, the
    // window's flags say hidden, so it is dropped and only Hidden arrives.
    SDL_HideWindow(window);
    EXPECT_TRUE(EventPump::Pump(shown, commands));
    EXPECT_EQ(changes, (std::vector<C>{C::Hidden}));
    SDL_ShowWindow(window);
    Window(SDL_WINDOWEVENT_EXPOSED, id);
    EXPECT_TRUE(EventPump::Pump(shown, commands));
    // The list was not cleared after the first check, so it still starts with Hidden. This time
    // the window is shown when the expose is read, so Exposed follows Shown.
    EXPECT_EQ(changes, (std::vector<C>{C::Hidden, C::Shown, C::Exposed}));
}

}  // namespace
