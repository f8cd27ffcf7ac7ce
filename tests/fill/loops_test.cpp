// The fill game's looping cues watched frame by frame: the part to colour blinks, the hint bobs
// up and down on the right pen, the finished picture pulses, each for as long as it should.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "fill/fill_fixture.h"
#include "games/fill/fill_manager.h"
#include "games/fill/fill_pen.h"
#include "platform/graphics/sprite_renderer.h"
#include "support/sampled.h"

namespace fill_test {
namespace {

const std::vector<Color> kFour{kRed, kGreen, kBlue, kYellow};

class FillLoops : public FillGame {
protected:
    void Play(StageData stage) {
        OpenFill(PackageType::orvel);
        UseStage(PackageType::orvel, 0, std::move(stage));
        OpenPicture(0);
        FinishOpening();
    }
    // One second of part k's tint: red between the part's own 1 and 128 (not 128/255), green
    // between 1 and 0, blue and alpha untouched.
    void ExpectBlinkingSecond(int k) {
        Span green, blue, alpha;
        const Span red = Sample(
            [&] {
                Frame();
                const Color c = PartAt(k).color;
                green.Add(c.g);
                blue.Add(c.b);
                alpha.Add(c.a);
            },
            [&] { return PartAt(k).color.r; }, 60);
        EXPECT_NEAR(red.lo, 1.0f, 0.01f);
        EXPECT_NEAR(red.hi, 128.0f, 0.01f);
        EXPECT_NEAR(green.lo, 0.0f, 0.01f);
        EXPECT_NEAR(green.hi, 1.0f, 0.01f);
        EXPECT_FLOAT_EQ(blue.lo, 1.0f);
        EXPECT_FLOAT_EQ(alpha.Width(), 0.0f);
    }
};

TEST_F(FillLoops, ThePartToColourBlinksOnThroughWrongPressesUntilItIsColoured) {
    Play(Stage(4, {Part(kRed, kFour), Part(kGreen, kFour)}));
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE("part 0, second " + std::to_string(second + 1));
        ExpectBlinkingSecond(0);
        // A wrong press at a different point of each swing leaves the blink as it was.
        Run(0.1f * static_cast<float>(second));
        Press(PenWithout(kRed));
    }
    Press(PenWith(kRed));
    for (int second = 0; second < 2; ++second) {
        SCOPED_TRACE("part 1, second " + std::to_string(second + 1));
        ExpectBlinkingSecond(1);
        EXPECT_TRUE(PartAt(0).color == kRed) << "the coloured part stays still";
    }
}

TEST_F(FillLoops, TheHintBobsUpAndDownAndKeepsBobbing) {
    Play(Stage(4, {Part(kRed, kFour), Part(kGreen, kFour)}));
    const int right = PenWith(kRed);
    ASSERT_GE(right, 0);
    const GameObject& hint = *Pen(right).HintImage;
    ASSERT_TRUE(hint.ActiveInHierarchy());
    ASSERT_NE(hint.Parent(), nullptr);
    const Vec3 rest = hint.Parent()->TransformPoint(FillPen::HINT_FIRST_POS);
    // Where the marker is, in world units along its own axes (the marker may lean), from its rest.
    const float turn = hint.WorldRotationZ() * std::numbers::pi_v<float> / 180.0f;
    const auto along = [&](bool up) {
        const Vec3 d = hint.Position() - rest;
        return up ? -d.x * std::sin(turn) + d.y * std::cos(turn) : d.x * std::cos(turn) + d.y * std::sin(turn);
    };
    // From its rest up by half a world unit and a tenth of that to the side, and back, every second.
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE("second " + std::to_string(second + 1));
        Span side;
        const Span up = Sample(
            [&] {
                Frame();
                side.Add(along(false));
            },
            [&] { return along(true); }, 60);
        EXPECT_NEAR(up.lo, 0.0f, 0.005f);
        EXPECT_NEAR(up.hi, 0.5f, 0.005f) << "up, not down";
        EXPECT_NEAR(side.lo, 0.0f, 0.005f);
        EXPECT_NEAR(side.hi, 0.05f, 0.005f) << "hardly sideways";
    }
}

TEST_F(FillLoops, TheFinishedPicturePulsesUntilTheCelebration) {
    Play(Stage(4, {Part(kRed, kFour)}));
    Press(PenWith(kRed));
    const double last = Now() - kDt;
    RunUntil([&] { return fm->PartList().empty(); }, 2);  // 1.2 s after the press the pulse begins
    const GameObject& sample = fm->ColorImage->gameObject();
    // Between full size and 1.2 times it, a swing a second, for the 3 s before the celebration.
    for (int second = 0; second < 2; ++second) {
        SCOPED_TRACE("second " + std::to_string(second + 1));
        Span y;
        const Span x = Sample(
            [&] {
                Frame();
                y.Add(sample.LocalScale().y);
            },
            [&] { return sample.LocalScale().x; }, 66);
        for (const Span& s : {x, y}) {
            EXPECT_NEAR(s.lo, 1.0f, 0.01f);
            EXPECT_NEAR(s.hi, 1.2f, 0.01f);
        }
    }
    EXPECT_LT(Now(), last + 4.2);
}

}  // namespace
}  // namespace fill_test
