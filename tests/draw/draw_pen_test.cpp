// The pens of the drawing game: the colour they give the brush, the rainbow keeping the brush
// colour, pulsing and its stop, the touch effect and the sound.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "draw/draw_fixture.h"
#include "games/draw/draw_manager.h"
#include "games/draw/draw_pen.h"
#include "games/draw/sample_collision_painter.h"
#include "games/draw/sample_painter_manager.h"
#include "platform/graphics/texture.h"

namespace {

// The scene's pens, top to bottom: the rainbow, then six colours.
struct PenCase {
    int index;
    Color color;
};
const PenCase kColourPens[] = {
    {1, {1.0f, 59 / 255.0f, 59 / 255.0f, 1}},              // red
    {2, {1.0f, 159 / 255.0f, 28 / 255.0f, 1}},             // orange
    {3, {1.0f, 217 / 255.0f, 0.0f, 1}},                    // yellow
    {4, {63 / 255.0f, 196 / 255.0f, 58 / 255.0f, 1}},      // green
    {5, {30 / 255.0f, 144 / 255.0f, 1.0f, 1}},             // blue
    {6, {160 / 255.0f, 92 / 255.0f, 1.0f, 1}},             // purple
};

class Pens : public DrawGame {
protected:
    void SetUp() override {
        DrawGame::SetUp();
        if (HasFatalFailure()) return;
        OpenGame(PackageType::quindo);
        OpenPicture(1);
    }
    // The canvas pixel under canvas point p, as the canvas stores it.
    Color At(Vec2 p) const { return painter->Canvas()->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }
};

TEST_F(Pens, EachColourPenPaintsInItsColour) {
    for (const PenCase& c : kColourPens) {
        SCOPED_TRACE(c.index);
        Tap(Pen(c.index).gameObject());
        EXPECT_TRUE(router->m_BrushColor == c.color);
        EXPECT_FALSE(painter->m_isRainBow);
        const Vec2 p{200.0f + 120.0f * static_cast<float>(c.index), 440};
        Stroke(p, {p.x + 30, p.y});
        const Color got = At({p.x + 15, p.y});
        // Half floats hold the 8-bit colours to within a thousandth.
        EXPECT_NEAR(got.r, c.color.r, 1e-3f);
        EXPECT_NEAR(got.g, c.color.g, 1e-3f);
        EXPECT_NEAR(got.b, c.color.b, 1e-3f);
    }
}

TEST_F(Pens, APenTapPulsesItShowsTheTouchEffectAndPlaysItsSound) {
    const std::size_t mark = Mark();
    DrawPen& green = Pen(4);
    Tap(green.gameObject());
    EXPECT_TRUE(Pulsing(green));
    EXPECT_FALSE(Pulsing(Pen(1))) << "the default pen stops";
    EXPECT_TRUE(HasSound(mark, "oneshot", "Draw_Pen") || HasSound(mark, "play", "Draw_Pen"));
    int effects = 0;
    for (const TraceEvent& e : Since(mark)) {
        if (e.ev != "fx") continue;
        ++effects;
        EXPECT_EQ(StringMember(e, "name"), "HIDDEN_CATCH_TOUCH");
    }
    EXPECT_EQ(effects, 1);
    // Up to 1.2 in half a second and back in the next half.
    Run(0.5f);
    EXPECT_NEAR(green.gameObject().LocalScale().x, 1.2f, 0.03f);
    Run(0.5f);
    EXPECT_NEAR(green.gameObject().LocalScale().x, 1.0f, 0.03f);
}

TEST_F(Pens, TheRainbowPenKeepsTheBrushColourAndAColourPenReplacesIt) {
    Tap(Pen(3).gameObject());  // yellow
    Tap(Pen(0).gameObject());  // rainbow
    EXPECT_TRUE(painter->m_isRainBow);
    EXPECT_TRUE(router->m_BrushColor == kColourPens[2].color);
    EXPECT_TRUE(Pulsing(Pen(0)));
    EXPECT_FALSE(Pulsing(Pen(3)));
    // The first rainbow press paints red, whatever the brush colour says.
    Stroke({400, 440}, {400, 440}, 0);
    const Color dot = At({400, 440});
    EXPECT_NEAR(dot.r, 1.0f, 1e-3f);
    EXPECT_NEAR(dot.g, 0.0f, 1e-3f);
    EXPECT_NEAR(dot.b, 0.0f, 1e-3f);

    Tap(Pen(5).gameObject());  // blue
    EXPECT_FALSE(painter->m_isRainBow);
    EXPECT_TRUE(router->m_BrushColor == kColourPens[4].color);
    EXPECT_FALSE(Pulsing(Pen(0)));
}

TEST_F(Pens, TwoPensOfOneColourPulseTogether) {
    Pen(2).PenColor = Pen(6).PenColor;
    Tap(Pen(2).gameObject());
    Tap(Pen(6).gameObject());
    EXPECT_TRUE(Pulsing(Pen(2))) << "the same colour does not stop the other";
    EXPECT_TRUE(Pulsing(Pen(6)));
    Tap(Pen(1).gameObject());
    EXPECT_FALSE(Pulsing(Pen(2)));
    EXPECT_FALSE(Pulsing(Pen(6)));
    EXPECT_FLOAT_EQ(Pen(2).gameObject().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(Pen(6).gameObject().LocalScale().x, 1.0f);
}

TEST_F(Pens, StopTweenScaleSparesOnlyItsOwnColour) {
    DrawPen& pen = Pen(5);
    Tap(pen.gameObject());
    Run(0.2f);
    const float mid = pen.gameObject().LocalScale().x;
    ASSERT_GT(mid, 1.01f);
    // Nearly the same colour counts as the same (squared differences below 1e-10).
    pen.StopTweenScale({pen.PenColor.r + 5e-6f, pen.PenColor.g, pen.PenColor.b, pen.PenColor.a});
    EXPECT_TRUE(Pulsing(pen));
    pen.StopTweenScale({pen.PenColor.r + 1e-3f, pen.PenColor.g, pen.PenColor.b, pen.PenColor.a});
    EXPECT_FALSE(Pulsing(pen));
    EXPECT_FLOAT_EQ(pen.gameObject().LocalScale().x, 1.0f);
}

TEST_F(Pens, SetClearPerChoosesThePenSilently) {
    Tap(Pen(4).gameObject());
    const std::size_t mark = Mark();
    Pen(6).SetClearPer();
    EXPECT_TRUE(router->m_BrushColor == kColourPens[5].color);
    EXPECT_TRUE(Pulsing(Pen(6)));
    EXPECT_FALSE(Pulsing(Pen(4)));
    Frame();
    for (const TraceEvent& e : Since(mark)) {
        EXPECT_NE(e.ev, "fx");
        if (e.ev == "sound") {
            EXPECT_NE(StringMember(e, "id"), "Draw_Pen");
        }
    }
}

TEST_F(Pens, ScreenShotStartsTheRoutersCapture) {
    Pen(3).ScreenShot();
    EXPECT_FALSE(Obj("Canvas/DrawManager/InGame/Pens").ActiveSelf());
    Frame();
    EXPECT_TRUE(Obj("OverlayCanvas/TestBlink").ActiveSelf());
}

}  // namespace
