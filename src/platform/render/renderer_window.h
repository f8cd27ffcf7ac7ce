#pragma once
// The window the renderer shows its software frame in: on the desktop SDL's window and its
// surface, in the browser the page's canvas at the device's pixel ratio.
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/render/renderer.h"

namespace RendererWindow {
struct Opened {
    SDL_Window* window = nullptr;
    int width = 0, height = 0;            // the frame, in pixels
    int roomWidth = 0, roomHeight = 0;    // what the frame may grow to without a new surface
};
// Opens the window (the video subsystem is up); nothing, with `error`, when it cannot.
std::optional<Opened> Open(const Renderer::Options& options, std::string& error);
// Copies the `changed` parts of the frame's top-left `width` x `height` to the window.
// `seeThrough`: where the game cut windows into the frame (its pixels there carry their alpha);
// everywhere else the frame is opaque whatever its alpha says.
void Show(SDL_Window* window, SDL_Surface* frame, int width, int height, const std::vector<SDL_Rect>& changed,
          const std::vector<SDL_Rect>& seeThrough);
// A new frame size in pixels when the window's place changed without telling (the page's canvas).
std::optional<SDL_Point> Follow(SDL_Window* window);
// `windowed` keeps the window's size from before full screen; `asked` is the size the app asked for.
bool SetFullscreen(SDL_Window* window, bool fullscreen, SDL_Point& windowed, SDL_Point asked);
bool Fullscreen(SDL_Window* window);
}  // namespace RendererWindow
