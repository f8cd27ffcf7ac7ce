// The closing, the hand-over to the celebration, and leaving the game from every screen.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "fill/fill_fixture.h"
#include "games/fill/fill_manager.h"
#include "games/fill/fill_pen.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "support/engine_scene.h"

namespace fill_test {
namespace {

// Events can land only on a frame, so an expected time is met to within one frame at 60 per
// second.
constexpr double kFrame = 1.0 / 60.0;

// Shared steps for leaving the game at different moments, always on orvel with a small picture of
// known colours.
class Leaving : public FillGame {
protected:
    void OpenOrvel() {
        OpenFill(PackageType::orvel);
        // Red comes first and blue second; the tests depend on this order when they look for
        // hinted, right and wrong pens.
        UseStage(PackageType::orvel, 0, Stage(4, {Part(kRed, {kRed, kGreen, kBlue, kYellow}), Part(kBlue, {kRed, kGreen, kBlue, kYellow})}));
    }
    // Colours both parts; returns the time of the last right press.
    double ColourAll() {
        Press(PenWith(kRed));
        Press(PenWith(kBlue));
        // The clock has already moved one step past the press when Press returns.
        return Now() - kDt;
    }
    // The game's own root must still be shown, which tells the selection apart from the lobby. A
    // picture index of -1 means that none is chosen any more.
    bool OnSelection() const {
        return Shown("Canvas/FillManager") && Shown("Canvas/FillManager/SelectPicture") && !Shown("Canvas/FillManager/InGame") &&
               fm->SelectPicture() == -1;
    }
};

// Timeline counted from the last right press: Fill_Result at 1.0 s, the parts destroyed at 1.2 s,
// Result1 at 4.2 s, then the celebration and the return to the selection.
TEST_F(Leaving, TheClosingLasts42SecondsThenTheCelebrationAndTheSelectionAgain) {
    OpenOrvel();
    OpenPicture(0);
    FinishOpening();
    const double last = ColourAll();
    EXPECT_TRUE(gm->ButtonInActive());
    EXPECT_FALSE(Shown("Canvas/FunctionBtn/BackBtn"));
    EXPECT_FALSE(Shown("Canvas/FunctionBtn/HomeBtn"));

    // 1.05 s falls between the sound at 1.0 s and the removal of the parts at 1.2 s, the short
    // span in which the sample and the pens can be seen together.
    Run(1.05f);
    ASSERT_EQ(SoundTimes("Fill_Result").size(), 1u);
    EXPECT_NEAR(SoundTimes("Fill_Result")[0], last + 1.0, kFrame);
    // The sample sits on the picture, at full size, with the pens and itself still shown.
    GameObject& sample = fm->ColorImage->gameObject();
    ExpectNear(sample.Position(), fm->PartsObj->Position());
    ExpectNear(sample.LocalScale(), {1, 1, 1});
    EXPECT_TRUE(sample.ActiveSelf());
    EXPECT_TRUE(PensHolder().ActiveSelf());

    RunUntil([&] { return fm->PartList().empty(); }, 1);
    EXPECT_NEAR(Now(), last + 1.2, kFrame);
    // Exactly one destroy event per part sprite: none left behind, none destroyed twice. All four
    // count, also the two without colour data.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(EventTimes("destroy", "Canvas/FillManager/InGame/Stage/Parts/" + std::to_string(k)).size(), 1u);
    // About 2.2 s after the last press, in the middle of the pulsing. The scale must be back at 1
    // when Result1 sounds, as checked below.
    Run(1.0f);
    EXPECT_GT(sample.LocalScale().x, 1.0f) << "the sample pulses";

    RunUntil([&] { return !SoundTimes("Result1").empty(); }, 4);
    EXPECT_NEAR(SoundTimes("Result1")[0], last + 4.2, kFrame);
    ExpectNear(sample.LocalScale(), {1, 1, 1});
    EXPECT_TRUE(Stopped("Game2BGM", last));

    // Without a network the celebration ends with the game's own back step: the selection.
    RunUntil([&] { return OnSelection(); }, 6);
    EXPECT_TRUE(OnSelection());
    EXPECT_FALSE(gm->ButtonInActive());
    // Still inside the fill game: coming back to the selection does not reset the game type, while
    // Back on the selection itself does.
    EXPECT_EQ(gm->GameType(), GameType::HIDDEN_CATCH);
    EXPECT_EQ(SoundTimes("SelectBGM").size(), 1u);
    EXPECT_TRUE(FillErrors().empty()) << FillErrors().front();
}

TEST_F(Leaving, HomeDuringTheClosingIsIgnored) {
    OpenOrvel();
    OpenPicture(0);
    FinishOpening();
    const double last = ColourAll();
    Run(2.0f);
    // The click must not even make the button's sound, so the count before it is compared with the
    // count after it.
    const auto buttons = SoundTimes("Button").size();
    gm->ClickHomeButton();
    EXPECT_EQ(SoundTimes("Button").size(), buttons);
    EXPECT_EQ(gm->GameType(), GameType::HIDDEN_CATCH);
    RunUntil([&] { return !SoundTimes("Result1").empty(); }, 4);
    // The ignored click may not delay or restart the closing either: Result1 keeps its place at
    // 4.2 s.
    EXPECT_NEAR(SoundTimes("Result1")[0], last + 4.2, kFrame);
}

TEST_F(Leaving, HomeWhileColouringTakesTheGameDown) {
    OpenOrvel();
    OpenPicture(0);
    FinishOpening();
    // Read before the click, because Stopped counts events at or after this time and the music may
    // stop in the same instant.
    const double home = Now();
    gm->ClickHomeButton();
    Frame();
    EXPECT_FALSE(Shown("Canvas/FillManager"));
    EXPECT_TRUE(fm->PartList().empty());
    // Home forgets the package as well; Back on the selection keeps it.
    EXPECT_EQ(gm->PackageType(), PackageType::NONE);
    EXPECT_TRUE(Stopped("Game2BGM", home));
    EXPECT_EQ(SoundTimes("MainBGM").size(), 1u);
}

TEST_F(Leaving, HomeDuringTheOpeningDropsItsSoundsAndThePictureOpensCleanlyAgain) {
    OpenOrvel();
    OpenPicture(0);
    Run(1.5f);  // the egg has opened; its shake sound is still to come
    ASSERT_EQ(SoundTimes("Egg_Open").size(), 1u);
    const double home = Now();
    gm->ClickHomeButton();
    Frame();
    EXPECT_FALSE(Shown("Canvas/FillManager"));
    EXPECT_TRUE(fm->PartList().empty());
    EXPECT_TRUE(Stopped("Game2BGM", home));
    // Long enough to pass every remaining step of the opening, had it still been running: the
    // shake is due at 2.7 s after the tap and the pens some time after 7.3 s.
    Run(10.0f);
    EXPECT_TRUE(SoundTimes("Egg_Shake").empty());
    EXPECT_FALSE(PensHolder().ActiveInHierarchy());
    for (const Timed& x : timed)
        if (x.t > home && x.e.ev == "spawn") ADD_FAILURE() << "spawned after home: " << StringMember(x.e, "path");

    // The same picture again: one set of parts, both egg sounds on time, the pens at the end.
    gm->SelectPackage(PackageType::orvel);
    // UseStage is not called again: the replaced picture is still in the game's data, hence the
    // four parts expected below.
    gm->OpenGame(1);
    Frame();
    const double tap = OpenPicture(0);
    const float start = fm->EggSpine->Duration("orvel_start");
    FinishOpening();
    // The pens are due 7.3 s after the tap plus the length of the egg's start animation. That
    // length is read from the skeleton, so a new animation does not break the test.
    EXPECT_NEAR(Now(), tap + 7.3 + start, 1.5 * kFrame);
    EXPECT_EQ(fm->PartList().size(), 4u);
    EXPECT_EQ(fm->PartsObj->ChildCount(), 4u);
    // These lists cover the whole test. Egg_Open has one entry from the interrupted opening and
    // one from this one, so index 1 is the new one; Egg_Shake was dropped the first time and has a
    // single entry.
    ASSERT_EQ(SoundTimes("Egg_Open").size(), 2u);
    ASSERT_EQ(SoundTimes("Egg_Shake").size(), 1u);
    EXPECT_NEAR(SoundTimes("Egg_Open")[1], tap + 0.7, kFrame);
    EXPECT_NEAR(SoundTimes("Egg_Shake")[0], tap + 2.7, kFrame);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(Pen(i).WrongImage->ActiveSelf()) << "pen " << i;
        // Red is the right colour of the first part, so a pen shows its hint exactly when it holds
        // red.
        EXPECT_EQ(Pen(i).HintImage->ActiveSelf(), Pen(i).CurrentColor() == kRed) << "pen " << i;
    }
    EXPECT_TRUE(FillErrors().empty()) << FillErrors().front();
}

TEST_F(Leaving, BackWhileAMarkerAndTheHintAreUpLeavesNeitherOnTheNextPicture) {
    OpenOrvel();
    OpenPicture(0);
    FinishOpening();
    // The marker needs a wrong pen, while the hint on the red pen stays up because the first part
    // is still uncoloured.
    const int wrong = PenWithout(kRed);
    Press(wrong);
    ASSERT_TRUE(Pen(wrong).WrongImage->ActiveSelf());
    Run(0.3f);  // the hint has bobbed away from its rest
    gm->ClickBackButton();
    Frame();
    ASSERT_TRUE(OnSelection());
    // Orvel's second picture, whose first part is not red.
    UseStage(PackageType::orvel, 1, Stage(4, {Part(kBlue, {kRed, kGreen, kBlue, kYellow}), Part(kRed, {kRed, kGreen, kBlue, kYellow})}));
    OpenPicture(1);
    FinishOpening();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(Pen(i).WrongImage->ActiveSelf()) << "pen " << i;
        // Blue is now the first right colour, so a hint left over from the red part would show on
        // a different pen or in addition to the blue one.
        EXPECT_EQ(Pen(i).HintImage->ActiveSelf(), Pen(i).CurrentColor() == kBlue) << "pen " << i;
    }
    const int hinted = PenWith(kBlue);
    // The new hint may have started to bob, which the tolerance of 2 units allows for. The bob
    // reaches about 50 units, so an offset left from the interrupted one would stand out.
    ExpectNear(Pen(hinted).HintImage->LocalPosition(), FillPen::HINT_FIRST_POS, 2.0f);
}

