// Colouring the parts: right and wrong pens, hints, the reshuffle, colour equality, the pens'
// faults.
#include <gtest/gtest.h>

#include <set>

#include "core/game_manager.h"
#include "fill/fill_fixture.h"
#include "games/fill/fill_manager.h"
#include "games/fill/fill_pen.h"
#include "platform/base/random.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "support/engine_scene.h"

namespace fill_test {
namespace {

// One colour for each of the four pens, all different, so a right colour from this list sits on
// exactly one pen.
const std::vector<Color> kFour{kRed, kGreen, kBlue, kYellow};

// Drives single parts and reads the marks on the pens and the blinking of the parts.
class Colouring : public FillGame {
protected:
    // orvel's picture 0 replaced by `stage`, opened and ready for the first part.
    void Play(StageData stage) {
        OpenFill(PackageType::orvel);
        UseStage(PackageType::orvel, 0, std::move(stage));
        OpenPicture(0);
        FinishOpening();
    }
    // The blink is a tween on the part's own object, so any running tween there counts as
    // blinking.
    bool Blinking(int k) const { return Tween::IsTweening(PartAt(k).gameObject()); }
    bool HintShown(int i) const { return Pen(i).HintImage->ActiveSelf(); }
    bool WrongShown(int i) const { return Pen(i).WrongImage->ActiveSelf(); }
};

TEST_F(Colouring, AWrongPenSoundsMarksItForOneSecondAndThePartKeepsBlinking) {
    Play(Stage(4, {Part(kRed, kFour), Part(kGreen, kFour), Part(kBlue, kFour)}));
    const int wrong = PenWithout(kRed);
    // PenWithout gives -1 when no pen fits, and Press cannot take that, so the test stops here.
    ASSERT_GE(wrong, 0);
    Press(wrong);
    const double first = Now() - kDt;
    ASSERT_EQ(SoundTimes("Wrong").size(), 1u);
    EXPECT_TRUE(WrongShown(wrong));
    EXPECT_EQ(fm->CurrentPartNum(), 0);
    EXPECT_TRUE(Blinking(0));
    // The blink drives green to 0 and back while red stays full.
    float lowestGreen = 1;
    for (int f = 0; f < 30; ++f) {
        Frame();
        lowestGreen = std::min(lowestGreen, PartAt(0).color.g);
        EXPECT_GE(PartAt(0).color.r, 1.0f);
    }
    EXPECT_LT(lowestGreen, 0.1f);

    // A second press half a second after the first: the marker still goes out one second after
    // the first press.
    Press(wrong);
    EXPECT_EQ(SoundTimes("Wrong").size(), 2u);
    RunUntil([&] { return !WrongShown(wrong); }, 2);
    // A marker whose second were restarted by the later press would go out near first + 1.5
    // instead.
    EXPECT_NEAR(Now(), first + 1.0, 1.5 * kDt);
    EXPECT_TRUE(SoundTimes("Correct").empty());

    // The right pen still colours the same part, and the next one blinks.
    Press(PenWith(kRed));
    Frame();
    EXPECT_EQ(SoundTimes("Correct").size(), 1u);
    EXPECT_EQ(fm->CurrentPartNum(), 1);
    // A coloured part must lose its blink, or the tween would go on changing the colour just given
    // to it.
    EXPECT_FALSE(Blinking(0));
    EXPECT_TRUE(PartAt(0).color == kRed);
    EXPECT_TRUE(Blinking(1));
}

TEST_F(Colouring, HintsSitOnEveryPenWithTheRightColourOfTheFirstPartOnly) {
    // Red is offered twice for the first part.
    Play(Stage(4, {Part(kRed, {kRed, kGreen, kRed, kBlue}), Part(kGreen, kFour), Part(kBlue, kFour)}));
    int hinted = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(HintShown(i), Pen(i).CurrentColor() == kRed) << "pen " << i;
        hinted += HintShown(i);
    }
    // Two pens hold red, so two hints: the hint follows the colour, not one chosen pen.
    EXPECT_EQ(hinted, 2);
    // The hint bobs on its own axes from where it rests.
    const int first = PenWith(kRed);
    GameObject& hint = *Pen(first).HintImage;
    Run(0.5f);
    // The top of the bob lies 5 units along one axis and 50 along the other, so the distance from
    // rest is the root of 25 + 2500, about 50.25.
    EXPECT_NEAR(Vec3::Distance(hint.LocalPosition(), FillPen::HINT_FIRST_POS), std::hypot(5.0f, 50.0f), 1.8f) << "within a frame of the top";

    Press(first);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(HintShown(i)) << "pen " << i;
        // Hiding a hint also puts it back at rest; otherwise the next bob would start from
        // wherever this one was cut off.
        ExpectNear(Pen(i).HintImage->LocalPosition(), {-140, -130, 0});
    }
    // Later parts show no hint, whatever they offer.
    Press(PenWith(kGreen));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(HintShown(i)) << "pen " << i;
}

