// The selection screen and the egg opening.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "fill/fill_fixture.h"
#include "games/fill/fill_manager.h"
#include "games/fill/fill_pen.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/image.h"
#include "platform/graphics/sprite_renderer.h"
#include "support/engine_scene.h"

namespace fill_test {
namespace {

// Walks the fill game from the package choice through the selection screen and the egg animation,
// checking the scene and the recorded sounds at set moments. OpenFill has to come first;
// OpenPicture then returns the time of the tap, and the later times are measured from it as the
// clock is run forward. Events tied to a running animation or delay are allowed about one of these
// frames of slack.
constexpr double kFrame = 1.0 / 60.0;

TEST_F(FillGame, SelectionShowsThePackagesPicturesTitleAndOnlyItsOwnBus) {
    // fennik first: its bus must not stay beside tuvak's afterwards.
    OpenFill(PackageType::fennik);
    gm->ClickHomeButton();
    OpenFill(PackageType::tuvak);
    EXPECT_TRUE(Shown("Canvas/FillManager"));
    EXPECT_TRUE(Shown("Canvas/FillManager/SelectPicture"));
    EXPECT_FALSE(Shown("Canvas/FillManager/InGame"));
    EXPECT_EQ(fm->SelectPicture(), -1);
    for (int i = 0; i < 3; ++i) {
        const Image& thumb = Comp<Image>("Canvas/FillManager/SelectPicture/Thumbs/Thumb_" + std::to_string(i) + "/Picture");
        EXPECT_EQ(thumb.sprite.Name(), "tuvak_fill_" + std::to_string(i) + "_color");
    }
    EXPECT_EQ(Comp<Image>("Canvas/FillManager/SelectPicture/TitleImage").sprite.Name(), "tuvak_title");
    // The comparison covers both directions: tuvak's car must be shown, and the other four,
    // fennik's included, must be hidden.
    for (const char* p : {"tuvak", "orvel", "quindo", "sabrel", "fennik"})
        EXPECT_EQ(Shown(std::string("Canvas/FillManager/SelectPicture/Cars/Car_") + p), std::string(p) == "tuvak") << p;
    // The streamed front() is evaluated only when the expectation fails, so it is not called on an
    // empty list.
    EXPECT_TRUE(FillErrors().empty()) << FillErrors().front();
}

TEST_F(FillGame, ThumbnailSwitchesTheMusicAndTheEggSoundsFollowAt07And27Seconds) {
    OpenFill(PackageType::orvel);
    const double tap = OpenPicture(1);
    EXPECT_EQ(fm->SelectPicture(), 1);
    EXPECT_FALSE(Shown("Canvas/FillManager/SelectPicture"));
    EXPECT_TRUE(Shown("Canvas/FillManager/InGame"));
    EXPECT_TRUE(Stopped("SelectBGM", tap));
    // An assertion rather than an expectation, because the next check indexes the list.
    ASSERT_EQ(SoundTimes("Game2BGM").size(), 1u);
    EXPECT_NEAR(SoundTimes("Game2BGM")[0], tap, 1e-6);
    EXPECT_NEAR(SoundTimes("Button").back(), tap, 1e-6);
    // Three seconds reach past the later of the two egg sounds, due 2.7 seconds after the tap.
    Run(3.0f);
    ASSERT_EQ(SoundTimes("Egg_Open").size(), 1u);
    ASSERT_EQ(SoundTimes("Egg_Shake").size(), 1u);
    EXPECT_NEAR(SoundTimes("Egg_Open")[0], tap + 0.7, kFrame);
    EXPECT_NEAR(SoundTimes("Egg_Shake")[0], tap + 2.7, kFrame);
}

TEST_F(FillGame, OpeningMovesThePictureIntoTheEggAndThePensComeAfter73SecondsAndTheStart) {
    OpenFill(PackageType::orvel);
    // Replaced before the tap, so the opening works on known data: five drawn parts, of which only
    // two have colours to choose.
    UseStage(PackageType::orvel, 0, Stage(5, {Part(kRed, {kRed, kGreen, kBlue, kYellow}), Part(kBlue, {kRed, kGreen, kBlue, kYellow})}));
    const double tap = OpenPicture(0);
    const float start = fm->EggSpine->Duration("orvel_start");
    ASSERT_GT(start, 0.0f);

    RunUntil([&] { return !fm->PartList().empty(); }, 1);
    EXPECT_NEAR(Now(), tap + 0.1, kFrame);
    ASSERT_EQ(fm->PartList().size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(PartAt(k).sprite.Name(), "orvel_fill_0_" + std::to_string(k));
        EXPECT_EQ(PartAt(k).sortingOrder, k + 2);
        EXPECT_EQ(PartAt(k).gameObject().Name(), std::to_string(k));
    }
    GameObject& parts = *fm->PartsObj;
    GameObject& sample = fm->ColorImage->gameObject();
    ExpectNear(parts.LocalPosition(), {-400, 0, 0});
    ExpectNear(parts.LocalScale(), {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(fm->ColorImage->sprite.Name(), "orvel_fill_0_color");
    EXPECT_FALSE(sample.ActiveSelf());
    EXPECT_TRUE(fm->EggSpine->gameObject().ActiveSelf());
    EXPECT_EQ(fm->EggSpine->CurrentAnimation(), "orvel_start");
    // The one queued animation is the shake, which is found running once the start has played out.
    EXPECT_EQ(fm->EggSpine->QueuedCount(), 1u);
    EXPECT_FALSE(PensHolder().ActiveSelf());

    // Into the egg: by (1, 0.7) then (6, -0.7) world units, shrinking to nothing in 1.2 s.
    Run(static_cast<float>(tap + 0.1 + start + 1.45 - Now()));
    // One world unit is 100 local units here: x goes -400 + 100 + 600 = 300, and y goes 0 + 70 -
    // 70 = 0.
    ExpectNear(parts.LocalPosition(), {300, 0, 0}, 0.01f);
    ExpectNear(parts.LocalScale(), {0, 0, 0});
    EXPECT_EQ(fm->EggSpine->CurrentAnimation(), "orvel_shake");

    // The sample comes out 4.2 s later and flies by (-8, 1.5) to a third of its size.
    Run(static_cast<float>(tap + 0.1 + start + 4.2 + 1.45 - Now()));
    EXPECT_TRUE(sample.ActiveSelf());
    // By the same scale the flight is (-800, 150), so ending at x -600 means the sample set out
    // from 200.
    ExpectNear(sample.LocalPosition(), {-600, 150, 0}, 0.01f);
    ExpectNear(sample.LocalScale(), {0.3f, 0.3f, 0.3f});
    EXPECT_FALSE(PensHolder().ActiveSelf());

    FinishOpening();
    // The previous run stopped 5.75 seconds plus the start animation after the tap, so about 1.55
    // seconds were left.
    EXPECT_NEAR(Now(), tap + 7.3 + start, 1.5 * kFrame);
    EXPECT_FALSE(fm->EggSpine->gameObject().ActiveSelf());
    ExpectNear(parts.LocalPosition(), {0, 0, 0});
    ExpectNear(parts.LocalScale(), {1, 1, 1}, 1e-4f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pen(i).Num(), i);
    EXPECT_TRUE(FillErrors().empty()) << FillErrors().front();
}

}  // namespace
}  // namespace fill_test
