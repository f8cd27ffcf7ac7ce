/*
 * Drains SDL's event queue and turns it into calls on the pointer, the focus, the renderer and the
 * caller's commands. Pump picks the route for each event, while small helpers translate keys,
 * buttons, stick axes and coordinates. The finger that owns the pointer, the open controllers and
 * the stick's last direction live in function statics, because a touch or a held stick spans many
 * pumps. The named controls and FeedPadStick go through the same helpers as real controller
 * events, so both change the same state.
 */
#include "platform/window/event_pump.h"

#include <SDL.h>

#include <cmath>
#include <map>
#include <optional>

#include "platform/device/device.h"
#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"

namespace {
// The finger that drives the pointer; part of the input singleton's state.
std::optional<SDL_FingerID>& PointerFinger() {
    // Empty while no finger drives the pointer. The next finger to go down then takes it.
    static std::optional<SDL_FingerID> finger;
    return finger;
}

// The game controllers plugged in, by joystick instance; part of the input singleton's state.
struct Pads {
    bool ready = false;
    // Keyed by instance id, since that is what a removal event carries.
    std::map<SDL_JoystickID, SDL_GameController*> open;
    // The left stick as arrows: which way each axis points now (-1, 0, 1).
    int stickX = 0, stickY = 0;
};
Pads& PadState() {
    static Pads pads;
    return pads;
}

void ReadyPads() {
    Pads& pads = PadState();
    if (pads.ready) return;
    // Set before the attempt, so a failed start is not tried again on every pump.
    pads.ready = true;
    // Without it no controller is seen; the keyboard and the pointer go on alike.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    SDL_GameControllerEventState(SDL_ENABLE);
}

// The focus gets both the press and the release, so it can tell how long a button is held. Start
// acts on the press alone, and only if the command is set.
void PadButton(SDL_GameControllerButton button, bool down, const EventPump::Commands& commands) {
    using Focus::Key;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Focus::FeedKey(Key::Left, down);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Focus::FeedKey(Key::Right, down);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Focus::FeedKey(Key::Up, down);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Focus::FeedKey(Key::Down, down);
        case SDL_CONTROLLER_BUTTON_A: return Focus::FeedKey(Key::Press, down);
        case SDL_CONTROLLER_BUTTON_B: return Focus::FeedKey(Key::Back, down);
        case SDL_CONTROLLER_BUTTON_START:
            if (down && commands.toggleFullscreen) commands.toggleFullscreen();
            return;
        default: return;
    }
}

// A stick past half way is an arrow held; back under a third, let go.
void PadAxis(SDL_GameControllerAxis axis, float value) {
    using Focus::Key;
    // Turns an axis position into key edges by comparing it with the direction remembered from the
    // last event. Between a third and a half neither threshold applies and the old direction
    // stays, so a trembling stick does not repeat the arrow: 0.6 presses, 0.4 keeps holding, 0.3
    // lets go.
    Pads& pads = PadState();
    const bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!horizontal && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    int& was = horizontal ? pads.stickX : pads.stickY;
    int now = was;
    if (value > 0.5f) now = 1;
    else if (value < -0.5f) now = -1;
    else if (std::fabs(value) < 0.33f) now = 0;
    if (now == was) return;
    // SDL's y axis points down.
    const Key less = horizontal ? Key::Left : Key::Up, more = horizontal ? Key::Right : Key::Down;
    // The old arrow is released before the new one is pressed. A stick thrown from -1 to 1 in one
    // event gives Left up, then Right down, and never leaves Left held.
    if (was != 0) Focus::FeedKey(was < 0 ? less : more, false);
    if (now != 0) Focus::FeedKey(now < 0 ? less : more, true);
    was = now;
}

// Empty for a key the focus has no use for. Only Tab looks at the modifiers.
std::optional<Focus::Key> KeyOf(SDL_Keycode key, Uint16 mod) {
    using Focus::Key;
    switch (key) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_TAB: return (mod & KMOD_SHIFT) != 0 ? Key::Previous : Key::Next;
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Press;
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return Key::Back;
        default: return std::nullopt;
    }
}

