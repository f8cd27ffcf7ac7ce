// The pulses of the drawing game watched frame by frame: the camera button between 1 and 0.75,
// the chosen pen between 1 and 1.2, each a full swing every second, however often the child
// ends a stroke clear or taps the pen again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "draw/draw_fixture.h"
#include "games/draw/draw_manager.h"
#include "games/draw/draw_pen.h"
#include "support/sampled.h"

namespace {
const std::string kCamera = "Canvas/DrawManager/InGame/CameraBtn";

class DrawPulses : public DrawGame {
protected:
    // Two seconds of the object's scale, one second at a time: each second holds a whole swing
    // between `rest` and `far`, on every axis.
    void ExpectPulse(const GameObject& obj, float rest, float far) {
        const float lo = std::min(rest, far), hi = std::max(rest, far);
        for (int second = 0; second < 2; ++second) {
            SCOPED_TRACE("second " + std::to_string(second + 1));
            const Span x = Sample([this] { Frame(); }, [&] { return obj.LocalScale().x; }, 60);
            const Span y = Sample([this] { Frame(); }, [&] { return obj.LocalScale().y; }, 60);
            for (const Span& s : {x, y}) {
                EXPECT_NEAR(s.lo, lo, 0.01f);
                EXPECT_NEAR(s.hi, hi, 0.01f);
            }
        }
    }
};

TEST_F(DrawPulses, TheCameraButtonKeepsItsFullPulseAfterMoreClearStrokes) {
    OpenGame(PackageType::tuvak);
    OpenPicture(1);
    PaintUntilClear();
    ASSERT_TRUE(Obj(kCamera).ActiveSelf());
    ExpectPulse(Obj(kCamera), 1.0f, 0.75f);
    // Every later stroke also ends clear; two of them, released at different points of the swing.
    for (const float y : {120.0f, 80.0f}) {
        Stroke({40, y}, {1240, y}, 17);
        Run(0.3f);
        ASSERT_TRUE(Obj(kCamera).ActiveSelf());
        SCOPED_TRACE("after the stroke at " + std::to_string(y));
        ExpectPulse(Obj(kCamera), 1.0f, 0.75f);
    }
}

TEST_F(DrawPulses, AChosenPenTappedAgainWhileItPulsesKeepsPulsing) {
    OpenGame(PackageType::quindo);
    OpenPicture(1);
    // The default pen pulses from the start; a double tap, then a tap at another point of the swing.
    DrawPen& first = Pen(1);
    Run(0.3f);
    Tap(first.gameObject());
    Frame();
    Tap(first.gameObject());
    Run(0.45f);
    Tap(first.gameObject());
    ExpectPulse(first.gameObject(), 1.0f, 1.2f);

    // Another pen, chosen and then tapped again half-way up.
    DrawPen& green = Pen(4);
    Tap(green.gameObject());
    Run(0.25f);
    Tap(green.gameObject());
    ExpectPulse(green.gameObject(), 1.0f, 1.2f);
    EXPECT_FLOAT_EQ(first.gameObject().LocalScale().x, 1.0f) << "the pen before stops at rest";

    // The rainbow pen likewise.
    DrawPen& rainbow = Pen(0);
    Tap(rainbow.gameObject());
    Run(0.6f);
    Tap(rainbow.gameObject());
    ExpectPulse(rainbow.gameObject(), 1.0f, 1.2f);
}
}  // namespace
