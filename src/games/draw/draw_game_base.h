#pragma once
// What the painter's router asks of the drawing game's controller: show the camera button when
// a stroke leaves the picture clear, hide the pens around a capture, and take the screenshot.
// DrawManager is one; the router's tests drive the router with a small one of their own.
#include <memory>

#include "core/game_base.h"

class Texture2D;

class DrawGameBase : public GameBase {
public:
    virtual void ActiveCameraBtn(bool active) = 0;
    virtual void ActivePenUI(bool active) = 0;
    // The controller owns the texture from here on.
    virtual void OpenScreenShotPopup(std::shared_ptr<Texture2D> tex) = 0;
};
