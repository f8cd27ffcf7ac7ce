// The texture painter: its canvas, the brush and its stamp, the stroke queue and its drain, the
// rainbow, the painted share and clearing.
#include <gtest/gtest.h>

#include <cmath>

#include "painter_fixture.h"

namespace {
using namespace painter_fixture;

// Columns and rows of `t` painted in `c`, as [first, last] per axis through the point (x, y).
struct Span {
    int first = -1, last = -1;
};
Span Columns(const Texture2D& t, int y, Color c) {
    Span s;
    for (int x = 0; x < t.Width(); ++x)
        if (Painted(t, x, y, c)) {
            if (s.first < 0) s.first = x;
            s.last = x;
        }
    return s;
}
Span Rows(const Texture2D& t, int x, Color c) {
    Span s;
    for (int y = 0; y < t.Height(); ++y)
        if (Painted(t, x, y, c)) {
            if (s.first < 0) s.first = y;
            s.last = y;
        }
    return s;
}
// A colour as the canvas's half floats hold it.
Color AsStored(Color c) {
    auto h = [](float v) { return Texture2D::HalfToFloat(Texture2D::FloatToHalf(v)); };
    return {h(c.r), h(c.g), h(c.b), h(c.a)};
}
int CountPainted(const Texture2D& t, Color c) {
    int n = 0;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) n += Painted(t, x, y, c) ? 1 : 0;
    return n;
}

using PainterCanvas = PainterTest;

