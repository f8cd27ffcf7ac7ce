// Effects and the result celebration.
#include <algorithm>
#include <cmath>

#include "core/custom_fx.h"
#include "core/game_manager.h"
#include "core_scene.h"
#include "menus/function_btn.h"
#include "platform/device/device.h"
#include "platform/anim/skeleton_animation.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

Vec3 Pos(const TraceEvent& e) { return std::get<Vec3>(*e.Find("pos")); }
std::string Name(const TraceEvent& e) { return std::get<std::string>(*e.Find("name")); }

// The fake game ends with a celebration: the manager's sequence starts after 0.5 s.
void FinishGame(CoreTest& t, std::uint32_t seed) {
    t.gm->SelectPackage(PackageType::orvel);
    t.gm->OpenGame(0);
    t.games[0]->StartSequence(t.games[0]->Co_OpenResult());
    EXPECT_TRUE(t.gm->ButtonInActive());
    EXPECT_FALSE(t.backBtn->ActiveSelf());
    EXPECT_FALSE(t.homeBtn->ActiveSelf());
    t.Seconds(0.45f);
    t.Clear();
    Random::Seed(seed);
    t.Seconds(0.1f);  // the celebration starts in here
}

TEST_F(CoreTest, CelebrationSpawnsThirtyEffectsATenthApartAtTheDrawnPlaces) {
    Build();
    FinishGame(*this, 99);
    const auto soundEvents = Events("sound");
    ASSERT_FALSE(soundEvents.empty());
    const double start = soundEvents.front().time;  // the celebration's first step
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"stop Game1BGM", "stop Game2BGM", "stop Game3BGM", "play Result1",
                                                  "play Result2", "play Result3"}));
    EXPECT_TRUE(resultAni->gameObject().ActiveSelf());
    EXPECT_EQ(resultAni->CurrentAnimation(), "animation");
    EXPECT_FALSE(resultAni->CurrentLoops());
    Seconds(3.0f);

    // The places replay the generator: x, then y, for each effect in turn.
    Random::Seed(99);
    const auto fx = Events("fx");
    ASSERT_EQ(fx.size(), 30u);
    float delay = 0;
    for (std::size_t k = 0; k < fx.size(); ++k) {
        SCOPED_TRACE(k);
        const float x = Random::Range(-5.0f, 5.0f);
        const float y = Random::Range(2.0f, 4.0f);
        EXPECT_EQ(Name(fx[k].event), "RESULT");
        EXPECT_EQ(Pos(fx[k].event), (Vec3{x, y, 0}));
        // A wait ends in the first frame at or after its time, and never in the frame it began.
        const double late = fx[k].time - (start + delay);
        EXPECT_GE(late, -1e-6);
        EXPECT_LE(late, kFrame + 1e-6);
        delay += 0.1f;
    }
    EXPECT_TRUE(gm->ButtonInActive()) << "still celebrating";
    EXPECT_GE(EffectCount(), 30u);
}

// With frames of 1/64 s the clock is exact, and the delays' float error decides the frame: the
// 11th, 16th and 21st effects come a frame after the exact 1.0, 1.5 and 2.0 s, the 26th not
// after 2.5 s, because the summed delays there are a little over and a little under.
TEST_F(CoreTest, CelebrationDelaysAreSummedInFloats) {
    Build();
    gm->OpenResult();
    const double start = scene.Clock().gameTime;
    for (int i = 0; i < 200; ++i) scene.Step(1.0f / 64);
    const auto fx = Events("fx");
    ASSERT_EQ(fx.size(), 30u);
    float delay = 0;
    for (std::size_t k = 0; k < fx.size(); ++k) {
        SCOPED_TRACE(k);
        // The first frame at or after the delay, and never the frame the wait began in.
        const double expectedFrame = std::max(1.0, std::ceil(static_cast<double>(delay) * 64));
        EXPECT_EQ((fx[k].time - start) * 64, expectedFrame);
        delay += 0.1f;
    }
    for (const std::size_t k : {10u, 15u, 20u}) EXPECT_EQ((fx[k].time - start) * 64, static_cast<double>(k) * 6.4 + 1);
    EXPECT_EQ((fx[25].time - start) * 64, 160.0);
}

