/*
 * Draws labels off screen and judges them by measuring the pixels that come out, since exact glyph
 * shapes depend on the font. A helper renders one label on a black screen and returns the frame; a
 * scan then reduces the frame to the box and number of its lit pixels, its ink. The tests compare
 * that ink with places worked out from the rectangle, or with the ink of a second label that
 * differs in one respect. The reference screen is 1920 x 1080, where a canvas unit is one pixel
 * and the centre is (960, 540).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/label.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "platform/graphics/texture.h"
#include "support/render_fixture.h"

namespace {
using namespace render_fixture;

// The bounding box of everything not black, and how many such pixels there are.
struct Ink {
    // The limits start reversed, so the first lit pixel sets all four. With no ink they stay that
    // way and Width() is negative, so check pixels before trusting the box.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int pixels = 0;
    // Both ends are inclusive: minX 10 and maxX 12 make a width of 3.
    int Width() const { return maxX - minX + 1; }
    int Height() const { return maxY - minY + 1; }
    float CentreX() const { return (minX + maxX) / 2.0f; }
};

Ink FindInk(const Texture2D& shot) {
    Ink ink;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const Color c = shot.GetPixel(x, y);
            // The sum of the channels decides, so faint smoothed edges are left out: a grey adding
            // up to 12/255 is skipped and one adding up to 13/255 counts.
            if (c.r + c.g + c.b < 0.05f) continue;
            ++ink.pixels;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

class LabelRenderTest : public CameraReset {
protected:
    // One label alone on a black screen; returns the frame.
    std::shared_ptr<Texture2D> DrawLabel(const std::function<void(Label&)>& setup, Vec2 size = {800, 200}, int w = 1920, int h = 1080) {
        Renderer r(Headless(w, h));
        // Not ASSERT_TRUE, which can only be used in a function returning void.
        EXPECT_TRUE(r.Ok());
        Scene scene;
        GameObject& canvas = MakeCanvas(scene);
        GameObject& o = canvas.CreateChild("Text");
        o.rect = UIRect{size, {0.5f, 0.5f}};
        Label& label = o.AddComponent<Label>();
        label.fontSize = 60;
        // Runs after the defaults and before the draw, so a test can override anything set above.
        setup(label);
        r.Draw(scene);
        return r.ReadScreen();
    }
    LogCapture log;
};

TEST_F(LabelRenderTest, HangulIsDrawnWithRealGlyphs) {
    const auto an = DrawLabel([](Label& l) { l.text = "안"; });
    const auto nyeong = DrawLabel([](Label& l) { l.text = "녕"; });
    const Ink ink = FindInk(*an);
    EXPECT_GT(ink.pixels, 300);
    // Inside the label's 800 x 200 rectangle around the centre.
    EXPECT_GE(ink.minX, 560);
    // The centre 960 plus half of 800 is 1360; vertically 540 plus or minus 100 gives 440 to 640.
    EXPECT_LE(ink.maxX, 1360);
    EXPECT_GE(ink.minY, 440);
    EXPECT_LE(ink.maxY, 640);
    // A missing glyph would be the same box for every syllable.
    EXPECT_NE(an->ToRGBA8(), nyeong->ToRGBA8());
    // Five syllables must be more than three times as wide as one, which leaves room for differing
    // glyph widths and spacing.
    EXPECT_GT(FindInk(*DrawLabel([](Label& l) { l.text = "안녕하세요"; })).Width(), ink.Width() * 3);
    // The message is only evaluated on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST_F(LabelRenderTest, AlignmentPlacesTheTextInsideTheRectangle) {
    const struct {
        Label::Align align;
        const char* why;
    } cases[] = {{Label::Align::Left, "left"}, {Label::Align::Center, "centre"}, {Label::Align::Right, "right"}};
    // The rectangle spans x 560 .. 1360 on the reference screen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Ink ink = FindInk(*DrawLabel([&](Label& l) {
            l.text = "Wobble";
            l.align = c.align;
        }));
        ASSERT_GT(ink.pixels, 0);
        // The text must be much narrower than the 800 wide rectangle, or the three alignments
        // would hardly differ: 500 wide and left aligned, its centre would be at 810, still 150
        // short of the middle.
        EXPECT_LT(ink.Width(), 500);
        // Measures the side that the alignment pins down: the left edge, the right edge or the
        // centre.
        const float edge = c.align == Label::Align::Left    ? static_cast<float>(ink.minX)
                           : c.align == Label::Align::Right ? static_cast<float>(ink.maxX)
                                                            : ink.CentreX();
        const float expected = c.align == Label::Align::Left ? 560.0f : c.align == Label::Align::Right ? 1360.0f : 960.0f;
        EXPECT_NEAR(edge, expected, 12);
        EXPECT_NEAR((ink.minY + ink.maxY) / 2.0f, 540, 20) << "centred vertically";
    }
}

TEST_F(LabelRenderTest, WithoutARectangleTheTextCentresOnItsPosition) {
    Renderer r(Headless(1920, 1080));
    Scene scene;
    GameObject& o = MakeCanvas(scene).CreateChild("Loose");
    o.SetLocalPosition({-500, 200, 0});
    Label& label = o.AddComponent<Label>();
    label.text = "a rather long line that no rectangle wraps";
    label.fontSize = 40;
    r.Draw(scene);
    const Ink ink = FindInk(*r.ReadScreen());
    ASSERT_GT(ink.pixels, 0);
    // 960 - 500 = 460, and below 540 + 200 = 740: rows of the shot count upwards from the bottom.
    EXPECT_NEAR(ink.CentreX(), 460, 12);
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0f, 740, 15);
    EXPECT_LT(ink.Height(), 60) << "one line";
}

TEST_F(LabelRenderTest, LinesBreakAtNewlinesAndWrapAtTheRectangleWidth) {
    const Ink one = FindInk(*DrawLabel([](Label& l) { l.text = "Bus"; }));
    const Ink two = FindInk(*DrawLabel([](Label& l) { l.text = "Bus\nBus"; }));
    // Ink leaves out the blank space above and below the letters, so the factor is set a little
    // under two.
    EXPECT_GT(two.Height(), one.Height() * 1.8f);
    EXPECT_NEAR(two.Width(), one.Width(), 2);
    const std::string sentence = "the little yellow bus goes round the town";
    const Ink wide = FindInk(*DrawLabel([&](Label& l) { l.text = sentence; }, {1800, 200}));
    // The same sentence in a narrow rectangle, made 600 high so that the extra lines have room.
    const Ink narrow = FindInk(*DrawLabel([&](Label& l) { l.text = sentence; }, {400, 600}));
    EXPECT_LE(narrow.Width(), 400) << "wrapped at spaces to fit";
    EXPECT_GT(narrow.Height(), wide.Height() * 2.5f);
}

TEST_F(LabelRenderTest, TheColourTintsAndRichTextColoursItsRuns) {
    // Looks at every second pixel both ways, about a quarter of them, so a count of 50 stands for
    // some 200 pixels. The tolerance of 0.1 leaves out edges blended with the background.
    auto count = [](const Texture2D& shot, Color want) {
        int n = 0;
        for (int y = 0; y < shot.Height(); y += 2)
            for (int x = 0; x < shot.Width(); x += 2)
                if (Near(shot.GetPixel(x, y), want, 0.1f)) ++n;
        return n;
    };
    const auto red = DrawLabel([](Label& l) {
        l.text = "Red";
        l.color = kRed;
    });
    EXPECT_GT(count(*red, kRed), 50);
    EXPECT_EQ(count(*red, kWhite), 0);

    const auto rich = DrawLabel([](Label& l) {
        // Only B is inside the tag; A and C keep the label's own red, so both colours must appear.
        l.text = "A<color=#00ff00>B</color>C";
        l.richText = true;
        l.color = kRed;
    });
    EXPECT_GT(count(*rich, kGreen), 20);
    EXPECT_GT(count(*rich, kRed), 20);
    const auto plain = DrawLabel([](Label& l) {
        l.text = "A<color=#00ff00>B</color>C";
        l.color = kRed;
    });
    EXPECT_EQ(count(*plain, kGreen), 0) << "without rich text the tags are just text";
    // Shown as they are, the tags make 26 characters against the 3 letters of the rich version.
    EXPECT_GT(FindInk(*plain).Width(), FindInk(*rich).Width() * 3);

    const Ink regular = FindInk(*DrawLabel([](Label& l) { l.text = "bold"; }));
    const Ink bold = FindInk(*DrawLabel([](Label& l) {
        l.text = "<b>bold</b>";
        l.richText = true;
    }));
    EXPECT_GT(bold.pixels, regular.pixels * 1.05f);
}

TEST_F(LabelRenderTest, AnOutlineSurroundsTheGlyphs) {
    // Visits every pixel, unlike the sampling count above, because an outline is thin and the
    // plain label must show exactly none.
    auto blues = [](const Texture2D& shot) {
        int n = 0;
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x)
                if (Near(shot.GetPixel(x, y), kBlue, 0.1f)) ++n;
        return n;
    };
    const auto without = DrawLabel([](Label& l) { l.text = "Go"; });
    const auto with = DrawLabel([](Label& l) {
        l.text = "Go";
        l.outline = kBlue;
    });
    EXPECT_EQ(blues(*without), 0);
    EXPECT_GT(blues(*with), 100);
    EXPECT_GT(FindInk(*with).Width(), FindInk(*without).Width());
    EXPECT_GT(FindInk(*with).pixels, FindInk(*without).pixels) << "the white fill is still there";
}

TEST_F(LabelRenderTest, TextScalesWithTheScreen) {
    const Ink big = FindInk(*DrawLabel([](Label& l) { l.text = "Hello"; }));
    // Half the reference size both ways, so the same text must come out at half the size; the
    // margins allow for rounding to whole pixels.
    const Ink small = FindInk(*DrawLabel([](Label& l) { l.text = "Hello"; }, {800, 200}, 960, 540));
    EXPECT_NEAR(small.Width(), big.Width() / 2.0f, big.Width() * 0.06f);
    EXPECT_NEAR(small.Height(), big.Height() / 2.0f, big.Height() * 0.1f);
    // Only the pixel count is read here, since the box means nothing without ink.
    EXPECT_EQ(FindInk(*DrawLabel([](Label& l) { l.text = ""; })).pixels, 0);
    EXPECT_EQ(FindInk(*DrawLabel([](Label& l) {
                  l.text = "hidden";
                  l.color = {1, 1, 1, 0};
              })).pixels,
              0);
}

}  // namespace
