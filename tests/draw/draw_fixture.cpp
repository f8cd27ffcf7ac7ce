/*
 * Drives the drawing game through the real scene as a player would: taps on thumbnails and drags
 * on the canvas, with frames run so the game can react. SetUp finds the components the other
 * helpers use, so it must succeed first; a package has to be opened before a picture, and a
 * picture before a stroke. The paint results are read straight from the painter's texture.
 */
#include "draw/draw_fixture.h"

#include <algorithm>

#include "core/game_manager.h"
#include "games/draw/draw_manager.h"
#include "games/draw/draw_pen.h"
#include "games/draw/sample_collision_painter.h"
#include "games/draw/sample_painter_manager.h"
#include "platform/graphics/texture.h"
#include "platform/tween/tween.h"

void DrawGame::SetUp() {
    GameSceneTest::SetUp();
    if (HasFatalFailure()) return;
    gm = &Comp<GameManager>("GameManager");
    dm = &Comp<DrawManager>("Canvas/DrawManager");
    router = &Comp<SamplePainterManager>("Canvas/DrawManager/InGame/PainterManager");
    painter = &Comp<SampleCollisionPainter>("Canvas/DrawManager/InGame/PainterManager/Painter");
    Frame();  // starts: the router initialises the painter
}

void DrawGame::OpenGame(PackageType package) {
    gm->SelectPackage(package);
    gm->OpenGame(static_cast<int>(GameType::MATCH_SHAPE));
    Frame();
}

void DrawGame::OpenPicture(int picture) {
    Tap(Obj("Canvas/DrawManager/SelectPicture/Thumb_" + std::to_string(picture)));
    Run(0.1f);
}

Vec2 DrawGame::CanvasToScreen(Vec2 p) const {
    // At 1920 x 1080 one canvas unit is one screen pixel.
    const Vec2 centre = ScreenOf(painter->gameObject());
    // The canvas is centred on the painter's object and its middle is (640, 440), so pixel (0, 0)
    // lies 640 left of and 440 below the centre.
    return {centre.x - 640 + p.x, centre.y - 440 + p.y};
}

void DrawGame::Stroke(Vec2 from, Vec2 to, int frames) {
    Drag(CanvasToScreen(from), CanvasToScreen(to), frames);
    // Frames run until the painter's queue is empty, 60 at most, so a stuck queue cannot hang the
    // test.
    for (int i = 0; i < 60 && !painter->Queue().empty(); ++i) Frame();
}

int DrawGame::PaintUntilClear(int maxStrokes) {
    const GameObject& camera = Obj("Canvas/DrawManager/InGame/CameraBtn");
    int strokes = 0;
    for (float y = 840; strokes < maxStrokes && !camera.ActiveSelf(); y -= 40, ++strokes)
        Stroke({40, y}, {1240, y}, 20);
    return strokes;
}

int DrawGame::PaintedPixels() const {
    const Texture2D& canvas = *painter->Canvas();
    int painted = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (!(canvas.GetPixel(x, y) == painter->m_CanvasColor)) ++painted;
    return painted;
}

bool DrawGame::Pulsing(const DrawPen& pen) const { return Tween::IsTweening(pen.gameObject()); }

DrawPen& DrawGame::Pen(int i) const { return *dm->Pens.at(static_cast<std::size_t>(i)); }