TEST_F(CoreTest, CelebrationEndsByUnlockingClearingAndSteppingBackWithoutNetwork) {
    Build();
    FinishGame(*this, 5);
    Seconds(3.5f);
    EXPECT_TRUE(gm->ButtonInActive());
    EXPECT_TRUE(resultAni->gameObject().ActiveSelf());
    EXPECT_TRUE(calls.empty());
    Seconds(0.2f);  // the animation of 3.6 s is over

    EXPECT_FALSE(gm->ButtonInActive());
    EXPECT_TRUE(backBtn->ActiveSelf());
    EXPECT_FALSE(homeBtn->ActiveSelf()) << "shown, then hidden again by the game selection";
    EXPECT_EQ(EffectCount(), 0u);
    // The celebration stopped its own sequence with RemoveAllFX and still ran its last steps.
    EXPECT_FALSE(resultAni->gameObject().ActiveSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"game0.OnClickBackBtn", "game0.Close"}));
    EXPECT_EQ(gm->GameType(), GameType::NONE);
    EXPECT_FALSE(gm->YoutubePlaying());
    Seconds(3.0f);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(CoreTest, CelebrationWithNetworkHandsOverToTheClip) {
    Build();
    Device::SetNetworkReachable(true);
    FinishGame(*this, 5);
    Seconds(3.7f);
    EXPECT_FALSE(gm->ButtonInActive());
    EXPECT_TRUE(gm->YoutubePlaying());
    EXPECT_TRUE(videoContainer->ActiveSelf());
    EXPECT_EQ(buttons->gameObject().Parent(), overlay) << "the buttons sit above the video";
    EXPECT_TRUE(backBtn->ActiveSelf());
    EXPECT_TRUE(homeBtn->ActiveSelf());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(gm->GameType(), GameType::JIGSAW_PUZZLE);
}

// At half speed every wait of the celebration is counted in game time: the effects come a tenth
// of a game second (two tenths of a real one) apart, the character's animation keeps step with
// the game clock, the lock holds for the animation's 3.6 game seconds (7.2 real ones), and a
// self-removing effect lasts its time in game seconds.
TEST_F(CoreTest, AtHalfSpeedTheCelebrationWaitsInGameTime) {
    Build();
    scene.Clock().timeScale = 0.5f;
    gm->SelectPackage(PackageType::orvel);
    gm->OpenGame(0);
    gm->FunctionBtnActive(false);
    gm->SetButtonInActive(true);
    gm->OpenResult();
    gm->PlayFX(FXName::WATER_RED, {0, 0, 0}, 0);  // removes itself after 0.5 s
    Clear();
    const double start = scene.Clock().gameTime, realStart = scene.Clock().realTime;
    int realFrames = 0;
    while (gm->ButtonInActive() && realFrames < 1000) {
        Frame();
        ++realFrames;
        if (realFrames == 120) {
            EXPECT_NEAR(resultAni->CurrentTime(), 1.0, 2 * kFrame) << "two real seconds are one of the animation's";
        }
    }
    EXPECT_NEAR(scene.Clock().realTime - realStart, 7.2, 2 * kFrame);
    EXPECT_NEAR(scene.Clock().gameTime - start, 3.6, kFrame);
    const auto fx = Events("fx");
    ASSERT_EQ(fx.size(), 31u) << "the splash and the thirty";
    for (std::size_t k = 1; k < fx.size(); ++k) {
        EXPECT_NEAR(fx[k].time - start, 0.1 * static_cast<double>(k - 1), kFrame) << k;
    }
    const auto destroyed = Events("destroy");
    ASSERT_FALSE(destroyed.empty());
    EXPECT_NEAR(destroyed.front().time - start, 0.5, 2 * kFrame) << "the splash's own time, in game seconds";
    EXPECT_FALSE(resultAni->gameObject().ActiveSelf());
}

TEST_F(CoreTest, ShortCelebrationAnimationCutsTheEffectsShort) {
    Build("CelebShort");  // 1.55 s: the effects due at 0.0 .. 1.5 s appear
    FinishGame(*this, 5);
    Seconds(5.0f);
    EXPECT_EQ(Events("fx").size(), 16u);
    EXPECT_EQ(EffectCount(), 0u);
    EXPECT_FALSE(gm->ButtonInActive());
}

TEST_F(CoreTest, RemoveAllFXOneSecondInLeavesNoEffectNowOrLater) {
    Build();
    FinishGame(*this, 5);
    Seconds(1.0f);
    ASSERT_GT(EffectCount(), 5u);
    const std::size_t spawned = Events("fx").size();
    gm->RemoveAllFX();
    Frame();
    EXPECT_EQ(EffectCount(), 0u);
    Seconds(5.0f);
    EXPECT_EQ(Events("fx").size(), spawned);
    EXPECT_EQ(EffectCount(), 0u);
    // The celebration itself was one of the stopped sequences; it leaves the game usable.
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(gm->ButtonInActive());
    EXPECT_TRUE(backBtn->ActiveSelf());
    EXPECT_TRUE(homeBtn->ActiveSelf());
    EXPECT_FALSE(resultAni->gameObject().ActiveSelf());
    // Back works again.
    gm->ClickBackButton();
    EXPECT_EQ(calls, (std::vector<std::string>{"game0.OnClickBackBtn", "game0.Close"}));
}

