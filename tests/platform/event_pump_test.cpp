// What the window's keys and state changes ask of the app: full screen (F11, Alt+Enter), mute
// (M, the keyboard's mute key), and whether the window is there.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/input/button.h"
#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "support/pointer_fixture.h"
#include "platform/window/event_pump.h"
#include "support/render_fixture.h"

namespace {

// Hand-built SDL events go into SDL's own queue, EventPump::Pump drains them, and the tests read
// what came out at the other end. The base fixture counts the two toggle callbacks and lists the
// window changes in the order they arrive. The derived fixture adds a scene with two buttons, so
// that a key or controller event travels from the queue through the pump into the focus, and from
// there as a tap to a hit counter. Events must be pushed before the pump runs, and the pump must
// run before the scene's frame, or the frame sees nothing of them.
class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        commands.toggleFullscreen = [this] { ++fullscreen; };
        commands.toggleMute = [this] { ++mute; };
        commands.presence = [this](WindowPresence::Change c) { changes.push_back(c); };
    }
    // Balances the SetUp call: SDL counts the users of a subsystem and closes it with the last
    // one.
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // Queues the key going down and no release. SDL_PushEvent copies the event, so the local one
    // may end here. A repeat other than 0 is what SDL reports while a key is held.
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
    // The default id 0 belongs to no window; the expose test passes a real one, since there the
    // window's own state counts.
    void Window(SDL_WindowEventID id, Uint32 windowID = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = windowID;
        SDL_PushEvent(&e);
    }

    // Built with the fixture, so before SetUp runs: the flush there also drops whatever making it
    // may have queued.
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
    // The last two columns are the calls expected from that row alone. Left and right Alt are
    // separate modifier bits, so each has a row of its own.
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
        // Without this the counts would run on from row to row, and the second row would read 2
        // instead of 1.
        fullscreen = mute = 0;
        Key(c.key, c.mod, c.repeat);
        EXPECT_TRUE(EventPump::Pump(renderer, commands));
        EXPECT_EQ(fullscreen, c.fullscreen);
        EXPECT_EQ(mute, c.mute);
    }
    // Without commands the keys are ignored, never a crash.
    Key(SDLK_F11);
    Key(SDLK_m);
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
    // Nine events give eight changes, in the order they were pushed: a maximised window is told as
    // Restored, and a move is not told at all.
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
    // The driver is named before this line because SDL reads the variable when its video starts.
    Renderer shown(o);
    ASSERT_TRUE(shown.Ok()) << shown.Error();
    SDL_Window* window = nullptr;
    // Looks the window up by trying ids from 1, stopping at the first that exists. The upper bound
    // lets the check below fail instead of searching on without end.
    for (Uint32 id = 1; id < 1000 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    const Uint32 id = SDL_GetWindowID(window);
    // Takes in what making the window queued, so that the list starts empty for the steps below.
    EXPECT_TRUE(EventPump::Pump(shown, commands));
    changes.clear();

    // An expose left over from before the window was hidden is no way back.
    Window(SDL_WINDOWEVENT_EXPOSED, id);
    // Hiding comes after the expose was queued but before the pump: when the expose is read, the
    // window's flags already say hidden, and only Hidden is told.
    SDL_HideWindow(window);
    EXPECT_TRUE(EventPump::Pump(shown, commands));
    EXPECT_EQ(changes, (std::vector<C>{C::Hidden}));
    SDL_ShowWindow(window);
    Window(SDL_WINDOWEVENT_EXPOSED, id);
    EXPECT_TRUE(EventPump::Pump(shown, commands));
    // The list was not cleared in between, so it still begins with the first step's Hidden.
    EXPECT_EQ(changes, (std::vector<C>{C::Hidden, C::Shown, C::Exposed}));
}

