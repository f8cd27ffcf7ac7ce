// Start-up, opening and closing games, backgrounds, the state trace and the faults around
// the game table.
#include <functional>

#include "core/game_manager.h"
#include "core/youtube_list.h"
#include "core_scene.h"
#include "menus/main_lobby.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "sound/sound_manager.h"

namespace {

std::string Str(const TraceEvent& e, const char* key) {
    const auto* v = e.Find(key);
    return v ? std::get<std::string>(*v) : std::string("<none>");
}

TEST_F(CoreTest, StartUpResetsTheStateShufflesTheClipsAndKeepsTheScreenOn) {
    // Turned off first, so the check further down can pass only if start-up turned it on.
    Device::KeepScreenOn(false);
    Build();
    EXPECT_EQ(gm->PackageType(), PackageType::NONE);
    EXPECT_EQ(gm->GameType(), GameType::NONE);
    EXPECT_FALSE(gm->ButtonInActive());
    EXPECT_TRUE(Device::ScreenKeptOn());
    EXPECT_EQ(gm->YTList->ranURLList.size(), 15u);
    EXPECT_EQ(gm->YTList->ranUTimeist.size(), 15u);
    // The catalogue was handed to the sound manager.
    EXPECT_NE(Share::SoundManager::PlayAudio("Button"), nullptr);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(CoreTest, OpenGameSetsTheGameBeforeItsInitShowsHomeAndThePackageBackground) {
    Build();
    gm->SelectPackage(PackageType::orvel);
    // Hidden by hand, so finding it active later proves that OpenGame showed it.
    homeBtn->SetActive(false);
    // Drops what the build and the package selection recorded; the single call and single
    // background below then belong to OpenGame alone.
    Clear();
    gm->OpenGame(1);
    EXPECT_EQ(calls, std::vector<std::string>{"game1.Init"});
    // The fake notes the manager's game type inside its Init, so this fails if the type is set
    // only after Init. Index 1 is HIDDEN_CATCH: the index and the enum number are the same.
    EXPECT_EQ(games[1]->gameTypeAtInit, GameType::HIDDEN_CATCH);
    EXPECT_TRUE(homeBtn->ActiveSelf());
    ASSERT_EQ(Events("bg").size(), 1u);
    EXPECT_EQ(Str(Events("bg")[0].event, "path"), "BG/orvelBG");
    EXPECT_TRUE(gm->BG->sprite);
}

TEST_F(CoreTest, ReStartGameStopsTheGamesMusicPlaysTheSelectionMusicThenClosesAndInitsTheSameGame) {
    Build();
    gm->SelectPackage(PackageType::orvel);
    gm->OpenGame(0);
    Clear();
    gm->ReStartGame();
    EXPECT_EQ(calls, (std::vector<std::string>{"game0.Close", "game0.Init"}));
    // Music names count from one, so game 0 stops Game1BGM and game 1 below stops Game2BGM. Calls
    // and sounds are kept in separate lists, so each comparison fixes the order within its own
    // list only.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"stop Game1BGM", "bgm SelectBGM"}));
    gm->CloseGame();
    // The list still holds the restart's Close and Init; only its last entry can tell that
    // CloseGame reached the game.
    EXPECT_EQ(calls.back(), "game0.Close");

    gm->OpenGame(1);
    Clear();
    gm->ReStartGame();
    EXPECT_EQ(calls, (std::vector<std::string>{"game1.Close", "game1.Init"}));
    // "SelectBGM" still plays from the first restart, and music that plays is left alone.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"stop Game2BGM"});
}

TEST_F(CoreTest, OperationsThatWouldReachAMissingGameLogAndDoNothing) {
    Build();
    gm->SelectPackage(PackageType::orvel);
    // Starts hidden, so an OpenGame that shows the button before it rejects the index is caught in
    // the loop.
    homeBtn->SetActive(false);
    Clear();
    // The indexes cover each way to miss a game: 3 is GameType::NONE, -1 and 42 lie outside the
    // enum, and 2 is a valid type whose slot is empty. All cases share one scene, which works
    // because none of them may change the state.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"ReStartGame with no game open", [this] { gm->ReStartGame(); }},
        {"CloseGame with no game open", [this] { gm->CloseGame(); }},
        {"OpenGame(3), the value for no game", [this] { gm->OpenGame(3); }},
        {"OpenGame(-1)", [this] { gm->OpenGame(-1); }},
        {"OpenGame(42)", [this] { gm->OpenGame(42); }},
        {"OpenGame(2), a game not in the scene", [this] { gm->OpenGame(2); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        // Cleared for each case, so the one expected error is this operation's own.
        Clear();
        operation();
        EXPECT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(Sounds().empty());
        EXPECT_TRUE(Events("state").empty());
        EXPECT_TRUE(Events("bg").empty());
        EXPECT_EQ(gm->GameType(), GameType::NONE);
        EXPECT_FALSE(homeBtn->ActiveSelf());
    }
}

TEST_F(CoreTest, GameSelectionLeavesTheBackButtonAndHidesHome) {
    Build();
    gm->SelectPackage(PackageType::orvel);
    gm->OpenGame(0);
    // Hidden beforehand: if opening the selection touched the back button by showing it, the last
    // check would fail.
    backBtn->SetActive(false);
    gm->OpenMainLobbyGameSelect();
    EXPECT_EQ(gm->GameType(), GameType::NONE);
    // Leaving a game resets only the game; the chosen package has to survive for the selection
    // screen.
    EXPECT_EQ(gm->PackageType(), PackageType::orvel);
    EXPECT_TRUE(lobby->GameSelect->ActiveSelf());
    EXPECT_FALSE(homeBtn->ActiveSelf());
    EXPECT_FALSE(backBtn->ActiveSelf());
}

TEST_F(CoreTest, BackgroundsLoadByNameAndAMissingOneLeavesNoImageTracedAsFailed) {
    Build();
    struct Case {
        const char* name;
        std::function<void()> change;
        // The path expected in the trace, which is the one asked for even when no image is found
        // there.
        const char* path;
        bool found;
    };
    const std::vector<Case> cases = {
        {"fixed background", [this] { gm->BGChange(BGName::Intro); }, "BG/Intro", true},
        {"missing fixed background", [this] { gm->BGChange(BGName::DrawBG); }, "BG/DrawBG", false},
        {"package background",
         [this] {
             gm->SelectPackage(PackageType::orvel);
             gm->BGChangeByPackage();
         },
         "BG/orvelBG", true},
        {"missing package background",
         [this] {
             gm->SelectPackage(PackageType::fennik);
             gm->BGChangeByPackage();
         },
         "BG/fennikBG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->BGChange(BGName::MainLobby);  // start from some image
        // Comes after the reset to MainLobby, whose own background event would otherwise make two.
        Clear();
        c.change();
        // A missing image is reported through the trace alone; even the failing cases must write
        // nothing to the log.
        EXPECT_TRUE(logs.empty());
        const auto bg = Events("bg");
        ASSERT_EQ(bg.size(), 1u);
        EXPECT_EQ(Str(bg[0].event, "path"), c.path);
        // The "ok" field appears only on failure, with the value false. A background that loads
        // leaves it out, so null here means success.
        const auto* ok = bg[0].event.Find("ok");
        if (c.found) {
            EXPECT_EQ(ok, nullptr);
            EXPECT_TRUE(gm->BG->sprite);
        } else {
            ASSERT_NE(ok, nullptr) << "a background that cannot be set is traced as such";
            EXPECT_EQ(std::get<bool>(*ok), false);
            EXPECT_FALSE(gm->BG->sprite);
        }
    }
}

TEST_F(CoreTest, FinishIntroTurnsTheBackgroundWhiteAndShowsTheNotice) {
    Build();
    // Guards the check after FinishIntro, which would prove nothing if the colour were white from
    // the start.
    ASSERT_FALSE(gm->BG->color == Color::White());
    gm->FinishIntro();
    EXPECT_TRUE(gm->BG->color == Color::White());
    ASSERT_EQ(Events("bg").size(), 1u);
    EXPECT_EQ(Str(Events("bg")[0].event, "path"), "BG/Copyright");
}

TEST_F(CoreTest, StateEventCarriesAllFourFieldsOnEveryChangeAndOnlyThen) {
    Build();
    gm->SelectPackage(PackageType::orvel);
    // Repeats the current value and must add no event, as must the second SetButtonInActive(true).
    // Seven calls therefore give five states.
    gm->SelectPackage(PackageType::orvel);
    gm->OpenGame(1);
    gm->SetButtonInActive(true);
    gm->SetButtonInActive(true);
    gm->SetButtonInActive(false);
    gm->YoutubePlay();
    struct Expected {
        std::string package;
        int game;
        bool lock, video;
    };
    // One row for each real change, in call order. The first has game 3, GameType::NONE, because
    // the package is chosen before a game opens; the last keeps game 1 while the video flag turns
    // on.
    const std::vector<Expected> expected = {
        {"orvel", 3, false, false}, {"orvel", 1, false, false}, {"orvel", 1, true, false},
        {"orvel", 1, false, false}, {"orvel", 1, false, true},
    };
    const auto states = Events("state");
    // Stops here on a mismatch, since the loop indexes both lists with the same counter.
    ASSERT_EQ(states.size(), expected.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        const TraceEvent& e = states[i].event;
        // The exact count also catches an extra field, which the four lookups below would not
        // notice.
        EXPECT_EQ(e.members.size(), 4u);
        EXPECT_EQ(Str(e, "package"), expected[i].package);
        EXPECT_EQ(std::get<int>(*e.Find("game")), expected[i].game);
        EXPECT_EQ(std::get<bool>(*e.Find("lock")), expected[i].lock);
        EXPECT_EQ(std::get<bool>(*e.Find("video")), expected[i].video);
    }
}

TEST_F(CoreTest, GameQuitAsksTheDeviceToQuitAndTracesIt) {
    Build();
    gm->GameQuit();
    // Quitting is a request that can be read back, so the test carries on after it and can check
    // the trace.
    EXPECT_TRUE(Device::QuitRequested());
    EXPECT_EQ(Events("quit").size(), 1u);
}

}  // namespace
