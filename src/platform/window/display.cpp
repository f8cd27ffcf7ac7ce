/*
 * Asks SDL for the primary display's size before a window exists, and lets a VideoHold keep SDL's
 * counted video subsystem open between that query and the window.
 */
#include "platform/window/display.h"

#include <SDL.h>

#include <string>

#include "platform/base/log.h"

std::optional<DisplayInfo> QueryDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("cannot ask the screen's size: ") + SDL_GetError());
        return std::nullopt;
    }
    std::optional<DisplayInfo> info;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        // The usable area starts as the whole screen and stays so if SDL reports none.
        info = DisplayInfo{{mode.w, mode.h}, {mode.w, mode.h}};
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) info->usable = {usable.w, usable.h};
    } else {
        Log::Error(std::string("cannot ask the screen's size: ") + SDL_GetError());
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return info;
}

VideoHold::VideoHold() : held_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}

void VideoHold::Release() {
    // Only a successful init is paid back, and only once.
    if (held_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    held_ = false;
}