// Back goes up one step at a time: from the play screen to the selection, and from there to the
// lobby. The package stays chosen, so the lobby can offer its games.
TEST_F(Leaving, BackOnTheSelectionOpensTheLobbysGameChoice) {
    OpenOrvel();
    gm->ClickBackButton();
    EXPECT_FALSE(Shown("Canvas/FillManager"));
    EXPECT_EQ(gm->GameType(), GameType::NONE);
    EXPECT_EQ(gm->PackageType(), PackageType::orvel);
    EXPECT_TRUE(Shown("Canvas/MainLobby"));
    EXPECT_TRUE(Shown("Canvas/MainLobby/GameSelect"));
}

// One moment of the opening or the colouring at which Back is pressed.
struct BackCase {
    const char* what;
    float after;  // seconds after the tap on the thumbnail
    int eggSounds;  // how many of the two had played by then
};

// Leaving is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second test base.
class BackOnThePlayScreen : public Leaving, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackOnThePlayScreen, ReturnsToTheSelectionWithItsMusicAndNothingOfThePictureGoesOn) {
    OpenOrvel();
    const double tap = OpenPicture(0);
    // OpenPicture has already used up some frames, so just the rest is run and Back falls `after`
    // seconds from the tap.
    Run(static_cast<float>(tap + GetParam().after - Now()));
    const double back = Now();
    gm->ClickBackButton();
    Frame();
    EXPECT_TRUE(OnSelection());
    EXPECT_EQ(gm->GameType(), GameType::HIDDEN_CATCH);
    EXPECT_TRUE(fm->PartList().empty());
    EXPECT_TRUE(Stopped("Game2BGM", back));
    ASSERT_EQ(SoundTimes("SelectBGM").size(), 1u);
    // The list covers the whole test, so a single entry at or after `back` means that the music
    // started on this return and not before.
    EXPECT_GE(SoundTimes("SelectBGM")[0], back);
    Run(10.0f);
    // The egg sounds not yet played are dropped, and the opening never finishes.
    const auto eggs = SoundTimes("Egg_Open").size() + SoundTimes("Egg_Shake").size();
    // Egg_Open is due at 0.7 s and Egg_Shake at 2.7 s. Back at 1.5 s therefore leaves a total of
    // 1, even after ten more seconds.
    EXPECT_EQ(eggs, static_cast<std::size_t>(GetParam().eggSounds));
    EXPECT_FALSE(PensHolder().ActiveInHierarchy());
    EXPECT_TRUE(OnSelection());
    for (const Timed& x : timed)
        if (x.t > back && x.e.ev == "spawn") ADD_FAILURE() << "spawned after back: " << StringMember(x.e, "path");
    // The next picture starts cleanly.
    OpenPicture(1);
    FinishOpening();
    // Picture 1 keeps its own data here, so the count is compared with the stage's AllCount and
    // not with a fixed number.
    EXPECT_EQ(static_cast<int>(fm->PartList().size()), fm->CurrentStage().AllCount);
    EXPECT_TRUE(FillErrors().empty()) << FillErrors().front();
}

// The first three moments fall before 0.7 s, between 0.7 and 2.7 s, and after both sounds but
// before 7.3 s. The names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Fill, BackOnThePlayScreen,
                         ::testing::Values(BackCase{"BeforeTheEggOpens", 0.5f, 0}, BackCase{"BetweenTheEggSounds", 1.5f, 1},
                                           BackCase{"WhileTheSampleFlies", 6.0f, 2}, BackCase{"WhileColouring", 10.0f, 2}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace fill_test