// Scales window points to pixels, aims at the middle of the point and flips y. With 600 points
// shown on 1200 pixels the scale is 2, so x 10 becomes 21 and y 10 becomes 1200 - 21 = 1179.
Vec2 ToScreen(const Renderer& r, int x, int y) {
    // Mouse events come in window points; high-DPI windows have more pixels than points.
    float sx = 1, sy = 1;
    // With no window under the mouse, or one without a size, the scale stays 1 and nothing is
    // divided by zero.
    if (SDL_Window* win = SDL_GetMouseFocus()) {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        SDL_GetWindowSizeInPixels(win, &pw, &ph);
        SDL_GetWindowSize(win, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(pw) / static_cast<float>(ww);
            sy = static_cast<float>(ph) / static_cast<float>(wh);
        }
    }
    // SDL counts rows from the top; the game counts from the bottom.
    return {static_cast<float>(x) * sx + sx * 0.5f, static_cast<float>(r.Height()) - (static_cast<float>(y) + 0.5f) * sy};
}
}  // namespace

namespace EventPump {
// A quit event does not end the loop: the rest of the queue is still handled before false is
// returned.
bool Pump(Renderer& renderer, const Commands& commands) {
    const auto tell = [&commands](WindowPresence::Change c) {
        if (commands.presence) commands.presence(c);
    };
    bool open = true;
    // Comes before polling, because SDL reports controllers that are already plugged in as added
    // events once the subsystem starts.
    ReadyPads();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int w = 0, h = 0;
                        // The size is asked for in pixels, as the event itself counts in window
                        // points. If the window is gone both stay 0 and the renderer keeps its
                        // size.
                        if (SDL_Window* win = SDL_GetWindowFromID(e.window.windowID)) SDL_GetWindowSizeInPixels(win, &w, &h);
                        if (w > 0 && h > 0) renderer.HandleResize(w, h);
                        break;
                    }
                    case SDL_WINDOWEVENT_EXPOSED: {
                        // The system lost what the window showed: shown again at once, even while
                        // the game holds still and draws nothing.
                        renderer.Invalidate();
                        renderer.Present();
                        // And the window is there, unless a later event in this batch took it away.
                        SDL_Window* win = SDL_GetWindowFromID(e.window.windowID);
                        // The flags describe the window now, not when the event was queued. An
                        // expose that was followed by a minimise is therefore not told as Exposed.
                        if (!win || (SDL_GetWindowFlags(win) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0)
                            tell(WindowPresence::Change::Exposed);
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED: tell(WindowPresence::Change::Minimised); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: tell(WindowPresence::Change::Restored); break;
                    case SDL_WINDOWEVENT_HIDDEN: tell(WindowPresence::Change::Hidden); break;
                    case SDL_WINDOWEVENT_SHOWN: tell(WindowPresence::Change::Shown); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: tell(WindowPresence::Change::FocusLost); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: tell(WindowPresence::Change::FocusGained); break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL also makes mouse events out of touches. They are dropped here, or one tap
                // would reach the pointer twice, once as a finger and once as a mouse.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // One-switch scanning: a click anywhere is the switch.
                if (Focus::ClickIsSwitch()) {
                    Focus::FeedKey(Focus::Key::Press, e.type == SDL_MOUSEBUTTONDOWN);
                    break;
                }
                if (e.type == SDL_MOUSEBUTTONDOWN) Focus::PointerUsed();
                Input::FeedPointer(ToScreen(renderer, e.button.x, e.button.y), e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || Focus::ClickIsSwitch()) break;
                // The pressed state comes from the motion event's own button mask, so a drag stays
                // a drag without remembering the button.
                Input::FeedPointer(ToScreen(renderer, e.motion.x, e.motion.y), (e.motion.state & SDL_BUTTON_LMASK) != 0);
                break;
            case SDL_MOUSEWHEEL: {
                // Rolling towards you or to the right moves a list on.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                // SDL counts y as positive when rolling away and x as positive to the right. One
                // notch towards you is y -1, giving 0 - (-1) = 1; a flipped wheel reports the
                // opposite sign, which `flip` undoes.
                Input::FeedWheel(flip * static_cast<float>(e.wheel.x - e.wheel.y));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The first finger down is the pointer until it lifts; a second hand on the
                // screen neither moves nor releases it.
                if (Focus::ClickIsSwitch()) {
                    // Any finger works the switch here, wherever it lands. Motion is left out
                    // because it is neither a press nor a release.
                    if (e.type != SDL_FINGERMOTION) Focus::FeedKey(Focus::Key::Press, e.type == SDL_FINGERDOWN);
                    break;
                }
                if (e.type == SDL_FINGERDOWN) Focus::PointerUsed();
                std::optional<SDL_FingerID>& finger = PointerFinger();
                if (e.type == SDL_FINGERDOWN && !finger) finger = e.tfinger.fingerId;
                // Drops fingers that do not own the pointer, including a motion or lift that
                // arrives while none owns it.
                if (!finger || *finger != e.tfinger.fingerId) break;
                // Ownership ends here, but the lift still goes on to FeedPointer below. Without
                // that the pointer would stay pressed.
                if (e.type == SDL_FINGERUP) finger.reset();
                // Fingers come as fractions of the window, top down.
                const float w = static_cast<float>(renderer.Width()), h = static_cast<float>(renderer.Height());
                // SDL's 0 is the top edge, so y is flipped: 0.25 in a window 800 pixels high
                // becomes 600.
                Input::FeedPointer({e.tfinger.x * w, (1.0f - e.tfinger.y) * h}, e.type != SDL_FINGERUP);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key repeats; one press is one step (the focus times what is held).
                if (e.key.repeat != 0) break;
                const bool down = e.type == SDL_KEYDOWN;
                const SDL_Keycode key = e.key.keysym.sym;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                // Tested before KeyOf, which takes Enter as a press. While Alt is held, neither
                // edge of Enter reaches the focus, so toggling full screen does not also tap the
                // focused target.
                if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                    if (down && commands.toggleFullscreen) commands.toggleFullscreen();
                } else if (key == SDLK_m || key == SDLK_AUDIOMUTE) {
                    if (down && commands.toggleMute) commands.toggleMute();
                } else if (const auto focusKey = KeyOf(key, e.key.keysym.mod)) {
                    Focus::FeedKey(*focusKey, down);
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // `which` is a device index in this event but an instance id in the removal event,
                // so the id is looked up from the opened controller. One that fails to open gets
                // no entry.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    PadState().open[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto& open = PadState().open;
                // A controller that never opened has no entry, and its removal is passed over.
                if (const auto it = open.find(e.cdevice.which); it != open.end()) {
                    SDL_GameControllerClose(it->second);
                    open.erase(it);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                PadButton(static_cast<SDL_GameControllerButton>(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, commands);
                break;
            case SDL_CONTROLLERAXISMOTION:
                // The raw value runs from -32768 to 32767, so full left comes out a hair below -1.
                // PadAxis only compares against thresholds and does not mind.
                PadAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis), static_cast<float>(e.caxis.value) / 32767.0f);
                break;
            default: break;
        }
    }
    return open && !Device::QuitRequested();
}

namespace {
// Both IsPadControl and FeedPad search this table, so they accept the same names.
constexpr std::pair<std::string_view, SDL_GameControllerButton> kButtons[] = {
        {"a", SDL_CONTROLLER_BUTTON_A},           {"b", SDL_CONTROLLER_BUTTON_B},
        {"start", SDL_CONTROLLER_BUTTON_START},   {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},
        {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
};
}  // namespace

bool IsPadControl(std::string_view control) {
    for (const auto& [name, button] : kButtons)
        if (name == control) return true;
    return false;
}

bool FeedPad(std::string_view control, bool down) {
    for (const auto& [name, button] : kButtons)
        if (name == control) {
            // The empty commands are fine because PadButton checks toggleFullscreen before calling
            // it.
            PadButton(button, down, {});
            return true;
        }
    return false;
}

// Shares the remembered direction with the real stick. After (1, 0) Right stays held until a later
// call brings x back, as (0, 0) does.
void FeedPadStick(float x, float y) {
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, x);
    PadAxis(SDL_CONTROLLER_AXIS_LEFTY, y);
}

}  // namespace EventPump
