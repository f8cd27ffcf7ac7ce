// Back and home: every branch, the input lock, and what each leaves behind.
#include <functional>

#include "core/game_manager.h"
#include "core/youtube_list.h"
#include "core_scene.h"
#include "menus/function_btn.h"
#include "menus/main_lobby.h"
#include "menus/popup_manager.h"
#include "localisation/localized_text.h"
#include "platform/device/device.h"

namespace {

// `expected` appears in `list` in this order, other items may lie between.
bool InOrder(const std::vector<std::string>& list, const std::vector<std::string>& expected) {
    // Counts how many expected items have been met so far. For the list a, x, b and the expected
    // a, b it goes to 1 at a, stays at x and reaches 2 at b. Taking the earliest match never loses
    // a later one. An empty expectation is met by any list, and an item expected twice must occur
    // twice.
    std::size_t at = 0;
    for (const auto& item : list)
        if (at < expected.size() && item == expected[at]) ++at;
    return at == expected.size();
}

// Leaves the given game open in the orvel package, the starting point for the cases that begin
// inside a game.
void InGame(CoreTest& t, int game) {
    t.gm->SelectPackage(PackageType::orvel);
    t.gm->OpenGame(game);
}

void InClip(CoreTest& t) {
    InGame(t, 0);
    // Starting the clip does not yet start its timer; the call on the next line does. Both are
    // needed to arrive at a clip that is showing with its end still pending.
    t.gm->YoutubePlay();
    t.gm->StopYoutube();  // the player reported that the excerpt began
}

// One branch of the back handling. arrange runs right after Build and brings the manager into the
// branch; check runs last, after the expectations that hold for every branch. Both receive the
// fixture as an argument because the cases are created outside any test and have no fixture of
// their own.
struct BackCase {
    const char* name;
    std::function<void(CoreTest&)> arrange;
    std::function<void(CoreTest&)> check;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failures instead of the raw bytes of the struct.
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class BackTest : public CoreTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackTest, StopsEffectSoundsHandlesTheStateAndClicks) {
    Build();
    GetParam().arrange(*this);
    // An effect on screen and one still waiting: back clears both.
    gm->PlayFX(FXName::RESULT, {0, 0, 0}, 0);
    Frame();
    gm->PlayFX(FXName::RESULT, {0, 0, 0}, 0.5f);
    // Changes the buttons' place beforehand, so that finding them under the canvas later is the
    // work of the back handling.
    buttons->ChangePos(false);
    // Forgets the sounds, calls and effects of the arrangement; the first and last sound below
    // must belong to the back press.
    Clear();

    gm->ClickBackButton();
    Frame();

    const auto sounds = Sounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "stoptype Effect");
    EXPECT_EQ(sounds.back(), "play Button");
    EXPECT_EQ(EffectCount(), 0u);
    // Twice the waiting effect's delay, so it would have appeared by now had it survived.
    Seconds(1);
    EXPECT_TRUE(Events("fx").empty()) << "the waiting effect was cancelled";
    EXPECT_EQ(buttons->gameObject().Parent(), canvas);
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Branches, BackTest,
    ::testing::Values(
        BackCase{"QuitQuestionBeforeAPackage", [](CoreTest&) {},
                 [](CoreTest& t) {
                     // Back only asks. The quit flag has to be read as false before OnClickOkBtn,
                     // which is the call that sets it.
                     EXPECT_TRUE(t.popups->NormalPopup->ActiveSelf());
                     EXPECT_EQ(t.popups->msg->key, "game_quit");
                     EXPECT_EQ(t.backBtn->LocalPosition(), FunctionBtn::LEFT_BACK_POS);
                     EXPECT_TRUE(t.calls.empty());
                     EXPECT_FALSE(Device::QuitRequested());
                     t.popups->OnClickOkBtn();
                     EXPECT_TRUE(Device::QuitRequested());
                     EXPECT_EQ(t.Events("quit").size(), 1u);
                 }},
        BackCase{"GameSelectionReturnsToThePackages", [](CoreTest& t) { t.gm->SelectPackage(PackageType::sabrel); },
                 [](CoreTest& t) {
                     EXPECT_EQ(t.gm->PackageType(), PackageType::NONE);
                     // Leaving the package stores the number 6, not the next free number 5, which
                     // is no package value.
                     EXPECT_EQ(static_cast<int>(t.gm->PackageType()), 6);
                     EXPECT_TRUE(t.lobby->PackageSelect->ActiveSelf());
                     EXPECT_FALSE(t.popups->NormalPopup->ActiveSelf());
                     EXPECT_TRUE(t.backBtn->ActiveSelf());
                     EXPECT_FALSE(t.homeBtn->ActiveSelf());
                     EXPECT_EQ(t.backBtn->LocalPosition(), FunctionBtn::LEFT_BACK_POS);
                     ASSERT_FALSE(t.Events("bg").empty());
                     // The first background set after the press is the lobby's.
                     EXPECT_EQ(std::get<std::string>(*t.Events("bg").front().event.Find("path")), "BG/MainLobby");
                     EXPECT_TRUE(t.calls.empty());
                 }},
        BackCase{"InsideAGameTheGameStepsBack", [](CoreTest& t) { InGame(t, 1); },
                 [](CoreTest& t) {
                     // The game gets the back press first and is closed after that. The package
                     // stays selected, so one press leads to the game selection and not all the
                     // way to the packages.
                     EXPECT_EQ(t.calls, (std::vector<std::string>{"game1.OnClickBackBtn", "game1.Close"}));
                     EXPECT_EQ(t.gm->PackageType(), PackageType::orvel);
                     EXPECT_EQ(t.gm->GameType(), GameType::NONE);
                     EXPECT_FALSE(t.popups->NormalPopup->ActiveSelf());
                 }},
        BackCase{"DuringTheClipTheClipEndsAndItsTimerWithIt", InClip,
                 [](CoreTest& t) {
                     EXPECT_FALSE(t.gm->YoutubePlaying());
                     EXPECT_FALSE(t.videoContainer->ActiveSelf());
                     // The order started at 0, so a clip left early counts as shown and the next
                     // game gets the following one.
                     EXPECT_EQ(t.gm->YTList->CurIndex(), 1);
                     EXPECT_TRUE(InOrder(t.Sounds(), {"stoptype Effect", "bgm SelectBGM", "play Button"}));
                     EXPECT_EQ(t.calls, (std::vector<std::string>{"game0.OnClickBackBtn", "game0.Close"}));
                     // Long after the excerpt's time: the stopped timer never finishes a second time.
                     t.calls.clear();
                     t.Seconds(50);
                     EXPECT_TRUE(t.calls.empty());
                     EXPECT_EQ(t.gm->YTList->CurIndex(), 1);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The clip's end by back stops the manager's sequences before the game steps back, so what the
// game's back step starts on the manager runs; only the clip's timer is gone.
TEST_F(CoreTest, BackDuringTheClipStopsTheManagersSequencesBeforeTheGameStepsBack) {
    Build();
    InClip(*this);
    // The hook runs during the game's own back step and starts a delayed effect on the manager,
    // the kind of work that must survive.
    games[0]->afterBack = [this] { gm->PlayFX(FXName::PACKAGE_SELECT, {1, 1, 0}, 0.2f); };
    gm->PlayFX(FXName::RESULT, {0, 0, 0}, 0.5f);  // waiting when back comes
    Clear();
    gm->ClickBackButton();
    EXPECT_EQ(calls, (std::vector<std::string>{"game0.OnClickBackBtn", "game0.Close"}));
    // Long enough for both delays, 0.2 and 0.5 seconds. The count then tells the order of the
    // steps: one event when the manager stops its sequences first, none if it stopped them after
    // the game's step, two if it did not stop them at all.
    Seconds(1.0f);
    const auto fx = Events("fx");
    ASSERT_EQ(fx.size(), 1u) << "the effect started by the back step appears, the earlier one never";
    EXPECT_EQ(std::get<std::string>(*fx[0].event.Find("name")), "PACKAGE_SELECT");
    calls.clear();
    Seconds(50);
    EXPECT_TRUE(calls.empty()) << "the clip's timer never ends the clip a second time";
}

// One starting point for home. calls is the full list the games must receive, indexAfter the place
// in the clip order afterwards, and errors the number of errors logged.
struct HomeCase {
    const char* name;
    std::function<void(CoreTest&)> arrange;
    std::vector<std::string> calls;
    int indexAfter;
    std::size_t errors;
};

void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }

class HomeTest : public CoreTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(HomeTest, ClosesTheGameOpensTheLobbyAndSwitchesTheMusic) {
    Build();
    GetParam().arrange(*this);
    // An effect still waiting when home is pressed, which must not appear in the lobby.
    gm->PlayFX(FXName::RESULT, {0, 0, 0}, 0.5f);
    Clear();

    gm->ClickHomeButton();
    Frame();

    // Home closes the game directly: unlike back, no case lists an OnClickBackBtn.
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(Errors().size(), GetParam().errors) << ::testing::PrintToString(Errors());
    EXPECT_EQ(gm->PackageType(), PackageType::NONE);
    EXPECT_EQ(gm->GameType(), GameType::NONE);
    EXPECT_FALSE(gm->YoutubePlaying());
    EXPECT_FALSE(videoContainer->ActiveSelf());
    EXPECT_EQ(gm->YTList->CurIndex(), GetParam().indexAfter);
    EXPECT_TRUE(lobby->PackageSelect->ActiveSelf());
    EXPECT_TRUE(backBtn->ActiveSelf());
    EXPECT_FALSE(homeBtn->ActiveSelf());
    EXPECT_EQ(buttons->gameObject().Parent(), canvas);
    const auto sounds = Sounds();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "stoptype Effect");
    EXPECT_TRUE(InOrder(sounds, {"stoptype Effect", "play Button", "stop SelectBGM", "stop Game1BGM", "stop Game2BGM",
                                 "stop Game3BGM"}))
        << ::testing::PrintToString(sounds);
    // Checked apart from the ordered list, so the test does not fix where the lobby's music starts
    // among the other sounds.
    EXPECT_TRUE(Contains(sounds, "bgm MainBGM")) << ::testing::PrintToString(sounds);
    // Outlasts the waiting effect and the clip's timer, so anything left pending would show up in
    // calls or in the effect count.
    Seconds(50);
    EXPECT_EQ(calls, GetParam().calls) << "nothing pending fires after home";
    EXPECT_EQ(EffectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Branches, HomeTest,
    ::testing::Values(HomeCase{"InsideAGame", [](CoreTest& t) { InGame(t, 1); }, {"game1.Close"}, 0, 0},
                      HomeCase{"DuringTheClip", InClip, {"game0.Close"}, 1, 0},
                      // Home reached without an open game (a script): the lobby opens, nothing is
                      // closed, and the missing game is logged.
                      HomeCase{"WithoutAnOpenGame", [](CoreTest& t) { t.gm->SelectPackage(PackageType::orvel); }, {}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, InputLockIgnoresBackHomeAndTheBackKeyWithoutASound) {
    Build();
    InGame(*this, 0);
    // Set before the Clear below, because the lock itself is a change of state and would otherwise
    // be counted in the trace.
    gm->SetButtonInActive(true);
    // An effect on screen acts as a witness: an accepted back press clears effects, so a count of
    // 1 means that the press was dropped before its first step.
    gm->PlayFX(FXName::RESULT, {0, 0, 0}, 0);
    Frame();
    Clear();

    const std::vector<std::pair<const char*, std::function<void()>>> presses = {
        {"back button", [this] { gm->ClickBackButton(); }},
        {"home button", [this] { gm->ClickHomeButton(); }},
        {"back key", [this] { Frame(true); }},
    };
    for (const auto& [name, press] : presses) {
        SCOPED_TRACE(name);
        press();
        // A further frame gives anything the press might have put off a chance to run before the
        // checks.
        Frame();
        EXPECT_TRUE(Sounds().empty());
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(gm->GameType(), GameType::JIGSAW_PUZZLE);
        EXPECT_EQ(gm->PackageType(), PackageType::orvel);
        EXPECT_EQ(EffectCount(), 1u);
        EXPECT_TRUE(Events("state").empty());
    }
}

TEST_F(CoreTest, BackKeyRunsTheBackHandlingInTheFrameItIsPressed) {
    Build();
    gm->SelectPackage(PackageType::quindo);
    // A frame without the key comes first, to show that the package is left because of the key and
    // not because a frame passed.
    Frame();
    EXPECT_EQ(gm->PackageType(), PackageType::quindo) << "no key, no back";
    Frame(true);
    EXPECT_EQ(gm->PackageType(), PackageType::NONE);
    EXPECT_EQ(Sounds().back(), "play Button");
    // The same key now takes another branch, since the first press already cleared the package.
    Frame(true);
    EXPECT_TRUE(popups->NormalPopup->ActiveSelf()) << "back in the package screen asks to quit";
}

TEST_F(CoreTest, BackAfterTheQuitQuestionWasCancelledAsksAgain) {
    Build();
    gm->ClickBackButton();
    // Cancelling closes the question and changes nothing else. The package is still NONE, so the
    // next press meets the same branch and must ask once more.
    popups->OnClickCancel();
    EXPECT_FALSE(popups->NormalPopup->ActiveSelf());
    EXPECT_EQ(gm->PackageType(), PackageType::NONE);
    gm->ClickBackButton();
    EXPECT_TRUE(popups->NormalPopup->ActiveSelf());
    EXPECT_FALSE(Device::QuitRequested());
}

}  // namespace
