#pragma once
// The main orthographic camera: 19.2 x 10.8 world units fitted into the screen around the
// origin, so canvas units (0.01 world) and world units agree. Screen pixels have (0, 0) at the
// lower left.
#include "platform/vec.h"

class Camera {
public:
    static Camera& Main();  // one of the engine's singletons
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    float PixelsPerUnit() const;  // screen pixels per world unit
    Vec3 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec3 world) const;

private:
    int width_ = 1920;
    int height_ = 1080;
};
