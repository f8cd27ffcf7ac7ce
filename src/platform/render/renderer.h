#pragma once
// Draws the scene with SDL2's software renderer on an off-screen surface, headless and in a
// window alike; a window is shown the parts of that surface that changed. A machine without a
// graphics card pays only for what moves, and the screenshots are the window's pixels.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/vec.h"

class Scene;
class Texture2D;

class Renderer {
public:
    struct Options {
        bool headless = true;
        int width = 1920;
        int height = 1080;
        std::string title = "Wobblebus";
        bool fullscreen = false;          // a window covering the whole screen
        std::filesystem::path icon{};     // the window's icon (SVG or PNG); none when empty
        // Where slow rasters are kept for the next start (graphics/raster_cache.h); none when empty.
        std::filesystem::path rasterCache{};
    };
    explicit Renderer(const Options& options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    bool Ok() const;
    const std::string& Error() const;

    // Frame step 4: world sprites and the main canvas, then the video layer, then the overlay
    // canvas. Roots named "Canvas" and "OverlayCanvas" are the canvases.
    // Only what changed since the last drawn frame is drawn again, with exactly the pixels of a
    // whole redraw; a minimised or hidden window draws nothing.
    void Draw(const Scene& scene);
    // Shows the frame in the window, when it changed since the last present.
    void Present();
    // The window lost what it showed (exposed): the next Present shows the whole frame.
    void Invalidate();
    // Whole: every frame drawn from nothing (to check the changed-part drawing against).
    enum class Redraw { Changed, Whole };
    void SetRedraw(Redraw redraw);
    // How the frames so far were drawn.
    struct DrawStats {
        std::uint64_t whole = 0, part = 0, unchanged = 0;
        std::int64_t lastPixels = 0;  // pixels the last drawn frame rebuilt
    };
    const DrawStats& Stats() const;
    // What draws between the world and the overlay canvas (the video player); empty: nothing.
    void SetVideoLayer(std::function<void()> layer);
    // What draws above everything, the overlay canvas too (the focus ring); empty: nothing.
    void SetTopLayer(std::function<void()> layer);
    // For the top layer: a filled rectangle in screen pixels, lower-left origin.
    void FillScreenRect(float x0, float y0, float x1, float y1, Color color);
    // For the video layer: one RGBA frame, top row first, fitted into the 19.2 x 10.8 view.
    void DrawVideoFrame(const std::uint8_t* rgba, int width, int height, int pitch);
    // The finished frame, 8-bit RGB with (0, 0) the lower-left pixel, as a texture or a PNG
    // file. In a window, read it before Present (the end-of-frame step does).
    std::shared_ptr<Texture2D> ReadScreen() const;
    // The scene's current frame as ReadScreen gives it, drawn first when this frame has not been
    // drawn yet (headless frames are drawn only when something reads them).
    std::shared_ptr<Texture2D> ReadFrame(const Scene& scene);
    bool SaveScreenshot(const std::filesystem::path& file) const;
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error) const;
    // The window's size may change; the camera follows. Art is re-rasterised at the new scale
    // once the size has held still a moment (until then it is drawn stretched).
    void HandleResize(int width, int height);
    // True while a resize has not settled yet: a frame drawn after it ends is sharper.
    bool ResizeSettling() const;
    // Full screen (the desktop's own resolution) or back to a window; false when the window
    // system refused. Headless there is no window and nothing changes.
    bool SetFullscreen(bool fullscreen);
    bool Fullscreen() const;
    int Width() const;
    int Height() const;

    struct Impl;

private:
    void DrawNow(const Scene& scene);
    std::unique_ptr<Impl> impl_;
};
