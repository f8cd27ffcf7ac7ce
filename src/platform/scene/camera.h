#pragma once
// The main orthographic camera: 19.2 x 10.8 world units fitted into the screen around the
// origin, so canvas units (0.01 world) and world units agree. Screen pixels have (0, 0) at the
// lower left.
#include <string>
#include <string_view>

#include "platform/base/vec.h"

class Camera {
public:
    // Whole screen pixels, (0, 0) the lower left.
    struct PixelBox {
        int x = 0, y = 0, width = 0, height = 0;
    };

    static constexpr float kReferenceWidth = 1920;  // canvas units across the reference view
    static constexpr float kReferenceHeight = 1080;
    static constexpr float kCanvasUnitsPerWorldUnit = 100;
    static constexpr float kZ = -10;  // where the camera stands; depth is measured from here

    static Camera& Main();  // one of the engine's singletons
    // Sizes below one pixel are refused (logged) and leave the camera as it was.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    float PixelsPerUnit() const;  // screen pixels per world unit
    // The pixels the reference view covers: the game's own picture, without what a wider or
    // taller screen shows around it (the bars beside it). Rounded inwards.
    PixelBox ReferenceBox() const;
    // On the world plane z = 0.
    Vec3 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec3 world) const;
    // With depth: the screen point's z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;

private:
    int width_ = 1920;
    int height_ = 1080;
};

// A camera named in the scene file. The scene has one camera, "Main".
class CameraRef {
public:
    CameraRef() = default;
    explicit CameraRef(Camera* camera) : camera_(camera) {}
    static CameraRef FromSceneName(std::string_view name, std::string& error);
    Camera* get() const { return camera_; }
    Camera* operator->() const { return camera_; }
    explicit operator bool() const { return camera_ != nullptr; }

private:
    Camera* camera_ = nullptr;
};