// The keyboard and a game controller drive the focus: two buttons side by side, A at the left
// and B at the right, the window's events pumped before each frame.
class FocusKeysTest : public EventPumpTest {
protected:
    void SetUp() override {
        EventPumpTest::SetUp();
        RegisterComponent<HitCounter>("HitCounter");
        Camera::Main().SetScreenSize(1920, 1080);
        Input::Reset();
        counter = &scene.CreateRoot("Target").AddComponent<HitCounter>();
        GameObject& canvas = MakeCanvas(scene);
        for (int i = 0; i < 2; ++i) {
            GameObject& b = canvas.CreateChild(i == 0 ? "A" : "B");
            b.SetLocalPosition({i == 0 ? -400.0f : 400.0f, 0, 0});
            b.rect = UIRect{{200, 100}, {0.5f, 0.5f}};
            b.AddComponent<Image>();
            // The button's index is its argument: a tap on A records 0 and a tap on B records 1.
            b.AddComponent<Button>().onClick = Binding{&counter->gameObject(), "HitCounter.Hit", BindArg{i}};
        }
    }
    void TearDown() override {
        Input::Reset();
        EventPumpTest::TearDown();
    }
    void Frame() {
        EventPump::Pump(renderer, commands);
        InputFrame(scene, 1.0f / 60);
    }
    // Down and up each get a frame of their own, so one call runs two frames.
    void Pad(SDL_GameControllerButton button) {
        for (const Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.cbutton.button = static_cast<Uint8>(button);
            SDL_PushEvent(&e);
            Frame();
        }
    }
    // Scales -1..1 to the axis range: 0.9 becomes 29490, and -1 becomes -32767, which still fits
    // Sint16. The stick stays there until the next call, as nothing brings it back to the middle.
    void Stick(float x) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = static_cast<Sint16>(x * 32767);
        SDL_PushEvent(&e);
        Frame();
    }
    // Down and up are queued together and reach the focus in one pump; the second frame gives the
    // tap time to finish before the test looks.
    void KeyTap(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        Key(key, mod);
        SDL_Event up{};
        up.type = SDL_KEYUP;
        up.key.keysym.sym = key;
        up.key.keysym.mod = mod;
        SDL_PushEvent(&up);
        Frame();
        Frame();
    }
    std::string Focused() const { return Focus::Focused() ? Focus::Focused()->Name() : "-"; }

    Scene scene;
    HitCounter* counter = nullptr;
};

TEST_F(FocusKeysTest, TheKeyboardMovesTheFocusTapsAndGoesBack) {
    KeyTap(SDLK_RIGHT);
    EXPECT_EQ(Focused(), "A") << "the first key shows the ring";
    KeyTap(SDLK_RIGHT);
    EXPECT_EQ(Focused(), "B");
    KeyTap(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(Focused(), "A");
    // Tab goes to B and Space taps it (1), then Left goes to A and Return taps it (0), hence the
    // hits 1, 0.
    KeyTap(SDLK_TAB);
    KeyTap(SDLK_SPACE);
    KeyTap(SDLK_LEFT);
    KeyTap(SDLK_RETURN);
    EXPECT_EQ(counter->hits, (std::vector<int>{1, 0}));
    EXPECT_EQ(fullscreen, 0) << "Enter alone is no full screen";
    // Escape and Backspace are the back key.
    for (const SDL_Keycode back : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        // The frame is written out because BackPressed has to be asked between Dispatch and
        // EndFrame, which Frame() leaves no room for.
        Key(back);
        EventPump::Pump(renderer, commands);
        scene.BeginFrame(1.0f / 60, 1.0f / 60);
        Input::Dispatch(scene);
        EXPECT_TRUE(Input::BackPressed()) << SDL_GetKeyName(back);
        scene.EndFrame();
    }
}

TEST_F(FocusKeysTest, AControllersPadStickAndButtonsAsTheKeys) {
    Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(Focused(), "A");
    Pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(Focused(), "B");
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(counter->hits, std::vector<int>{1});
    // The stick past half way is one step; it must come back before the next.
    Stick(-0.9f);
    EXPECT_EQ(Focused(), "A");
    // Near the middle the stick counts as let go and moves nothing; the push to 0.8 is then a new
    // step, from A to B.
    Stick(0.2f);
    Stick(0.8f);
    EXPECT_EQ(Focused(), "B");
    Stick(0.45f);
    Stick(0.9f);
    EXPECT_EQ(Focused(), "B") << "never let go: no second step";
    Pad(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(fullscreen, 1) << "Start switches full screen";
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    SDL_PushEvent(&b);
    EventPump::Pump(renderer, commands);
    scene.BeginFrame(1.0f / 60, 1.0f / 60);
    Input::Dispatch(scene);
    EXPECT_TRUE(Input::BackPressed()) << "B is back";
    scene.EndFrame();
}

TEST_F(FocusKeysTest, AControllerPluggedInDuringThePlayJustWorks) {
    Frame();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Frame();  // the device's arrival opens it
    // The attach call gave a device index, which is not the instance id this lookup needs. SDL
    // finds only opened joysticks this way, so a result proves the pump opened it.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr) << "the game opened the controller it was told of";
    for (const SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A})
        for (const Uint8 down : {1, 0}) {
            // Setting a virtual button only stores its state; SDL_JoystickUpdate turns that into
            // an event, which the frame then pumps.
            SDL_JoystickSetVirtualButton(joystick, button, down);
            SDL_JoystickUpdate();
            Frame();
        }
    // The first press to the right showed the ring on A, the second moved it to B, and the A
    // button tapped B.
    EXPECT_EQ(Focused(), "B");
    EXPECT_EQ(counter->hits, std::vector<int>{1});
    SDL_JoystickDetachVirtual(index);
    Frame();  // unplugged: closed, and the keyboard goes on
    KeyTap(SDLK_LEFT);
    EXPECT_EQ(Focused(), "A");
}
}  // namespace
