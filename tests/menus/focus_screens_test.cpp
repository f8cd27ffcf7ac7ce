// The keys' focus on the game's own screens: whatever keys are pressed, it never lands on what a
// finger could not tap there: a button under the quit question or the screenshot popup, the car
// while it dives, anything while the celebration plays (the input lock holds).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "core/game_manager.h"
#include "games/draw/sample_painter_manager.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/scene/camera.h"
#include "support/game_scene.h"

namespace {
class FocusScreensTest : public GameSceneTest {
protected:
    void TearDown() override {
        Focus::Reset();
        GameSceneTest::TearDown();
    }
    GameManager& Gm() { return Comp<GameManager>("GameManager"); }
    void RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frame();
    }
    void ToLobby() {
        Run(Comp<SkeletonAnimation>("Canvas/IntroVideo").Duration("animation") + 0.1f);
        Run(3.0f);
        Tap(Obj("Canvas/Intro/StartBtn"));
        Run(1.0f);
    }
    void OpenGame(const std::string& package, int game) {
        ToLobby();
        Tap(Obj("Canvas/MainLobby/PackageSelect/PackageScroll/ScrollContent/Package_" + package));
        Run(2.5f);
        Tap(Obj("Canvas/MainLobby/GameSelect/GameBtn" + std::to_string(game)));
        Run(1.5f);
    }
    // Keys pressed for `frames` frames, none of them a tap or back; after each frame the focus is
    // nowhere or on one of `allowed`, shown and on the screen.
    void ExpectFocusOnlyOn(const std::set<std::string>& allowed, int frames, bool someFocus) {
        const Focus::Key keys[] = {Focus::Key::Next, Focus::Key::Right, Focus::Key::Down, Focus::Key::Left, Focus::Key::Up, Focus::Key::Previous};
        bool seen = false;
        for (int i = 0; i < frames; ++i) {
            Focus::FeedKey(keys[i % 6], i % 2 == 0);
            Frame();
            const GameObject* f = Focus::Focused();
            if (!f) continue;
            seen = true;
            EXPECT_TRUE(allowed.count(f->Path())) << "frame " << i << ": " << f->Path();
            EXPECT_TRUE(f->ActiveInHierarchy()) << f->Path();
        }
        if (someFocus) {
            EXPECT_TRUE(seen) << "the focus is somewhere on this screen";
        }
        for (const FocusTarget& t : Focus::Targets(scene)) EXPECT_TRUE(allowed.count(t.object->Path())) << t.object->Path();
    }
};

TEST_F(FocusScreensTest, UnderTheQuitQuestionOnlyItsTwoButtons) {
    Focus::SetMode(Focus::Mode::Keys);
    ToLobby();
    BackKey();
    ASSERT_TRUE(Obj("Canvas/PopupManager/NormalPopup").ActiveInHierarchy());
    ExpectFocusOnlyOn({"Canvas/PopupManager/NormalPopup/Panel/OkBtn", "Canvas/PopupManager/NormalPopup/Panel/CancelBtn"}, 40, true);
}

TEST_F(FocusScreensTest, NotTheDivingCarAndNothingDuringTheCelebration) {
    Focus::SetMode(Focus::Mode::Keys);
    OpenGame("orvel", 0);
    ASSERT_FALSE(Focus::Targets(scene).empty()) << "the car and the buttons before the drop";
    Drag(ScreenOf(Obj("Canvas/ChangeManager/Car")), ScreenOf(Obj("Canvas/ChangeManager/BGStrip/Garden/Pool_1")), 20);
    // The car is placed and dives: only the back and home buttons take a tap (the child may
    // still leave), neither the car nor a pool.
    ExpectFocusOnlyOn({"Canvas/FunctionBtn/BackBtn", "Canvas/FunctionBtn/HomeBtn"}, 60, true);
    // To the celebration: each piece into a pool, as it comes.
    for (int piece = 0; piece < 3; ++piece) {
        const std::string path = "Canvas/ChangeManager/BGStrip/Garden/" + std::to_string(piece);
        RunUntil([&] { return scene.Find(path) && !Gm().ButtonInActive(); }, 20);
        Run(0.6f);
        Drag(ScreenOf(Obj(path)), ScreenOf(Obj("Canvas/ChangeManager/BGStrip/Garden/Pool_" + std::to_string(piece))), 20);
    }
    RunUntil([&] { return Obj("ResultAni").ActiveInHierarchy(); }, 30);
    ASSERT_TRUE(Obj("ResultAni").ActiveInHierarchy()) << "the celebration";
    ExpectFocusOnlyOn({}, 60, false);
}

TEST_F(FocusScreensTest, UnderTheScreenshotPopupOnlyItsTwoButtons) {
    Focus::SetMode(Focus::Mode::Keys);
    OpenGame("tuvak", 2);
    Tap(Obj("Canvas/DrawManager/SelectPicture/Thumb_0"));
    Run(0.5f);
    // Any stroke is enough for the camera.
    Comp<SamplePainterManager>("Canvas/DrawManager/InGame/PainterManager").SetClearPer(0);
    Drag({700, 500}, {900, 500}, 10);
    Run(0.3f);
    Tap(Obj("Canvas/DrawManager/InGame/CameraBtn"));
    RunUntil([&] { return Obj("OverlayCanvas/ScreenShotPopup").ActiveInHierarchy(); }, 3);
    Run(0.6f);
    ASSERT_TRUE(Obj("OverlayCanvas/ScreenShotPopup").ActiveInHierarchy());
    ExpectFocusOnlyOn({"OverlayCanvas/ScreenShotPopup/OkBtn", "OverlayCanvas/ScreenShotPopup/CancelBtn"}, 40, true);
}
}  // namespace
