#include "platform/render/renderer_window.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/graphics/raster.h"

namespace {
constexpr int kIconSize = 128;

void SetIcon(SDL_Window* window, const std::filesystem::path& file) {
    if (file.empty()) return;
    std::string why;
    const Raster::SurfacePtr icon = Raster::Load(file, kIconSize, kIconSize, why);
    if (!icon) return Log::Error("no window icon: " + why);
    SDL_SetWindowIcon(window, icon.get());
}
}  // namespace

namespace RendererWindow {
std::optional<Opened> Open(const Renderer::Options& options, std::string& error) {
    const Uint32 windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                               (options.fullscreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = std::max(options.width, 1), h = std::max(options.height, 1);
    SDL_Rect screen{};
    // Full screen, the window is made as large as the screen: without a window manager
    // nobody else would resize it.
    if (options.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
        x = screen.x;
        y = screen.y;
        w = screen.w;
        h = screen.h;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, windowFlags);
    if (!window) {
        error = std::string("no window: ") + SDL_GetError();
        return std::nullopt;
    }
    SetIcon(window, options.icon);
    // The window is shown through the system's shared memory, not through OpenGL: without a
    // graphics card, GL would rasterise the whole window for every changed pixel.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Opened opened;
    opened.window = window;
    SDL_GetWindowSizeInPixels(window, &opened.width, &opened.height);
    // Room for the whole screen, so that a resize keeps the renderer and its textures.
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    const bool known = display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0;
    opened.roomWidth = std::max(opened.width, known ? mode.w : 0);
    opened.roomHeight = std::max(opened.height, known ? mode.h : 0);
    // The window may have been hidden and shown again while it was made; it is there now,
    // and those events would read as the child leaving at once.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    return opened;
}

// The desktop's window has nothing beneath it: see-through windows show black, as drawn.
void Show(SDL_Window* window, SDL_Surface* frame, int width, int height, const std::vector<SDL_Rect>& changed,
          const std::vector<SDL_Rect>& /*seeThrough*/) {
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen) return Log::Error(std::string("cannot show the frame: ") + SDL_GetError());
    std::vector<SDL_Rect> rects;
    for (SDL_Rect r : changed) {
        SDL_Rect clipped;
        const SDL_Rect bounds{0, 0, std::min(width, screen->w), std::min(height, screen->h)};
        if (!SDL_IntersectRect(&r, &bounds, &clipped)) continue;
        SDL_Rect dst = clipped;
        SDL_BlitSurface(frame, &clipped, screen, &dst);
        rects.push_back(clipped);
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

std::optional<SDL_Point> Follow(SDL_Window* /*window*/) { return std::nullopt; }  // SDL tells of resizes

bool SetFullscreen(SDL_Window* window, bool fullscreen, SDL_Point& windowed, SDL_Point asked) {
    SDL_Rect screen{};
    const bool known = SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0 && screen.w > 0 && screen.h > 0;
    if (fullscreen) {
        // The window's own size, for coming back; then as large as the screen, which a desktop
        // without a window manager would not do for it.
        SDL_GetWindowSize(window, &windowed.x, &windowed.y);
        if (known) {
            SDL_SetWindowPosition(window, screen.x, screen.y);
            SDL_SetWindowSize(window, screen.w, screen.h);
        }
    }
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("cannot change to ") + (fullscreen ? "full screen" : "a window") + ": " + SDL_GetError());
        return false;
    }
    if (!fullscreen) {
        // Back to the window's size (opened full screen: the size the app asked for), centred:
        // a place read back through a window frame would creep down at every toggle.
        const SDL_Point w = windowed.x > 0 ? windowed : asked;
        SDL_SetWindowSize(window, std::max(w.x, 1), std::max(w.y, 1));
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return true;
}

bool Fullscreen(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }
}  // namespace RendererWindow
