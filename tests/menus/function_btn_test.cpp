/*
 * Checks two menu components on small scenes built in code: a pair of buttons that moves between
 * two canvases and two layouts, and the growing and shrinking of a pressed button. The pair is
 * called directly, and a log sink gathers error lines so that a test can count them. The press
 * tests feed pointer states on the button's screen position and advance frame by frame, so the
 * press, the scale tweens and the click binding run together. Log, Input and the main camera are
 * shared beyond one test, which is why the fixtures set or reset them.
 */
#include "menus/function_btn.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "menus/button_scale.h"
#include "menus/register_menus.h"
#include "platform/input/button.h"
#include "platform/scene/camera.h"
#include "platform/graphics/image.h"
#include "platform/input/input.h"
#include "platform/base/log.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween.h"
#include "platform/input/ui_hit.h"

namespace {
// Two canvases of different scales and the button pair on the main one, as the game has them.
class FunctionBtnTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The sink captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed. Only error lines are kept; other log lines are dropped.
        Log::SetSink([this](bool isError, std::string_view text) {
            if (isError) errors.emplace_back(text);
        });
        canvas = &scene.CreateRoot("Canvas");
        // The two canvas scales differ so that a wrong parent shows in world positions: local x
        // -800 is world -8 here but -16 on the overlay.
        canvas->SetLocalScale({0.01f, 0.01f, 1});
        overlay = &scene.CreateRoot("OverlayCanvas");
        overlay->SetLocalScale({0.02f, 0.02f, 1});
        pairObj = &canvas->CreateChild("FunctionBtn");
        pair = &pairObj->AddComponent<FunctionBtn>();
        pair->CanvasMain = canvas;
        pair->CanvasOverLay = overlay;
        pair->BackBtnObj = &pairObj->CreateChild("BackBtn");
        pair->HomeBtnObj = &pairObj->CreateChild("HomeBtn");
    }
    void TearDown() override {
        Log::SetSink({});
        Log::SetEcho(true);
    }

    Scene scene;
    GameObject* canvas = nullptr;
    GameObject* overlay = nullptr;
    GameObject* pairObj = nullptr;
    FunctionBtn* pair = nullptr;
    std::vector<std::string> errors;
};

