#include "platform/window/event_pump.h"

#include <SDL.h>

#include <optional>

#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"

namespace {
// The finger that drives the pointer; part of the input singleton's state.
std::optional<SDL_FingerID>& PointerFinger() {
    static std::optional<SDL_FingerID> finger;
    return finger;
}

Vec2 ToScreen(const Renderer& r, int x, int y) {
    // Mouse events come in window points; high-DPI windows have more pixels than points.
    float sx = 1, sy = 1;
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
bool Pump(Renderer& renderer, const Commands& commands) {
    const auto tell = [&commands](WindowPresence::Change c) {
        if (commands.presence) commands.presence(c);
    };
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int w = 0, h = 0;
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
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Input::FeedPointer(ToScreen(renderer, e.button.x, e.button.y), e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::FeedPointer(ToScreen(renderer, e.motion.x, e.motion.y), (e.motion.state & SDL_BUTTON_LMASK) != 0);
                break;
            case SDL_MOUSEWHEEL: {
                // Rolling towards you or to the right moves a list on.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                Input::FeedWheel(flip * static_cast<float>(e.wheel.x - e.wheel.y));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The first finger down is the pointer until it lifts; a second hand on the
                // screen neither moves nor releases it.
                std::optional<SDL_FingerID>& finger = PointerFinger();
                if (e.type == SDL_FINGERDOWN && !finger) finger = e.tfinger.fingerId;
                if (!finger || *finger != e.tfinger.fingerId) break;
                if (e.type == SDL_FINGERUP) finger.reset();
                // Fingers come as fractions of the window, top down.
                const float w = static_cast<float>(renderer.Width()), h = static_cast<float>(renderer.Height());
                Input::FeedPointer({e.tfinger.x * w, (1.0f - e.tfinger.y) * h}, e.type != SDL_FINGERUP);
                break;
            }
            case SDL_KEYDOWN: {
                // A held key repeats; one press is one step.
                if (e.key.repeat != 0) break;
                const SDL_Keycode key = e.key.keysym.sym;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) Input::FeedBack();
                else if ((key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) && commands.toggleFullscreen)
                    commands.toggleFullscreen();
                else if ((key == SDLK_m || key == SDLK_AUDIOMUTE) && commands.toggleMute)
                    commands.toggleMute();
                break;
            }
            default: break;
        }
    }
    return open && !Device::QuitRequested();
}

}  // namespace EventPump
