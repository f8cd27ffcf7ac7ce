// The screens from start-up to the lobby as the menus drive them: the opening clip, the notice,
// the title, the package list, the game selection, and the quit question over the first four.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/game_manager.h"
#include "support/game_scene.h"
#include "localisation/localized_text.h"
#include "menus/main_lobby.h"
#include "menus/popup_manager.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/graphics/label.h"
#include "platform/input/input.h"
#include "platform/input/scroll_list.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/tween/tween.h"

namespace {
const std::string kLobby = "Canvas/MainLobby";
const std::string kScroll = kLobby + "/PackageSelect/PackageScroll";
const std::string kContent = kScroll + "/ScrollContent";
const std::string kPopup = "Canvas/PopupManager/NormalPopup";

std::string Card(const std::string& package) { return kContent + "/Package_" + package; }

class MenuFlowTest : public GameSceneTest {
protected:
    GameManager& Gm() { return Comp<GameManager>("GameManager"); }
    bool Shown(const std::string& path) { return Obj(path).ActiveInHierarchy(); }
    std::string Bg() {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->ev == "bg") return StringMember(*it, "path");
        return {};
    }

    // Start-up to the title screen: the clip's own length, then the notice's 3 seconds.
    void ToTitle() {
        Run(Comp<SkeletonAnimation>("Canvas/IntroVideo").Duration("animation") + 0.1f);
        Run(3.0f);
    }
    void ToPackages() {
        ToTitle();
        Tap(Obj("Canvas/Intro/StartBtn"));
    }

    // The back key opens the quit question with "game_quit"; cancel closes it and leaves
    // every listed object's shown flag as it was, and nothing but the question and the button
    // sound happens in between.
    void ExpectQuitQuestionThenCancel(const std::vector<std::string>& unchanged) {
        std::vector<bool> before;
        for (const auto& p : unchanged) before.push_back(Obj(p).ActiveSelf());
        const auto package = Gm().PackageType();
        const auto game = Gm().GameType();
        const bool lock = Gm().ButtonInActive();
        const std::size_t mark = Mark();
        BackKey();
        ASSERT_TRUE(Shown(kPopup));
        EXPECT_EQ(Comp<LocalizedText>(kPopup + "/Panel/Msg").key, "game_quit");
        EXPECT_EQ(Comp<Label>(kPopup + "/Panel/Msg").text, "Do you want to stop\nplaying Wobblebus?");
        Tap(Obj(kPopup + "/Panel/CancelBtn"));
        EXPECT_FALSE(Shown(kPopup));
        EXPECT_FALSE(Device::QuitRequested());
        EXPECT_EQ(Gm().PackageType(), package);
        EXPECT_EQ(Gm().GameType(), game);
        EXPECT_EQ(Gm().ButtonInActive(), lock);
        for (std::size_t i = 0; i < unchanged.size(); ++i)
            EXPECT_EQ(Obj(unchanged[i]).ActiveSelf(), before[i]) << unchanged[i];
        for (const TraceEvent& e : Since(mark)) {
            const std::string path = StringMember(e, "path");
            const bool allowed =
                ((e.ev == "show" || e.ev == "hide") && (path == kPopup || path.starts_with("SoundManager/"))) ||
                (e.ev == "anim" && path == kPopup + "/Panel/SDSpineNormal") ||
                (e.ev == "sound" && (StringMember(e, "op") == "stoptype" || StringMember(e, "id") == "Button"));
            EXPECT_TRUE(allowed) << "the question changed more: " << e.ev << " " << path << " " << StringMember(e, "id");
        }
    }
};