TEST_F(PainterCanvas, InitialisationMakesABlankCanvasOfTheRectangleShownThroughTheImage) {
    PainterSetup setup;
    setup.size = {200.7f, 100.9f};
    setup.pivot = {0.25f, 0.75f};
    setup.background = Opaque(200, 100);
    setup.canvasColor = {0.5f, 0.25f, 1, 1};
    SampleCollisionPainter& p = MakePainter(*canvasRoot, setup);
    p.m_isRainBow = true;
    p.InitCanvas(&Camera::Main());

    const Texture2D& canvas = *p.Canvas();
    EXPECT_EQ(canvas.Width(), 200);  // the integer parts of the rectangle
    EXPECT_EQ(canvas.Height(), 100);
    EXPECT_EQ(canvas.Format(), TextureFormat::RGBAHalf);
    EXPECT_EQ(CountPainted(canvas, {0.5f, 0.25f, 1, 1}), 200 * 100);
    EXPECT_EQ(p.AreaSize(), std::make_pair(200, 100));

    const Image& image = *p.gameObject().GetComponent<Image>();
    ASSERT_TRUE(image.sprite);
    EXPECT_EQ(image.sprite.get()->texture, p.Canvas());
    EXPECT_EQ(image.sprite.Pivot(), (Vec2{0, 0}));
    EXPECT_EQ(image.sprite.Size(), (Vec2{200, 100}));

    EXPECT_EQ(p.PivotOffsetSize(), (Vec2{50, 75}));
    EXPECT_FALSE(p.m_isRainBow);
    EXPECT_EQ(p.RainbowTime(), 10);
    EXPECT_TRUE(p.Queue().empty());
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(PainterCanvas, TheBrushMaskIsOnWhereverTheAlphaShowsAboveZeroInRowsFromTheBottom) {
    PainterSetup setup;
    // 4 x 2: row 0 has alpha 0, 1/255, 0.5, 1; row 1 is off except its last column.
    setup.brush = Sprite::FromTexture(AlphaTexture(4, 2, [](int x, int y) {
        if (y == 1) return x == 3 ? 1.0f : 0.0f;
        return std::array{0.0f, 1.0f / 255.0f, 0.5f, 1.0f}[static_cast<std::size_t>(x)];
    }));
    SampleCollisionPainter& p = Ready(setup);
    EXPECT_EQ(p.BrushWidth(), 4);
    EXPECT_EQ(p.BrushHeight(), 2);
    EXPECT_EQ(p.BrushMask(), (std::vector<std::uint8_t>{0, 1, 1, 1, 0, 0, 0, 1}));
}

TEST_F(PainterCanvas, ABrushNarrowerThanFourPixelsIsAnErrorAndPaintsNothing) {
    PainterSetup setup;
    setup.brush = SquareBrush(3);
    SampleCollisionPainter& p = Ready(setup);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Canvas/Painter"), std::string::npos) << log.errors[0];
    Press(p, {100.5f, 50.5f}, kRed);
    DragTo(p, {150.5f, 50.5f}, kRed);
    Frames(2);
    EXPECT_EQ(CountPainted(*p.Canvas(), kRed), 0);
}

using PainterStamp = PainterTest;

TEST_F(PainterStamp, APressPaintsOneBrushDotAtOnceAndQueuesNothing) {
    SampleCollisionPainter& p = Ready();
    const auto before = p.Canvas()->Version();
    Press(p, {100.5f, 50.5f}, kRed);
    const Texture2D& c = *p.Canvas();
    // A 16-pixel brush centred at 100 covers columns 92 to 107 (rows 42 to 57 likewise).
    EXPECT_EQ(Columns(c, 50, kRed).first, 92);
    EXPECT_EQ(Columns(c, 50, kRed).last, 107);
    EXPECT_EQ(Rows(c, 100, kRed).first, 42);
    EXPECT_EQ(Rows(c, 100, kRed).last, 57);
    EXPECT_EQ(CountPainted(c, kRed), 16 * 16);
    EXPECT_EQ(c.Version(), before + 1);  // uploaded in the frame of the press
    EXPECT_TRUE(p.Queue().empty());
    EXPECT_EQ(p.PositionPrev().x, 100.5f);
    // The frame after the press has nothing to drain: no further upload.
    Frame();
    EXPECT_EQ(c.Version(), before + 1);
}

TEST_F(PainterStamp, AStampReplacesAllFourChannelsWithoutBlending) {
    SampleCollisionPainter& p = Ready();
    Press(p, {100.5f, 50.5f}, kBlue);
    const Color halfRed{1, 0, 0, 0.5f};
    Press(p, {100.5f, 50.5f}, halfRed);
    const Color got = p.Canvas()->GetPixel(100, 50);
    EXPECT_EQ(got.r, 1.0f);
    EXPECT_EQ(got.g, 0.0f);
    EXPECT_EQ(got.b, 0.0f);
    EXPECT_EQ(got.a, 0.5f);
}

TEST_F(PainterStamp, AtTheCornersOnlyTheInsidePartIsPaintedAndNothingWraps) {
    SampleCollisionPainter& p = Ready();  // 200 x 100, 16-pixel brush
    Press(p, {0.5f, 0.5f}, kRed);
    const Texture2D& c = *p.Canvas();
    EXPECT_TRUE(Painted(c, 0, 0, kRed));
    EXPECT_EQ(Columns(c, 0, kRed).last, 7);  // -8 .. 7, the left part clipped
    EXPECT_EQ(Rows(c, 0, kRed).last, 7);
    EXPECT_EQ(CountPainted(c, kRed), 8 * 8);
    EXPECT_FALSE(Painted(c, 199, 0, kRed));
    EXPECT_FALSE(Painted(c, 0, 99, kRed));
    EXPECT_FALSE(Painted(c, 199, 99, kRed));

    Press(p, {199.5f, 99.5f}, kBlue);
    EXPECT_TRUE(Painted(c, 199, 99, kBlue));
    EXPECT_EQ(Columns(c, 99, kBlue).first, 191);
    EXPECT_EQ(Rows(c, 199, kBlue).first, 91);
    EXPECT_EQ(CountPainted(c, kBlue), 9 * 9);  // 191 .. 206: 200 and beyond fall off the canvas
    EXPECT_TRUE(Painted(c, 0, 0, kRed));
}

TEST_F(PainterStamp, AStrokeLeavingTheCanvasPaintsOnlyInsideAndAgainWhereItComesBack) {
    SampleCollisionPainter& p = Ready();
    Press(p, {180.5f, 50.5f}, kRed);
    DragTo(p, {400.5f, 50.5f}, kRed);   // far out to the right
    DragTo(p, {150.5f, 20.5f}, kRed);   // and back in lower down
    Frames(40);
    const Texture2D& c = *p.Canvas();
    EXPECT_EQ(Columns(c, 50, kRed).last, 199);
    EXPECT_EQ(Columns(c, 50, kRed).first, 172);
    EXPECT_FALSE(Painted(c, 0, 50, kRed));  // nothing wrapped to the left edge
    EXPECT_TRUE(Painted(c, 150, 20, kRed));
    EXPECT_TRUE(p.Queue().empty());
}

TEST_F(PainterStamp, AnUploadRefreshesOnlyTheRectangleTheStampsChanged) {
    SampleCollisionPainter& p = Ready();  // 200 x 100, 16-pixel brush
    struct Case {
        const char* name;
        Vec2 at;
        PixelRect dirty;
    };
    const Case presses[] = {
        {"middle", {100.5f, 50.5f}, {92, 42, 16, 16}},
        {"lower-left corner, clipped", {0.5f, 0.5f}, {0, 0, 8, 8}},
        {"upper-right corner, clipped", {199.5f, 99.5f}, {191, 91, 9, 9}},
    };
    for (const Case& c : presses) {
        SCOPED_TRACE(c.name);
        Press(p, c.at, kRed);
        const PixelRect r = p.Canvas()->AppliedDirty();
        EXPECT_EQ(r.x, c.dirty.x);
        EXPECT_EQ(r.y, c.dirty.y);
        EXPECT_EQ(r.w, c.dirty.w);
        EXPECT_EQ(r.h, c.dirty.h);
    }
    // A drain frame uploads once, over the stamps it drew: centres 30 .. 58 on row 20.
    Press(p, {30.5f, 20.5f}, kBlue);
    DragTo(p, {58.5f, 20.5f}, kBlue);
    Frame();
    const PixelRect r = p.Canvas()->AppliedDirty();
    EXPECT_EQ(r.x, 22);
    EXPECT_EQ(r.y, 12);
    EXPECT_EQ(r.w, 58 + 8 - 22);
    EXPECT_EQ(r.h, 16);
}

using PainterStroke = PainterTest;

TEST_F(PainterStroke, ADragOfLessThanOnePixelQueuesOnlyTheNewPoint) {
    SampleCollisionPainter& p = Ready();
    Press(p, {100.5f, 50.5f}, kRed);
    DragTo(p, {101.2f, 50.9f}, kRed);
    ASSERT_EQ(p.Queue().size(), 1u);
    EXPECT_NEAR(p.Queue()[0].x, 101.2f, 1e-3f);
    EXPECT_NEAR(p.Queue()[0].y, 50.9f, 1e-3f);
}

TEST_F(PainterStroke, TenPixelsWithASixteenPixelBrushQueueFourPointsAndStampNoneDuringTheDrag) {
    SampleCollisionPainter& p = Ready();
    Press(p, {50.5f, 50.5f}, kRed);
    const int paintedAfterPress = CountPainted(*p.Canvas(), kBlue);
    DragTo(p, {60.5f, 50.5f}, kBlue);
    // Fractions 0, 0.4 and 0.8 of the segment, then its end.
    ASSERT_EQ(p.Queue().size(), 4u);
    const float xs[] = {50.5f, 54.5f, 58.5f, 60.5f};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(p.Queue()[i].x, xs[i], 1e-3f) << i;
        EXPECT_NEAR(p.Queue()[i].y, 50.5f, 1e-3f) << i;
    }
    EXPECT_EQ(CountPainted(*p.Canvas(), kBlue), paintedAfterPress);
    EXPECT_EQ(p.BrushColor(), kBlue);  // a drag in normal mode takes the colour
    Frame();
    EXPECT_TRUE(Painted(*p.Canvas(), 60 + 7, 50, kBlue));
}

