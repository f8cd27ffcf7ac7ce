/*
 * Converts between screen pixels and world units for a 1920 x 1080 canvas-unit view centred on the
 * world origin. The stored screen size is the only state, and PixelsPerUnit works the scale out
 * from it on each call, so a new size takes effect at once. The reference box and the point
 * conversions all go through that scale.
 */
#include "platform/scene/camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/log.h"

Camera& Camera::Main() {
    static Camera main;
    return main;
}

void Camera::SetScreenSize(int width, int height) {
    // A zero size would make the scale zero, and ScreenToWorld divides by it.
    if (width < 1 || height < 1) {
        Log::Error("camera: ignoring screen size " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    width_ = width;
    height_ = height;
}

float Camera::PixelsPerUnit() const {
    // Uniform fit: the reference view stays whole, the longer side shows more around it.
    const float scale = std::min(static_cast<float>(width_) / kReferenceWidth, static_cast<float>(height_) / kReferenceHeight);
    // On a 2400 x 1080 screen the ratios are 1.25 and 1, so the smaller gives 100 pixels per world
    // unit.
    return scale * kCanvasUnitsPerWorldUnit;
}

Camera::PixelBox Camera::ReferenceBox() const {
    const float scale = PixelsPerUnit() / kCanvasUnitsPerWorldUnit;
    // A hair of slack, so that a fit that is exact in decimals is not cut by a float's error.
    constexpr float kSlack = 1e-3f;
    const auto span = [&](int screen, float reference, int& from, int& length) {
        const float start = (static_cast<float>(screen) - reference * scale) * 0.5f;
        // Partly covered pixels are left out: at 1000 x 700 the view spans rows 68.75 to 631.25,
        // giving y 69 and height 562. The second clamp starts at `a`, so the length is never
        // negative.
        const int a = std::clamp(static_cast<int>(std::ceil(start - kSlack)), 0, screen);
        const int b = std::clamp(static_cast<int>(std::floor(start + reference * scale + kSlack)), a, screen);
        from = a;
        length = b - a;
    };
    PixelBox box;
    span(width_, kReferenceWidth, box.x, box.width);
    span(height_, kReferenceHeight, box.y, box.height);
    return box;
}

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    const float ppu = PixelsPerUnit();
    return {(screen.x - static_cast<float>(width_) * 0.5f) / ppu, (screen.y - static_cast<float>(height_) * 0.5f) / ppu, 0};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    const float ppu = PixelsPerUnit();
    return {world.x * ppu + static_cast<float>(width_) * 0.5f, world.y * ppu + static_cast<float>(height_) * 0.5f};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 s = WorldToScreen(world);
    // A point on the plane z = 0 gets depth 10; ScreenToWorldPoint adds kZ back, so the two undo
    // each other.
    return {s.x, s.y, world.z - kZ};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec3 w = ScreenToWorld(screen.xy());
    return {w.x, w.y, kZ + screen.z};
}

CameraRef CameraRef::FromSceneName(std::string_view name, std::string& error) {
    if (name == "Main") return CameraRef(&Camera::Main());
    error = "no camera \"" + std::string(name) + "\" (the scene has the camera \"Main\")";
    return {};
}