TEST_F(FunctionBtnTest, ChangeCanvasMovesThePairToTheOriginAtUnitScale) {
    // Displaced and scaled beforehand, as a reparenting that kept the world placement would leave it.
    pairObj->SetLocalPosition({35, -20, 0});
    pairObj->SetLocalScale({0.5f, 0.5f, 0.5f});

    pair->ChangeCanvas(false);
    EXPECT_EQ(pairObj->Parent(), overlay);
    EXPECT_EQ(pairObj->LocalPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(pairObj->LocalScale(), (Vec3{1, 1, 1}));
    // On the overlay the back button lies where the overlay's own units put it.
    pair->ChangePos(true);
    EXPECT_NEAR(pair->BackBtnObj->Position().x, -800 * 0.02f, 1e-4f);

    pair->ChangeCanvas(true);
    EXPECT_EQ(pairObj->Parent(), canvas);
    EXPECT_EQ(pairObj->LocalPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(pairObj->LocalScale(), (Vec3{1, 1, 1}));
    // No ChangePos ran since the move back, so the local place (-800, 400) must have survived it;
    // at scale 0.01 that is world (-8, 4).
    EXPECT_NEAR(pair->BackBtnObj->Position().x, -8.0f, 1e-4f);
    EXPECT_NEAR(pair->BackBtnObj->Position().y, 4.0f, 1e-4f);
    EXPECT_EQ(overlay->ChildCount(), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FunctionBtnTest, ChangePosPutsThePairInEitherLayout) {
    struct Case {
        bool oriPos;
        Vec3 back, home;
    };
    // The first layout comes again at the end, which shows that positions are set outright and do
    // not add up from call to call.
    const Case cases[] = {
        {false, {-816, -376, 0}, {-586, -376, 0}},
        {true, {-800, 400, 0}, {-630, 400, 0}},
        {false, {-816, -376, 0}, {-586, -376, 0}},
    };
    for (const Case& c : cases) {
        pair->ChangePos(c.oriPos);
        EXPECT_EQ(pair->BackBtnObj->LocalPosition(), c.back) << "oriPos " << c.oriPos;
        EXPECT_EQ(pair->HomeBtnObj->LocalPosition(), c.home) << "oriPos " << c.oriPos;
    }
}

// The two buttons get opposite states in both rounds, so a call that reached the wrong button, or
// both, would fail.
TEST_F(FunctionBtnTest, ShowsAndHidesEachButtonOnItsOwn) {
    pair->ActiveBackBtn(false);
    pair->ActiveHomeBtn(true);
    EXPECT_FALSE(pair->BackBtnObj->ActiveSelf());
    EXPECT_TRUE(pair->HomeBtnObj->ActiveSelf());
    pair->ActiveBackBtn(true);
    pair->ActiveHomeBtn(false);
    EXPECT_TRUE(pair->BackBtnObj->ActiveSelf());
    EXPECT_FALSE(pair->HomeBtnObj->ActiveSelf());
}

TEST_F(FunctionBtnTest, MissingSceneDataIsLoggedAndChangesNothing) {
    pair->CanvasOverLay = nullptr;
    pair->HomeBtnObj = nullptr;
    pair->ChangeCanvas(false);
    pair->ChangePos(false);
    pair->ActiveHomeBtn(true);
    EXPECT_EQ(pairObj->Parent(), canvas);
    // The back button is still there, so ChangePos moves it although its partner is missing; only
    // the missing half is skipped.
    EXPECT_EQ(pair->BackBtnObj->LocalPosition(), (Vec3{-816, -376, 0}));
    // One error for each of the three calls: the missing overlay, the home button's position and
    // the home button's shown flag.
    EXPECT_EQ(errors.size(), 3u);
}

// Press feedback on a real button: the press grows it, the release still fires its binding.
class ButtonScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterMenusComponents();  // the binding reaches FunctionBtn by its operation name
        Camera::Main().SetScreenSize(1920, 1080);
        Input::Reset();
        GameObject& canvas = scene.CreateRoot("Canvas");
        canvas.SetLocalScale({0.01f, 0.01f, 1});
        button = &canvas.CreateChild("Button");
        button->rect = UIRect{{300, 150}, {0.5f, 0.5f}};
        button->AddComponent<Image>();
        GameObject& target = scene.CreateRoot("Target");
        pair = &target.AddComponent<FunctionBtn>();
        pair->HomeBtnObj = &target.CreateChild("Home");
        // Hidden at first, so finding it active later proves that the click ran the binding with
        // its argument true.
        pair->HomeBtnObj->SetActive(false);
        Button& b = button->AddComponent<Button>();
        b.onClick = Binding{&target, "FunctionBtn.ActiveHomeBtn", BindArg{true}};
        feedback = &button->AddComponent<ButtonScale>();
    }
    void TearDown() override { Input::Reset(); }
    // Input goes first, so a press fed before the call is handled before this frame's 1/60 s of
    // tween time passes.
    void Frame() {
        Input::Dispatch(scene);
        scene.Step(1.0f / 60);
    }

    Scene scene;
    GameObject* button = nullptr;
    FunctionBtn* pair = nullptr;
    ButtonScale* feedback = nullptr;
};

TEST_F(ButtonScaleTest, PressGrowsThenSettlesWithOvershootAndTheClickStillFires) {
    const Vec2 at = Camera::Main().WorldToScreen(RectWorldCentre(*button));
    Input::FeedPointer(at, true);
    Frame();
    Input::FeedPointer(at, false);
    Frame();
    EXPECT_TRUE(pair->HomeBtnObj->ActiveSelf());

    // 0.2 s of growth, then 0.2 s back with easeOutBack, which dips below the rest size.
    float peak = 0, lowAfterPeak = 10;
    // 40 frames are about 0.67 s, enough for the 0.4 s of feedback to finish inside the loop.
    for (int f = 0; f < 40; ++f) {
        Frame();
        const float s = button->LocalScale().x;
        // The low mark restarts with each new peak, so small scales from the growth do not count.
        // For scales 1.0, 1.2, 0.98, 1.0 it ends at 0.98.
        if (s > peak) peak = s, lowAfterPeak = s;
        lowAfterPeak = std::min(lowAfterPeak, s);
    }
    EXPECT_NEAR(peak, 1.2f, 0.01f);
    EXPECT_LT(lowAfterPeak, 0.995f);
    EXPECT_NEAR(button->LocalScale().x, 1.0f, 1e-4f);
    EXPECT_FALSE(Tween::IsTweening(*button));
}

// A pulsing button pressed: a click leaves it at rest (its screen moves on), a press that
// slides off gives the pulse back once the feedback is over, a second press included.
TEST_F(ButtonScaleTest, APressThatDoesNotClickGivesBackThePulseItInterrupted) {
    struct Case {
        const char* name;
        int presses;
        bool slideOff;
        bool pulsesAfter;
    } cases[] = {
        {"click", 1, false, false},
        {"slide off", 1, true, true},
        {"two presses, the second slides off", 2, true, true},
    };
    const Vec2 at = Camera::Main().WorldToScreen(RectWorldCentre(*button));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the previous case's pulse and scale, so each case starts its own pulse from 1.
        Tween::Stop(*button);
        button->SetLocalScale({1, 1, 1});
        Tween::ScaleTo(*button, {1.1f, 1.1f, 1.1f}, 0.5f, {.pingPong = true, .space = Space::Local});
        // 20 frames are 0.33 s of the 0.5 s growth, so the press catches the pulse part of the way
        // up.
        for (int f = 0; f < 20; ++f) Frame();
        for (int p = 0; p < c.presses; ++p) {
            Input::FeedPointer(at, true);
            Frame();
            Frame();
            // Only the last press slides off. With two presses the first is released on the
            // button, and the second goes 400 pixels away, while the pointer is still down, before
            // it lets go.
            const Vec2 up = c.slideOff && p == c.presses - 1 ? at + Vec2{0, 400} : at;
            Input::FeedPointer(up, true);
            Frame();
            Input::FeedPointer(up, false);
            Frame();
        }
        for (int f = 0; f < 30; ++f) Frame();  // the feedback is over
        float lo = 10, hi = 0;
        // 90 frames are 1.5 s, longer than one pulse of 0.5 s up and 0.5 s down, so both ends of
        // it are seen.
        for (int f = 0; f < 90; ++f) {
            Frame();
            lo = std::min(lo, button->LocalScale().x);
            hi = std::max(hi, button->LocalScale().x);
        }
        if (c.pulsesAfter) {
            EXPECT_NEAR(hi, 1.1f, 0.01f);
            EXPECT_NEAR(lo, 1.0f, 0.02f);
        } else {
            EXPECT_FLOAT_EQ(hi, 1.0f);
            EXPECT_FLOAT_EQ(lo, 1.0f);
        }
    }
}

