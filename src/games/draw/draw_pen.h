#pragma once
// One pen of the drawing game: a colour pen sets the brush colour, the rainbow pen switches the
// painter to rainbow mode; the chosen pen pulses until another colour is chosen.
#include <vector>

#include "platform/base/vec.h"
#include "platform/scene/component.h"

class DrawManager;
class SampleCollisionPainter;
class SamplePainterManager;

class DrawPen : public Component {
public:
    static constexpr float PULSE_SCALE = 1.2f;
    static constexpr float PULSE_SECONDS = 0.5f;

    ::DrawManager* DrawManager = nullptr;
    SamplePainterManager* PainterManager = nullptr;
    SampleCollisionPainter* CollisionPainter = nullptr;
    Color PenColor;  // the rainbow pen's only tells it apart

    template <class V>
    void Reflect(V& v) {
        v.Field("DrawManager", DrawManager);
        v.Field("PainterManager", PainterManager);
        v.Field("CollisionPainter", CollisionPainter);
        v.Field("PenColor", PenColor);
        v.Operation("OnClickPen", &DrawPen::OnClickPen);
        v.Operation("OnClickRainBowPen", &DrawPen::OnClickRainBowPen);
        v.Operation("SetClearPer", &DrawPen::SetClearPer);
        v.Operation("ScreenShot", &DrawPen::ScreenShot);
    }

    void OnClickPen();
    void OnClickRainBowPen();
    void SetClearPer();
    void StopTweenScale(Color SelectColor);
    void ScreenShot();

private:
    // Brush colour, the others stop pulsing, this one pulses.
    void Choose(bool rainbow);
    // The touch effect at the pen and the pen sound.
    void Feedback();
};
