#pragma once
// Draws the scene through SDL2's renderer: a window with an accelerated renderer, or the
// software renderer on an off-screen surface (headless). Same drawing code for both.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class Scene;
class Texture2D;

class Renderer {
public:
    struct Options {
        bool headless = true;
        int width = 1920;
        int height = 1080;
        std::string title = "Wobblebus";
        bool vsync = true;
        bool fullscreen = false;          // a window covering the whole screen
        std::filesystem::path icon{};     // the window's icon (SVG or PNG); none when empty
    };
    explicit Renderer(const Options& options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    bool Ok() const;
    const std::string& Error() const;

    // Frame step 4: world sprites and the main canvas, then the video layer, then the overlay
    // canvas. Roots named "Canvas" and "OverlayCanvas" are the canvases.
    void Draw(const Scene& scene);
    void Present();
    // What draws between the world and the overlay canvas (the video player); empty: nothing.
    void SetVideoLayer(std::function<void()> layer);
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
    std::unique_ptr<Impl> impl_;
};