TEST_F(MenuFlowTest, OpeningNoticeAndTitleFollowInTime) {
    Frame();
    EXPECT_TRUE(Shown("Canvas/IntroVideo"));
    EXPECT_FALSE(Shown("Canvas/Intro"));
    ExpectQuitQuestionThenCancel({"Canvas/IntroVideo", "Canvas/Intro"});

    // The clip ends: the notice screen with its text, the clip object gone.
    const float clip = Comp<SkeletonAnimation>("Canvas/IntroVideo").Duration("animation");
    ASSERT_GT(clip, 0.5f);
    for (int i = 0; i < 600 && !Obj("Canvas/CopyRight").ActiveSelf(); ++i) Frame();
    const double noticeAt = scene.Clock().gameTime;
    EXPECT_NEAR(noticeAt, clip, 0.1);
    Frame();
    EXPECT_EQ(scene.Find("Canvas/IntroVideo"), nullptr);
    EXPECT_EQ(Bg(), "BG/Copyright");
    EXPECT_FALSE(Shown("Canvas/Intro"));
    ExpectQuitQuestionThenCancel({"Canvas/CopyRight", "Canvas/Intro"});

    // Asked again and left open: the title still opens behind the question three seconds after
    // the notice did.
    BackKey();
    Run(static_cast<float>(noticeAt + 2.95 - scene.Clock().gameTime));
    EXPECT_FALSE(Shown("Canvas/Intro"));
    const std::size_t mark = Mark();
    Run(0.1f);
    ASSERT_TRUE(Shown("Canvas/Intro"));
    EXPECT_TRUE(Shown(kPopup));
    EXPECT_FALSE(Shown("Canvas/CopyRight"));
    EXPECT_EQ(Bg(), "BG/Intro");
    EXPECT_TRUE(HasSound(mark, "bgm", "MainBGM"));
}

TEST_F(MenuFlowTest, TitleSlidesInAndStartPulsesUntilPressed) {
    ToTitle();
    GameObject& title = Obj("Canvas/Intro/Title");
    GameObject& start = Obj("Canvas/Intro/StartBtn");
    const float titleX = title.LocalPosition().x, startX = start.LocalPosition().x;
    Run(1.0f);
    EXPECT_NEAR(title.LocalPosition().y, 50.0f, 0.5f);
    EXPECT_NEAR(start.LocalPosition().y, -250.0f, 0.5f);
    EXPECT_FLOAT_EQ(title.LocalPosition().x, titleX);
    EXPECT_FLOAT_EQ(start.LocalPosition().x, startX);

    // The pulse: between 1 and 1.1, once a second, still going after the slide.
    float lo = 10, hi = 0;
    for (int i = 0; i < 90; ++i) {
        Frame();
        lo = std::min(lo, start.LocalScale().x);
        hi = std::max(hi, start.LocalScale().x);
    }
    EXPECT_NEAR(hi, 1.1f, 0.01f);
    EXPECT_NEAR(lo, 1.0f, 0.02f);
    EXPECT_TRUE(Tween::IsTweening(start));
}

TEST_F(MenuFlowTest, BackOnTheTitleAsksWhileTheTitleCarriesOn) {
    ToTitle();
    Run(0.3f);
    ExpectQuitQuestionThenCancel({"Canvas/Intro", "Canvas/Intro/Title", "Canvas/Intro/StartBtn"});
    Run(0.7f);
    EXPECT_NEAR(Obj("Canvas/Intro/Title").LocalPosition().y, 50.0f, 0.5f);
    EXPECT_NEAR(Obj("Canvas/Intro/StartBtn").LocalPosition().y, -250.0f, 0.5f);
    EXPECT_TRUE(Tween::IsTweening(Obj("Canvas/Intro/StartBtn")));

    BackKey();
    Tap(Obj(kPopup + "/Panel/OkBtn"));
    EXPECT_TRUE(Device::QuitRequested());
}

TEST_F(MenuFlowTest, StartBeforeTheSlideEndsOpensThePackages) {
    ToTitle();
    Run(0.2f);
    const std::size_t mark = Mark();
    Tap(Obj("Canvas/Intro/StartBtn"));
    EXPECT_FALSE(Shown("Canvas/Intro"));
    EXPECT_TRUE(Shown(kLobby + "/PackageSelect"));
    EXPECT_FALSE(Shown(kLobby + "/GameSelect"));
    EXPECT_TRUE(Shown("Canvas/FunctionBtn/BackBtn"));
    EXPECT_FALSE(Shown("Canvas/FunctionBtn/HomeBtn"));
    EXPECT_EQ(Bg(), "BG/MainLobby");
    EXPECT_TRUE(HasSound(mark, "play", "Button"));
    EXPECT_TRUE(Comp<ScrollList>(kScroll).scrollEnabled);
    for (SkeletonAnimation* spine : Comp<MainLobby>(kLobby).PackageSpine) {
        EXPECT_EQ(spine->CurrentAnimation(), "standing");
        EXPECT_TRUE(spine->CurrentLoops());
    }
    ExpectQuitQuestionThenCancel({kLobby, kLobby + "/PackageSelect", kLobby + "/GameSelect"});
}

