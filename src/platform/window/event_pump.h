#pragma once
// The window's events: mouse and touch become the one pointer, Escape and the Android back key
// become the device back key, a close request or SDL_QUIT asks the app to quit, and resizes reach
// the renderer.
class Renderer;

namespace EventPump {
// Handles every pending event; false once the user asked to close the window.
bool Pump(Renderer& renderer);
// Sleeps until about `seconds` after the previous call (when vsync does not pace the loop).
void PaceFrame(double seconds);
// Seconds since an arbitrary start, monotonic.
double Now();
}  // namespace EventPump
