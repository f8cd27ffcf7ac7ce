/*
 * Turns a tap on a pen into painter state. Choose writes the plain colour to PainterManager, sets
 * the rainbow switch on CollisionPainter, reports the colour to DrawManager and starts this pen's
 * pulse, which StopTweenScale ends. The two click handlers add the touch effect and the sound,
 * while SetClearPer chooses the pen silently.
 */
#include "games/draw/draw_pen.h"

#include "core/enums.h"
#include "core/game_manager.h"
#include "games/draw/draw_manager.h"
#include "games/draw/sample_collision_painter.h"
#include "games/draw/sample_painter_manager.h"
#include "platform/base/log.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"
#include "sound/sound_manager.h"

void DrawPen::Choose(bool rainbow) {
    if (!PainterManager || !CollisionPainter || !DrawManager) {
        Log::Error("DrawPen " + gameObject().Path() + ": DrawManager, PainterManager or CollisionPainter is not set");
        return;
    }
    // The rainbow leaves the router's colour as it was: rainbow mode does not use it.
    if (!rainbow) PainterManager->m_BrushColor = PenColor;
    CollisionPainter->m_isRainBow = rainbow;
    DrawManager->SelectPen(PenColor);
    const float s = PULSE_SCALE;
    Tween::ScaleTo(gameObject(), {s, s, s}, PULSE_SECONDS, {.ease = Ease::Linear, .pingPong = true, .space = Space::Local});
}

void DrawPen::Feedback() {
    if (GameManager* gm = GameManager::Instance()) {
        const Vec3 at = gameObject().Position();
        gm->StartSequence(gm->Co_PlayFX(FXName::HIDDEN_CATCH_TOUCH, {at.x, at.y, 0}, 0));
    }
    Share::SoundManager::PlayAudio("Draw_Pen");
}

void DrawPen::OnClickPen() {
    Choose(false);
    Feedback();
}

void DrawPen::OnClickRainBowPen() {
    Choose(true);
    Feedback();
}

void DrawPen::SetClearPer() { Choose(false); }

void DrawPen::StopTweenScale(Color SelectColor) {
    if (SelectColor == PenColor) return;
    Tween::Stop(gameObject());
    // Stopping alone could leave the pen at any size between 1 and 1.2, wherever the pulse had got
    // to, so the scale is set back as well.
    gameObject().SetLocalScale({1, 1, 1});
}

void DrawPen::ScreenShot() {
    if (!PainterManager) {
        Log::Error("DrawPen " + gameObject().Path() + ": PainterManager is not set");
        return;
    }
    PainterManager->CaptureScreenshot();
}
