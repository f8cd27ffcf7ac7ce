#pragma once
// The drawing game in the real scene: open it for a package, open a picture, paint strokes in
// canvas pixels, read the canvas back.
#include <string>

#include "core/enums.h"
#include "support/game_scene.h"

class DrawManager;
class DrawPen;
class GameManager;
class SampleCollisionPainter;
class SamplePainterManager;

class DrawGame : public GameSceneTest {
protected:
    void SetUp() override;

    void OpenGame(PackageType package);
    void OpenPicture(int picture);
    // Canvas pixel (lower-left origin) to the screen.
    Vec2 CanvasToScreen(Vec2 canvasPixel) const;
    // A press at `from`, a drag to `to` over `frames` frames, a release; then frames enough to
    // drain the stroke.
    void Stroke(Vec2 from, Vec2 to, int frames = 10);
    // Back and forth over the whole picture until the camera button comes up (or `maxStrokes`).
    int PaintUntilClear(int maxStrokes = 40);
    // Pixels of the canvas that are not the canvas colour.
    int PaintedPixels() const;
    bool Pulsing(const DrawPen& pen) const;
    DrawPen& Pen(int i) const;

    GameManager* gm = nullptr;
    DrawManager* dm = nullptr;
    SamplePainterManager* router = nullptr;
    SampleCollisionPainter* painter = nullptr;
};