TEST_F(PainterStroke, TwentyQueuedPointsAreDrawnEightEightAndFourWithOneUploadEachFrame) {
    SampleCollisionPainter& p = Ready();
    Press(p, {20.5f, 50.5f}, kRed);
    DragTo(p, {96.5f, 50.5f}, kRed);  // 76 pixels: 0, 4, ..., 72 and the end
    ASSERT_EQ(p.Queue().size(), 20u);
    const std::size_t left[] = {12, 4, 0, 0};
    auto version = p.Canvas()->Version();
    for (int frame = 0; frame < 4; ++frame) {
        Frame();
        EXPECT_EQ(p.Queue().size(), left[frame]) << "frame " << frame;
        const auto expectedUploads = frame < 3 ? 1u : 0u;
        EXPECT_EQ(p.Canvas()->Version() - version, expectedUploads) << "frame " << frame;
        version = p.Canvas()->Version();
    }
    EXPECT_EQ(Columns(*p.Canvas(), 50, kRed).last, 96 + 7);
}

TEST_F(PainterStroke, APressLeavesTheBrushColourAndQueuedPointsOfTheLastStrokeDrawInIt) {
    SampleCollisionPainter& p = Ready();
    Press(p, {20.5f, 50.5f}, kRed);
    DragTo(p, {180.5f, 50.5f}, kRed);  // 41 points, more than one frame's worth
    Frame();
    Press(p, {100.5f, 90.5f}, kBlue);
    EXPECT_EQ(p.BrushColor(), kRed);
    EXPECT_TRUE(Painted(*p.Canvas(), 100, 90, kBlue));
    Frames(6);
    EXPECT_TRUE(Painted(*p.Canvas(), 180, 50, kRed));
}