// A screen hidden under the feedback: the button is at rest at once and stays so when shown.
TEST_F(ButtonScaleTest, HidingEndsTheFeedbackAtRest) {
    feedback->OnClickButton();
    // 6 frames are 0.1 s, half of the growth, so the button is clearly enlarged when its screen
    // hides.
    for (int f = 0; f < 6; ++f) Frame();
    ASSERT_GT(button->LocalScale().x, 1.05f);
    // The parent is hidden, not the button itself, as when a whole screen closes; the feedback
    // must end through the hierarchy too.
    button->Parent()->SetActive(false);
    EXPECT_EQ(button->LocalScale(), (Vec3{1, 1, 1}));
    button->Parent()->SetActive(true);
    for (int f = 0; f < 30; ++f) {
        Frame();
        ASSERT_EQ(button->LocalScale(), (Vec3{1, 1, 1})) << "frame " << f;
    }
}

// Hiding long after the feedback leaves a scale the game set since alone.
TEST_F(ButtonScaleTest, HidingAfterTheFeedbackKeepsTheScaleTheGameSet) {
    feedback->OnClickButton();
    // About 0.67 s, so the 0.4 s feedback has ended and no longer owns the scale when the canvas
    // hides.
    for (int f = 0; f < 40; ++f) Frame();
    button->SetLocalScale({0.5f, 0.5f, 1});
    button->Parent()->SetActive(false);
    EXPECT_EQ(button->LocalScale(), (Vec3{0.5f, 0.5f, 1}));
}

TEST_F(ButtonScaleTest, ReachesGrownScaleAtTwoTenthsAndRestAtFourTenths) {
    feedback->OnClickButton();
    scene.StepSeconds(0.2f);
    EXPECT_NEAR(button->LocalScale().x, 1.2f, 0.005f);
    scene.StepSeconds(0.2f);
    EXPECT_NEAR(button->LocalScale().x, 1.0f, 0.005f);
}
}  // namespace
