// In the browser the frame goes to the page's canvas: the canvas holds as many pixels as the
// screen shows under it (its CSS size times the device's pixel ratio), so a 3x phone is sharp,
// and the changed parts of the frame are put into it as they are on the desktop. The frame is
// opaque but where the game cut a window through it (a reward clip playing beneath the canvas).
#include "platform/render/renderer_window.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/base/log.h"

namespace {
constexpr const char* kCanvas = "#canvas";
// Past this many pixels a frame costs more than the picture gains (a large tablet at 2x): the
// canvas then holds fewer pixels than the screen, and the browser scales it up.
constexpr double kMaxPixels = 2048.0 * 2048.0;

SDL_Point Fit(double cssWidth, double cssHeight) {
    double ratio = emscripten_get_device_pixel_ratio();
    if (!(ratio > 0)) ratio = 1;
    double w = std::max(1.0, cssWidth * ratio), h = std::max(1.0, cssHeight * ratio);
    if (w * h > kMaxPixels) {
        const double k = std::sqrt(kMaxPixels / (w * h));
        w *= k;
        h *= k;
    }
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

SDL_Point CanvasPixels() {
    double w = 0, h = 0;
    if (emscripten_get_element_css_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 || h < 1) {
        w = EM_ASM_DOUBLE({ return window.innerWidth || 1280; });
        h = EM_ASM_DOUBLE({ return window.innerHeight || 720; });
    }
    return Fit(w, h);
}

// The page's one canvas window, by its id: the page may call in after the window is gone.
Uint32& CanvasWindow() {
    static Uint32 id = 0;
    return id;
}

// The frame's rows in the canvas's byte order (R, G, B, A), reused from frame to frame.
std::vector<std::uint8_t>& Staging() {
    static std::vector<std::uint8_t> staging;
    return staging;
}

// The page covers the game with a picture of its own (a tablet held upright) and back: the game
// holds still as for a hidden tab, and goes on when shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void wobblebus_page_covers(int covered) {
    SDL_Window* window = SDL_GetWindowFromID(CanvasWindow());
    if (!window) {
        Log::Error("the page covered a game that has no window");
        return;
    }
    if (covered) SDL_HideWindow(window);
    else SDL_ShowWindow(window);
}
}  // namespace

namespace RendererWindow {
std::optional<Opened> Open(const Renderer::Options& options, std::string& error) {
    const SDL_Point size = CanvasPixels();
    // Neither resizable nor high-DPI for SDL: the canvas's pixels are set here, its CSS size is
    // the page's, and SDL's own handlers would set it to CSS pixels.
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), 0, 0, size.x, size.y, 0);
    if (!window) {
        error = std::string("no canvas: ") + SDL_GetError();
        return std::nullopt;
    }
    CanvasWindow() = SDL_GetWindowID(window);
    Opened opened;
    opened.window = window;
    opened.width = size.x;
    opened.height = size.y;
    // Room for the screen either way round: turning a tablet keeps the surface.
    const double sw = EM_ASM_DOUBLE({ return (window.screen && window.screen.width) || 0; });
    const double sh = EM_ASM_DOUBLE({ return (window.screen && window.screen.height) || 0; });
    const SDL_Point screen = Fit(std::max(sw, sh), std::max(sw, sh));
    opened.roomWidth = std::max(size.x, screen.x);
    opened.roomHeight = std::max(size.y, screen.y);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    return opened;
}

void Show(SDL_Window* /*window*/, SDL_Surface* frame, int width, int height, const std::vector<SDL_Rect>& changed,
          const std::vector<SDL_Rect>& seeThrough) {
    if (!frame || frame->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    const SDL_Rect bounds{0, 0, std::min(width, frame->w), std::min(height, frame->h)};
    std::vector<std::uint8_t>& staging = Staging();
    for (const SDL_Rect& r : changed) {
        SDL_Rect c;
        if (!SDL_IntersectRect(&r, &bounds, &c)) continue;
        staging.resize(static_cast<std::size_t>(c.w) * static_cast<std::size_t>(c.h) * 4);
        std::uint8_t* out = staging.data();
        for (int y = 0; y < c.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(frame->pixels) +
                                                                     static_cast<std::size_t>(c.y + y) * static_cast<std::size_t>(frame->pitch)) + c.x;
            const int fy = c.y + y;
            for (int x = 0; x < c.w; ++x, out += 4) {
                const std::uint32_t p = row[x];
                // Blending rounds an opaque pixel's alpha down a little: only a cut window is
                // not opaque.
                std::uint32_t a = 255;
                const int fx = c.x + x;
                for (const SDL_Rect& w : seeThrough)
                    if (fx >= w.x && fx < w.x + w.w && fy >= w.y && fy < w.y + w.h) a = p >> 24;
                std::uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                // Art blended over a see-through window holds its colour times its alpha; the
                // canvas takes colours whole.
                if (a > 0 && a < 255) {
                    r = std::min(255u, (r * 255 + a / 2) / a);
                    g = std::min(255u, (g * 255 + a / 2) / a);
                    b = std::min(255u, (b * 255 + a / 2) / a);
                }
                out[0] = static_cast<std::uint8_t>(r);
                out[1] = static_cast<std::uint8_t>(g);
                out[2] = static_cast<std::uint8_t>(b);
                out[3] = static_cast<std::uint8_t>(a);
            }
        }
        EM_ASM(
            {
                var canvas = Module['canvas'];
                if (!canvas) return;
                if (canvas.width !== $5 || canvas.height !== $6) {
                    canvas.width = $5;
                    canvas.height = $6;
                }
                var ctx = Module.wobblebusContext || (Module.wobblebusContext = canvas.getContext('2d', {alpha: true}));
                if (!ctx) return;
                var pixels = new Uint8ClampedArray(HEAPU8.buffer, $0, $3 * $4 * 4);
                ctx.putImageData(new ImageData(pixels, $3, $4), $1, $2);
            },
            staging.data(), c.x, c.y, c.w, c.h, width, height);
    }
    // The page shows its loading picture until the game's first frame is in the canvas.
    static bool told = false;
    if (!told && !changed.empty()) {
        told = true;
        EM_ASM({
            if (typeof Module.wobblebusFirstFrame === 'function') Module.wobblebusFirstFrame();
        });
    }
}

std::optional<SDL_Point> Follow(SDL_Window* window) {
    const SDL_Point size = CanvasPixels();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (size.x == w && size.y == h) return std::nullopt;
    SDL_SetWindowSize(window, size.x, size.y);
    return size;
}

bool SetFullscreen(SDL_Window* /*window*/, bool fullscreen, SDL_Point& /*windowed*/, SDL_Point /*asked*/) {
    // The page's own full screen needs a gesture of the browser's; not asked for from here.
    Log::Info(std::string("full screen is the browser's: ") + (fullscreen ? "not changed to full screen" : "not changed to a window"));
    return false;
}

bool Fullscreen(SDL_Window* /*window*/) { return false; }
}  // namespace RendererWindow
