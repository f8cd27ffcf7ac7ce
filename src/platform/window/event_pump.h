#pragma once
// The window's events: mouse and touch become the one pointer; the arrows, Tab, Space and Enter
// go to the focus, Escape, Backspace and the Android back key are the device back key; a game
// controller (plugged in at any time) moves the focus with its D-pad and left stick, A taps, B is
// back, Start toggles full screen; a close request or SDL_QUIT asks the app to quit, and resizes
// reach the renderer.
#include <functional>
#include <string_view>

#include "platform/window/window_presence.h"

class Renderer;

namespace EventPump {
// What the window's keys and state changes ask of the app; each may be empty.
struct Commands {
    std::function<void()> toggleFullscreen;             // F11, Alt+Enter
    std::function<void()> toggleMute;                   // M, the keyboard's mute key
    std::function<void(WindowPresence::Change)> presence;  // minimised, hidden, focus, ...
};

// Handles every pending event; false once the user asked to close the window.
bool Pump(Renderer& renderer, const Commands& commands = {});
// A controller's button as its event would give it, by name ("a", "b", "start", "left",
// "right", "up", "down"); false for another name. Start does nothing here: no window to toggle.
bool FeedPad(std::string_view control, bool down);
bool IsPadControl(std::string_view control);
// The left stick, each axis from -1 to 1 (y downwards, as the controller counts it).
void FeedPadStick(float x, float y);
// Sleeps until an event comes or `seconds` pass (while the game holds still).
void WaitForEvent(double seconds);
// Sleeps until about `seconds` after the previous call: the window does not wait for vsync.
void PaceFrame(double seconds);
// Seconds since an arbitrary start, monotonic.
double Now();
// Runs `frame` once a frame until it returns false, then `done`, which gives the run's exit code.
// On the desktop this returns that code; in the browser each frame is one of the page's
// animation frames, this never returns (what the caller holds on its stack stays for `frame` and
// `done` to use) and the page is told the code.
int RunFrames(const std::function<bool()>& frame, const std::function<int()>& done);
}  // namespace EventPump