using PainterRainbow = PainterTest;

TEST_F(PainterRainbow, TheTableHoldsTheTwentySevenColoursInOrder) {
    const float s = 0.16666667f, t = 0.33333334f, tt = 0.6666667f, f = 0.8333333f;
    const Color expected[27] = {
        {1, 0, 0, 1},  {1, s, 0, 1},  {1, t, 0, 1},    {1, 0.5f, 0, 1},  {1, tt, 0, 1}, {1, f, 0, 1},
        {1, 0.92156863f, 0.015686275f, 1},              {f, 1, 0, 1},     {tt, 1, 0, 1}, {0.5f, 1, 0, 1},
        {t, 1, 0, 1},  {s, 1, 0, 1},  {0, 1, 0, 1},    {0, f, s, 1},     {0, tt, t, 1}, {0, 0.5f, 0.5f, 1},
        {0, t, tt, 1}, {0, s, f, 1},  {0, 0, 1, 1},    {0, 0, f, 1},     {0, 0, tt, 1}, {0, 0, 0.5f, 1},
        {s, 0, 0.5f, 1}, {t, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, {tt, 0, t, 1}, {f, 0, s, 1},
    };
    for (int i = 0; i < 27; ++i) {
        const Color& c = SampleCollisionPainter::rainbow[static_cast<std::size_t>(i)];
        EXPECT_EQ(c.r, expected[i].r) << i;
        EXPECT_EQ(c.g, expected[i].g) << i;
        EXPECT_EQ(c.b, expected[i].b) << i;
        EXPECT_EQ(c.a, 1.0f) << i;
    }
}

TEST_F(PainterRainbow, TheFirstPressPaintsRedAndTheIndexWrapsAfterTheLastRow) {
    SampleCollisionPainter& p = Ready();
    p.InitRainBow();
    p.ActiveRainBowPen(true);
    Press(p, {30.5f, 50.5f}, kBlue);  // the argument does not count in rainbow mode
    EXPECT_TRUE(Painted(*p.Canvas(), 30, 50, kRed));
    EXPECT_EQ(p.RainbowIndex(), 1);
    for (int i = 1; i < 26; ++i) Press(p, {30.5f, 50.5f}, kBlue);
    EXPECT_EQ(p.RainbowIndex(), 26);
    Press(p, {100.5f, 50.5f}, kBlue);
    EXPECT_TRUE(Painted(*p.Canvas(), 100, 50, AsStored({0.8333333f, 0, 0.16666667f, 1})));
    EXPECT_EQ(p.RainbowIndex(), 0);
    p.InitRainBow();
    EXPECT_EQ(p.RainbowIndex(), 0);
}

TEST_F(PainterRainbow, DrainingStepsTheColourOnItsFirstFrameThenEveryEleventh) {
    SampleCollisionPainter& p = Ready();
    p.InitRainBow();
    p.m_isRainBow = true;
    Press(p, {10.5f, 50.5f}, kBlue);  // row 0; index 1
    DragTo(p, {190.5f, 50.5f}, kBlue);  // 46 points: six draining frames
    Frame();  // time 10 -> 11: a step at once, row 1
    EXPECT_EQ(p.BrushColor(), (Color{1, 0.16666667f, 0, 1}));
    EXPECT_EQ(p.RainbowTime(), 0);
    Frames(5);
    EXPECT_TRUE(p.Queue().empty());
    EXPECT_EQ(p.RainbowTime(), 5);
    Frames(3);  // nothing to drain: no counting
    EXPECT_EQ(p.RainbowTime(), 5);
    // time carries into the next stroke: the sixth draining frame from here steps again.
    DragTo(p, {10.5f, 50.5f}, kBlue);
    Frames(5);
    EXPECT_EQ(p.RainbowTime(), 10);
    EXPECT_EQ(p.BrushColor(), (Color{1, 0.16666667f, 0, 1}));
    Frame();
    EXPECT_EQ(p.RainbowTime(), 0);
    EXPECT_EQ(p.BrushColor(), (Color{1, 0.33333334f, 0, 1}));
}

// The painted share on a 64 x 8 canvas: one pixel in eight is examined, columns 0, 8, ..., 56
// of every row, 64 samples.
class PainterShare : public PainterTest {
protected:
    SampleCollisionPainter& Small(Color canvasColor = Color::White(), std::shared_ptr<Texture2D> bg = Opaque(64, 8)) {
        PainterSetup setup;
        setup.size = {64, 8};
        setup.background = std::move(bg);
        setup.canvasColor = canvasColor;
        return Ready(setup);
    }
};

TEST_F(PainterShare, ZeroOnAFreshCanvasAQuarterForTwoSampleColumnsOneWhenAllIsPainted) {
    SampleCollisionPainter& p = Small();
    EXPECT_EQ(p.DrawPer(), 0.0f);
    Press(p, {8.5f, 4.5f}, kRed);  // columns 0 .. 15 of every row: samples at 0 and 8
    EXPECT_EQ(p.DrawPer(), 0.25f);
    for (float x = 8.5f; x < 64; x += 16) Press(p, {x, 4.5f}, kBlue);
    EXPECT_EQ(p.DrawPer(), 1.0f);
}

TEST_F(PainterShare, PaintingInTheCanvasColourLeavesTheShareUnchanged) {
    SampleCollisionPainter& p = Small();
    Press(p, {8.5f, 4.5f}, kWhite);
    EXPECT_EQ(p.DrawPer(), 0.0f);
    Press(p, {40.5f, 4.5f}, kRed);  // columns 32 .. 47: samples 32 and 40
    Press(p, {40.5f, 4.5f}, kWhite);
    EXPECT_EQ(p.DrawPer(), 0.0f);
}

TEST_F(PainterShare, ACanvasColourAHalfCannotHoldStillReadsAsBlank) {
    // 0.1 and 0.3 are rounded when stored; the blank canvas must not count as painted.
    SampleCollisionPainter& p = Small({0.1f, 0.2f, 0.3f, 1});
    EXPECT_EQ(p.DrawPer(), 0.0f);
    Press(p, {8.5f, 4.5f}, {0.1f, 0.2f, 0.3f, 1});
    EXPECT_EQ(p.DrawPer(), 0.0f);
    Press(p, {8.5f, 4.5f}, {0.1f, 0.2f, 0.31f, 1});
    EXPECT_EQ(p.DrawPer(), 0.25f);
}

TEST_F(PainterShare, TinyDifferencesCountByTheirSquaredSumNotChannelByChannel) {
    // Colours are equal when their squared distance stays under 1e-10: 6e-6 off in two channels
    // (7.2e-11) is still blank, in all four (1.44e-10) it is painted.
    SampleCollisionPainter& p = Small({0, 0, 0, 0});
    Press(p, {8.5f, 4.5f}, {6e-6f, 6e-6f, 0, 0});
    EXPECT_EQ(p.DrawPer(), 0.0f);
    Press(p, {8.5f, 4.5f}, {6e-6f, 6e-6f, 6e-6f, 6e-6f});
    EXPECT_EQ(p.DrawPer(), 0.25f);
    Press(p, {40.5f, 4.5f}, {0, 0, 0.001f, 0});  // one channel far off decides alone
    EXPECT_EQ(p.DrawPer(), 0.5f);
}

TEST_F(PainterShare, OnlyOpaqueSamplesOfThePictureAreaCount) {
    // The picture area is the left half: samples at columns 0, 8, 16, 24.
    SampleCollisionPainter& p = Small(Color::White(), AlphaTexture(64, 8, [](int x, int) { return x < 32 ? 1.0f : 0.0f; }));
    Press(p, {40.5f, 4.5f}, kRed);  // outside the area
    EXPECT_EQ(p.DrawPer(), 0.0f);
    Press(p, {8.5f, 4.5f}, kRed);
    EXPECT_EQ(p.DrawPer(), 0.5f);
}

TEST_F(PainterShare, WithoutOpaqueSamplesItIsNotANumber) {
    // Opaque everywhere but in the examined columns.
    SampleCollisionPainter& p = Small(Color::White(), AlphaTexture(64, 8, [](int x, int) { return x % 8 == 0 ? 0.0f : 1.0f; }));
    Press(p, {8.5f, 4.5f}, kRed);
    EXPECT_TRUE(std::isnan(p.DrawPer()));
    EXPECT_TRUE(log.errors.empty());  // a legal picture area, only an empty one
}

TEST_F(PainterShare, AMissingOrMisfitPictureAreaIsNotANumberWithOneErrorNamingThePainter) {
    struct Case {
        const char* name;
        std::shared_ptr<Texture2D> bg;  // null: no sprite on the image
    };
    const Case cases[] = {{"NoArea", nullptr}, {"Wider", Opaque(65, 8)}, {"Lower", Opaque(64, 7)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        PainterSetup setup;
        setup.name = c.name;
        setup.size = {64, 8};
        setup.background = c.bg;
        SampleCollisionPainter& p = MakePainter(*canvasRoot, setup);
        p.InitCanvas(&Camera::Main());
        Press(p, {8.5f, 4.5f}, kRed);
        EXPECT_TRUE(std::isnan(p.DrawPer()));
        EXPECT_TRUE(std::isnan(p.DrawPer()));
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(std::string("Canvas/") + c.name), std::string::npos) << log.errors[0];
        EXPECT_TRUE(Painted(*p.Canvas(), 8, 4, kRed));  // painting itself goes on
    }
}

using PainterClear = PainterTest;

TEST_F(PainterClear, BeforeInitialisationAndTwiceInARowClearingChangesNothingFurther) {
    SampleCollisionPainter& fresh = MakePainter(*canvasRoot, {});
    fresh.ClearCanvas();
    EXPECT_FALSE(fresh.Canvas());

    PainterSetup other;
    other.name = "Other";
    SampleCollisionPainter& p = Ready(other);
    p.InitRainBow();
    p.m_isRainBow = true;
    Press(p, {50.5f, 50.5f}, kRed);
    DragTo(p, {150.5f, 50.5f}, kRed);
    const int index = p.RainbowIndex(), time = p.RainbowTime();
    const Color brush = p.BrushColor();
    const Vec2 prev = p.PositionPrev();
    p.ClearCanvas();
    EXPECT_TRUE(p.Queue().empty());
    EXPECT_EQ(CountPainted(*p.Canvas(), kWhite), 200 * 100);
    const auto version = p.Canvas()->Version();
    p.ClearCanvas();
    EXPECT_EQ(CountPainted(*p.Canvas(), kWhite), 200 * 100);
    EXPECT_EQ(p.Canvas()->Version(), version + 1);
    EXPECT_TRUE(p.m_isRainBow);
    EXPECT_EQ(p.RainbowIndex(), index);
    EXPECT_EQ(p.RainbowTime(), time);
    EXPECT_EQ(p.BrushColor(), brush);
    EXPECT_EQ(p.PositionPrev(), prev);
    Frame();
    EXPECT_EQ(CountPainted(*p.Canvas(), kWhite), 200 * 100);  // the cleared queue paints nothing
}

}  // namespace