TEST_F(MenuFlowTest, PackageTapLocksInputUntilTheGameSelectionOpens) {
    ToPackages();
    MainLobby& lobby = Comp<MainLobby>(kLobby);
    GameObject& content = Obj(kContent);

    // fennik's card lies beyond the right edge until the list is dragged.
    Drag({1500, 540}, {300, 540}, 20);
    Run(1.0f);
    EXPECT_LT(content.LocalPosition().x, -300.0f);
    ASSERT_LT(std::abs(ScreenOf(Obj(Card("fennik"))).x - 960.0f), 960.0f - 210.0f) << "fennik's card is not fully on screen";

    const std::size_t mark = Mark();
    Tap(Obj(Card("fennik")));
    EXPECT_EQ(Gm().PackageType(), PackageType::fennik);
    EXPECT_TRUE(Gm().ButtonInActive());
    EXPECT_EQ(lobby.PackageSpine[4]->CurrentAnimation(), "select");
    EXPECT_FALSE(lobby.PackageSpine[4]->CurrentLoops());
    EXPECT_FALSE(Comp<ScrollList>(kScroll).scrollEnabled);
    EXPECT_TRUE(HasSound(mark, "play", "fennik_Select"));
    bool fx = false;
    for (const TraceEvent& e : Since(mark))
        if (e.ev == "fx" && StringMember(e, "name") == "PACKAGE_SELECT") {
            const Vec3 pos = std::get<Vec3>(*e.Find("pos"));
            const Vec3 card = Obj(Card("fennik")).Position();
            EXPECT_NEAR(pos.x, card.x, 1e-4f);
            EXPECT_NEAR(pos.y, card.y, 1e-4f);
            fx = true;
        }
    EXPECT_TRUE(fx);

    // Locked: the back key and the back button do nothing at all (the button's press feedback
    // still plays), another package is not taken, dragging is off.
    const std::size_t locked = Mark();
    const Vec3 listAt = content.LocalPosition();
    BackKey();
    GameObject& backBtn = Obj("Canvas/FunctionBtn/BackBtn");
    Tap(backBtn);
    EXPECT_GT(backBtn.LocalScale().x, 1.01f);
    Tap(Obj(Card("sabrel")));
    Drag({900, 540}, {1500, 540}, 10);
    EXPECT_FALSE(Shown(kPopup));
    EXPECT_FALSE(HasSound(locked, "play", "Button"));
    EXPECT_FALSE(HasSound(locked, "play", "sabrel_Select"));
    EXPECT_EQ(Gm().PackageType(), PackageType::fennik);
    EXPECT_EQ(lobby.PackageSpine[3]->CurrentAnimation(), "standing");
    EXPECT_EQ(content.LocalPosition(), listAt);

    // The select animation is over: the game selection of fennik.
    Run(lobby.PackageSpine[4]->Duration("select"));
    ASSERT_TRUE(Shown(kLobby + "/GameSelect"));
    EXPECT_FALSE(Shown(kLobby + "/PackageSelect"));
    EXPECT_FALSE(Gm().ButtonInActive());
    EXPECT_FALSE(Comp<ScrollList>(kScroll).scrollEnabled);
    EXPECT_EQ(Bg(), "BG/fennikBG");
    EXPECT_EQ(Comp<Image>(kLobby + "/GameSelect/TitleImage").sprite.Name(), "fennik_title");
    EXPECT_TRUE(HasSound(mark, "bgm", "SelectBGM"));
    SkeletonAnimation& sd = *lobby.SDSpine;
    EXPECT_EQ(sd.CurrentAnimation(), "fennik_start");
    EXPECT_FALSE(sd.CurrentLoops());
    Run(sd.Duration("fennik_start") + 0.05f);
    EXPECT_EQ(sd.CurrentAnimation(), "fennik_standing");
    EXPECT_TRUE(sd.CurrentLoops());
}