TEST_F(CoreTest, OpenResultRunsTheCelebrationOnTheManager) {
    Build();
    gm->OpenResult();
    Seconds(3.7f);
    EXPECT_EQ(Events("fx").size(), 30u);
    EXPECT_FALSE(resultAni->gameObject().ActiveSelf());
    // No game is open: the step back is logged instead of reaching past the games.
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(CoreTest, EffectAppearsAfterItsDelayAtItsWorldPlaceUnderTheEffectParent) {
    Build();
    const Vec3 pos{2.5f, -1.0f, 0};
    gm->PlayFX(FXName::RESULT, pos, 0.5f);
    Seconds(0.45f);
    EXPECT_EQ(EffectCount(), 0u);
    Seconds(0.1f);
    ASSERT_EQ(EffectCount(), 1u);
    const GameObject& copy = *fxParent->Child(0);
    EXPECT_LT(Vec3::Distance(copy.Position(), pos), 1e-5f);
    const auto fx = Events("fx");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_EQ(Name(fx[0].event), "RESULT");
    EXPECT_EQ(Pos(fx[0].event), pos);
    Seconds(5.0f);
    EXPECT_EQ(EffectCount(), 1u) << "without CustomFX an effect stays until cleared";
}

// The copy keeps the template's placement in the world under a turned and scaled effect parent:
// its size and turn on screen are the template's, only its position is set.
TEST_F(CoreTest, EffectCopyKeepsItsWorldTurnAndSizeUnderTheEffectParent) {
    Build();
    fxParent->SetLocalEuler({0, 0, 90});
    GameObject& tmpl = *gm->FXList[static_cast<std::size_t>(FXName::RESULT)];
    tmpl.SetLocalEuler({0, 0, 30});  // its scale is 3
    const Vec3 pos{-2.0f, 3.0f, 0};
    gm->PlayFX(FXName::RESULT, pos, 0);
    Frame();
    ASSERT_EQ(EffectCount(), 1u);
    const GameObject& copy = *fxParent->Child(0);
    EXPECT_EQ(copy.Parent(), fxParent);
    EXPECT_LT(Vec3::Distance(copy.Position(), pos), 1e-4f);
    EXPECT_NEAR(copy.LossyScale().x, 3.0f, 1e-4f);
    EXPECT_NEAR(copy.LossyScale().y, 3.0f, 1e-4f);
    EXPECT_NEAR(copy.WorldRotationZ(), 30.0f, 1e-3f);
    EXPECT_NEAR(copy.LocalScale().x, 1.5f, 1e-4f) << "the parent's scale 2 is taken out";
    EXPECT_NEAR(copy.LocalEuler().z, -60.0f, 1e-3f) << "and its turn";
}

TEST_F(CoreTest, CustomFXResetsTheScaleAndRemovesItsCopyAfterItsTime) {
    Build();
    gm->PlayFX(FXName::WATER_BLUE, {0, 0, 0}, 0);
    Frame();
    Frame();  // the copy's Start
    ASSERT_EQ(EffectCount(), 1u);
    EXPECT_EQ(fxParent->Child(0)->LocalScale(), (Vec3{1, 1, 1}));
    Seconds(0.4f);
    EXPECT_EQ(EffectCount(), 1u);
    Seconds(0.2f);
    EXPECT_EQ(EffectCount(), 0u);
    EXPECT_EQ(Events("destroy").size(), 1u);
}

TEST_F(CoreTest, EffectSequenceStartedByAGameOnTheManagerIsCancelledByRemoveAllFX) {
    Build();
    gm->StartSequence(gm->Co_PlayFX(FXName::WATER_GREEN, {0, 0, 0}, 0.3f));
    gm->RemoveAllFX();
    Seconds(1.0f);
    EXPECT_TRUE(Events("fx").empty());
}

TEST_F(CoreTest, EffectWithoutATemplateIsLoggedAndSpawnsNothing) {
    Build();
    gm->PlayFX(static_cast<FXName>(8), {0, 0, 0}, 0);
    gm->FXList[static_cast<std::size_t>(FXName::WATER_RED)] = nullptr;
    gm->PlayFX(FXName::WATER_RED, {0, 0, 0}, 0);
    Frame();
    EXPECT_EQ(EffectCount(), 0u);
    EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