TEST_F(Colouring, OfferedColoursAreReshuffledForEveryPart) {
    // Six identical parts: when the colours change places between them, only the reshuffle can be
    // the reason.
    std::vector<PartsData> parts(6, Part(kRed, kFour));
    Play(Stage(6, parts));
    std::set<int> redPens;
    for (int k = 0; k < 6; ++k) {
        // A multiset ignores which pen holds which colour but still counts duplicates, so a colour
        // lost or dealt twice shows up. The channels go into a vector because that has the
        // ordering a set needs.
        std::multiset<std::vector<float>> shown;
        for (int i = 0; i < 4; ++i) {
            const Color c = Pen(i).CurrentColor();
            shown.insert({c.r, c.g, c.b, c.a});
        }
        const std::multiset<std::vector<float>> offered{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
        EXPECT_EQ(shown, offered) << "part " << k;
        const int red = PenWith(kRed);
        redPens.insert(red);
        Press(red);
    }
    // A fair shuffle may leave red where it was, so the test asks for two different pens over six
    // parts and not for a change each time.
    EXPECT_GT(redPens.size(), 1u) << "the right colour stayed on one pen for six parts";
}

// A pressed colour and whether it counts as the first part's red; `what` becomes the test name.
struct Equality {
    const char* what;
    Color pressed;
    bool right;
};

class ColourEquality : public Colouring, public ::testing::WithParamInterface<Equality> {};

TEST_P(ColourEquality, CountsAsRightOnlyWithinTheTolerance) {
    Play(Stage(4, {Part(kRed, kFour), Part(kGreen, kFour)}));
    // Goes past the pens, since they carry just the offered colours and could not press one that
    // is slightly off.
    fm->CheckAnswer(GetParam().pressed, 0);
    Frame();
    EXPECT_EQ(SoundTimes("Correct").size(), GetParam().right ? 1u : 0u);
    EXPECT_EQ(SoundTimes("Wrong").size(), GetParam().right ? 0u : 1u);
    // A right answer moves on from part 0 to part 1; a wrong one leaves the current part as it is.
    EXPECT_EQ(fm->CurrentPartNum(), GetParam().right ? 1 : 0);
}

// The cases close in on the tolerance from both sides: a channel off by 0.000005 still counts as
// equal, one off by 0.0001 does not. Alpha counts like the other channels.
INSTANTIATE_TEST_SUITE_P(Fill, ColourEquality,
                         ::testing::Values(Equality{"exact", {1, 0, 0, 1}, true},
                                           Equality{"green off by 0.000005", {1, 0.000005f, 0, 1}, true},
                                           Equality{"red off by 0.000005", {0.999995f, 0, 0, 1}, true},
                                           Equality{"green off by 0.0001", {1, 0.0001f, 0, 1}, false},
                                           Equality{"alpha off by 0.0001", {1, 0, 0, 0.9999f}, false},
                                           Equality{"another colour", {0, 0, 1, 1}, false}),
                         [](const auto& info) {
                             std::string n = info.param.what;
                             // Test names may hold letters, digits and underscores, so "green off
                             // by 0.000005" becomes "green_off_by_0_000005".
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST_F(Colouring, AColouredPartTakesThePensColourAndKeepsItsAlpha) {
    Play(Stage(4, {Part(kRed, kFour), Part(kGreen, kFour)}));
    // A half-transparent part: the blink and the colour leave its alpha alone.
    Tween::Stop(PartAt(0).gameObject());
    PartAt(0).color = {1, 1, 1, 0.5f};
    fm->ReadyFillPart();
    // Checked in mid-blink: green moves, while alpha and blue must hold their values.
    Run(0.3f);
    EXPECT_FLOAT_EQ(PartAt(0).color.a, 0.5f);
    EXPECT_FLOAT_EQ(PartAt(0).color.b, 1.0f);
    Press(PenWith(kRed));
    Frame();
    EXPECT_FLOAT_EQ(PartAt(0).color.r, 1.0f);
    EXPECT_FLOAT_EQ(PartAt(0).color.g, 0.0f);
    EXPECT_FLOAT_EQ(PartAt(0).color.b, 0.0f);
    // The pen's red has alpha 1, yet the part ends as {1, 0, 0, 0.5}: red, green and blue are
    // taken over, alpha is not.
    EXPECT_FLOAT_EQ(PartAt(0).color.a, 0.5f);
}

TEST_F(Colouring, OneColouredPartFinishesAfterOnePressAndTheOthersStayUntouched) {
    // Three sprites but colour data for one, so parts 1 and 2 are never up for colouring and must
    // stay white.
    Play(Stage(3, {Part(kBlue, kFour)}));
    EXPECT_FALSE(Blinking(1));
    EXPECT_FALSE(Blinking(2));
    Press(PenWith(kBlue));
    // The buttons are locked at once: the closing begins with the press on the last part that has
    // colour data.
    EXPECT_TRUE(gm->ButtonInActive());
    EXPECT_EQ(fm->CurrentPartNum(), 1);
    for (int f = 0; f < 30; ++f) {
        Frame();
        for (int k : {1, 2}) {
            EXPECT_TRUE(PartAt(k).color == kWhite) << "part " << k;
            EXPECT_FALSE(Blinking(k)) << "part " << k;
        }
    }
    // A press after the last part reaches the game, which ignores it.
    const auto before = timed.size();
    Press(PenWith(kRed));
    for (std::size_t i = before; i < timed.size(); ++i) EXPECT_NE(timed[i].e.ev, "sound") << StringMember(timed[i].e, "id");
    // The part number stops at the count of coloured parts; another step would lead to a part
    // without colour data.
    EXPECT_EQ(fm->CurrentPartNum(), 1);
}

TEST_F(Colouring, APenNumberOutsideThePensIsAnErrorAndChangesNothing) {
    Play(Stage(4, {Part(kRed, kFour), Part(kGreen, kFour)}));
    const auto before = errors.size();
    // With four pens, 4 is the first number past the end and -1 lies before the start. The colour
    // is the right one, so the number alone must turn the call away.
    for (int num : {4, -1}) fm->CheckAnswer(kRed, num);
    ASSERT_EQ(errors.size(), before + 2);
    EXPECT_EQ(errors[before], "FillManager.CheckAnswer: no pen 4");
    EXPECT_EQ(fm->CurrentPartNum(), 0);
    EXPECT_TRUE(SoundTimes("Correct").empty());
    EXPECT_TRUE(SoundTimes("Wrong").empty());
}

TEST_F(Colouring, PensWithoutAColourSitOutThatPartAndComeBackForTheNext) {
    // Two colours for four pens: the first two get one each, in shuffled order, and pens 2 and 3
    // are hidden.
    Play(Stage(4, {Part(kRed, {kRed, kGreen}), Part(kGreen, kFour)}));
    ASSERT_EQ(FillErrors().size(), 1u);
    EXPECT_EQ(FillErrors()[0], "FillManager: part 0 of picture 0 offers 2 colours for 4 pens; the pens without one sit this part out");
    int shown = 0;
    for (int i = 0; i < 4; ++i) shown += Pen(i).gameObject().ActiveSelf();
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(Pen(2).gameObject().ActiveSelf());
    EXPECT_FALSE(Pen(3).gameObject().ActiveSelf());
    // PenWith passes over hidden pens, so this finds red on one of the two that are shown.
    Press(PenWith(kRed));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Pen(i).gameObject().ActiveSelf()) << "pen " << i;
    // Still the one error from part 0: the next part has a colour for each pen and adds none.
    EXPECT_EQ(FillErrors().size(), 1u);
}

TEST_F(Colouring, APartNoPenCanAnswerIsLoggedOnceAndTakesTheFirstPress) {
    // Purple takes the place of red, so no press could match and the picture could not go on; the
    // game accepts any pen for such a part.
    Play(Stage(4, {Part(kRed, {kPurple, kGreen, kBlue, kYellow}), Part(kGreen, kFour)}));
    ASSERT_EQ(FillErrors().size(), 1u);
    EXPECT_EQ(FillErrors()[0], "FillManager: part 0 of picture 0 offers no pen its right colour; any pen colours it");
    // Read before the press, because afterwards the pens are dealt the colours of the next part.
    const Color pressed = Pen(3).CurrentColor();
    Press(3);
    Frame();
    EXPECT_EQ(SoundTimes("Correct").size(), 1u);
    EXPECT_TRUE(SoundTimes("Wrong").empty());
    EXPECT_TRUE(PartAt(0).color == pressed);
    EXPECT_EQ(fm->CurrentPartNum(), 1);
    EXPECT_EQ(FillErrors().size(), 1u);
}

TEST_F(Colouring, MoreOfferedColoursThanPensStillPutTheRightOneOnAPen) {
    // Six colours for four pens: the right one, last in the list, must never be left off.
    const std::vector<Color> six{kGreen, kBlue, kYellow, kPurple, kWhite, kRed};
    // Six rounds, since one lucky deal could put red on a pen even if colours were simply cut off
    // after the fourth.
    std::vector<PartsData> parts(6, Part(kRed, six));
    Play(Stage(6, parts));
    for (int k = 0; k < 6; ++k) {
        const int red = PenWith(kRed);
        // Stops before Press would get -1, and names the part whose right colour was left off.
        ASSERT_GE(red, 0) << "part " << k;
        Press(red);
    }
    EXPECT_EQ(SoundTimes("Correct").size(), 6u);
}

}  // namespace
}  // namespace fill_test