TEST_F(MenuFlowTest, BackFromTheGameSelectionReturnsToTheListStart) {
    ToPackages();
    Drag({1500, 540}, {300, 540}, 20);
    Run(1.0f);
    Tap(Obj(Card("fennik")));
    Run(2.0f);
    ASSERT_TRUE(Shown(kLobby + "/GameSelect"));

    const std::size_t mark = Mark();
    BackKey();
    EXPECT_FALSE(Shown(kPopup));
    EXPECT_TRUE(Shown(kLobby + "/PackageSelect"));
    EXPECT_FALSE(Shown(kLobby + "/GameSelect"));
    EXPECT_EQ(Gm().PackageType(), PackageType::NONE);
    EXPECT_EQ(Obj(kContent).LocalPosition(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(Comp<ScrollList>(kScroll).scrollEnabled);
    // It stays at its start, and dragging moves it again.
    Run(0.5f);
    EXPECT_EQ(Obj(kContent).LocalPosition(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(HasSound(mark, "stop", "SelectBGM"));
    EXPECT_TRUE(HasSound(mark, "bgm", "MainBGM"));
    for (SkeletonAnimation* spine : Comp<MainLobby>(kLobby).PackageSpine) {
        EXPECT_EQ(spine->CurrentAnimation(), "standing");
        EXPECT_TRUE(spine->CurrentLoops());
    }

    Drag({1500, 540}, {1000, 540}, 10);
    EXPECT_LT(Obj(kContent).LocalPosition().x, -100.0f);

    // Back once more: the quit question; OK quits and the question stays up.
    BackKey();
    ASSERT_TRUE(Shown(kPopup));
    Tap(Obj(kPopup + "/Panel/OkBtn"));
    EXPECT_TRUE(Device::QuitRequested());
    EXPECT_TRUE(Shown(kPopup));
}

TEST_F(MenuFlowTest, GameButtonOpensItsGame) {
    ToPackages();
    Tap(Obj(Card("tuvak")));
    Run(2.0f);
    const std::size_t mark = Mark();
    Tap(Obj(kLobby + "/GameSelect/GameBtn0"));
    EXPECT_FALSE(Shown(kLobby));
    EXPECT_EQ(Gm().GameType(), GameType::JIGSAW_PUZZLE);
    EXPECT_TRUE(Shown("Canvas/FunctionBtn/HomeBtn"));
    EXPECT_TRUE(HasSound(mark, "play", "Button"));
}
// Before the colouring and drawing games are in the scene, their buttons must not leave the
// child on a bare background.
TEST_F(MenuFlowTest, GameButtonOfAGameNotInTheSceneKeepsTheSelection) {
    ToPackages();
    Tap(Obj(Card("orvel")));
    Run(2.0f);
    ASSERT_TRUE(Shown(kLobby + "/GameSelect"));
    Gm().Gamebases[1] = nullptr;
    errors.clear();
    const std::size_t mark = Mark();
    Tap(Obj(kLobby + "/GameSelect/GameBtn1"));
    EXPECT_TRUE(Shown(kLobby + "/GameSelect"));
    EXPECT_EQ(Gm().GameType(), GameType::NONE);
    EXPECT_EQ(Gm().PackageType(), PackageType::orvel);
    EXPECT_FALSE(Shown("Canvas/FunctionBtn/HomeBtn"));
    EXPECT_EQ(errors, (std::vector<std::string>{"MainLobby: no game 1 to open"}));
    for (const TraceEvent& e : Since(mark)) EXPECT_NE(e.ev, "bg");

    Tap(Obj(kLobby + "/GameSelect/GameBtn0"));
    EXPECT_FALSE(Shown(kLobby));
    EXPECT_EQ(Gm().GameType(), GameType::JIGSAW_PUZZLE);
}

TEST_F(MenuFlowTest, AfterTheButtonsVisitedTheOverlayAnOpenQuestionStillCoversThem) {
    ToPackages();
    // What a reward clip does to the pair, and what leaving it does.
    Gm().FunctionBtnChangeCanvas(false);
    Gm().FunctionBtnChangeCanvas(true);
    const std::string back = "Canvas/FunctionBtn/BackBtn";
    ASSERT_TRUE(Shown(back));
    EXPECT_LT(Obj("Canvas/FunctionBtn").SiblingIndex(), Obj("Canvas/PopupManager").SiblingIndex())
        << "back in its place below the popups";
    BackKey();
    ASSERT_TRUE(Shown(kPopup));
    const std::size_t mark = Mark();
    Tap(Obj(back));
    EXPECT_FALSE(HasSound(mark, "play", "Button")) << "the back button took a tap through the open question";
    EXPECT_TRUE(Shown(kPopup));
}

TEST_F(MenuFlowTest, AStartPressThatSlidesOffGivesThePulseBack) {
    ToTitle();
    Run(1.2f);
    GameObject& start = Obj("Canvas/Intro/StartBtn");
    const Vec2 at = ScreenOf(start);
    Drag(at, at + Vec2{0, 400}, 10);  // pressed, then the finger slides off and lets go
    EXPECT_TRUE(Shown("Canvas/Intro")) << "a press released off the button does not start";
    Run(0.5f);  // the press feedback is over
    float lo = 10, hi = 0;
    for (int i = 0; i < 90; ++i) {
        Frame();
        lo = std::min(lo, start.LocalScale().x);
        hi = std::max(hi, start.LocalScale().x);
    }
    EXPECT_NEAR(hi, 1.1f, 0.01f) << "pulsing again";
    EXPECT_NEAR(lo, 1.0f, 0.02f);
}

TEST_F(MenuFlowTest, FeedbackOfAButtonWhoseScreenHidesEndsAtRestAndNeverReplays) {
    ToPackages();
    Tap(Obj(Card("tuvak")));
    Run(2.0f);
    GameObject& button = Obj(kLobby + "/GameSelect/GameBtn0");
    Tap(button);  // the game opens in the same frame: the lobby hides under the feedback
    ASSERT_FALSE(Shown(kLobby));
    EXPECT_EQ(button.LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_FALSE(Tween::IsTweening(button));
    Run(1.0f);
    Gm().ClickBackButton();  // back to the game selection
    ASSERT_TRUE(button.ActiveInHierarchy());
    for (int i = 0; i < 30; ++i) {
        Frame();
        EXPECT_EQ(button.LocalScale(), (Vec3{1, 1, 1})) << "the old feedback replays, frame " << i;
    }
}
// A four-year-old's tap wobbles: 14 pixels of a 1080-pixel screen still pick the bus. The mouse
// wheel rolls the row of buses.
TEST_F(MenuFlowTest, AWobblyTapPicksTheBusAndTheWheelRollsTheRow) {
    ToPackages();
    Run(1.5f);
    const Vec2 at = ScreenOf(Obj(Card("orvel")));
    Drag(at, at + Vec2{14, 0}, 3);
    Run(0.1f);
    EXPECT_EQ(Gm().PackageType(), PackageType::orvel) << "the tap picked nothing";
    Run(2.0f);
    Gm().ClickBackButton();
    Run(1.0f);
    ASSERT_TRUE(Shown(kScroll));

    auto& list = Comp<ScrollList>(kScroll);
    const float before = list.NormalizedPosition();
    Input::FeedPointer(ScreenOf(Obj(Card("quindo"))), false);
    Input::FeedWheel(1);
    Frame();
    EXPECT_GT(list.NormalizedPosition(), before + 0.05f);
    Input::FeedWheel(-1);
    Frame();
    EXPECT_NEAR(list.NormalizedPosition(), before, 1e-4f);
}
}  // namespace
