// The reward clip through the player's own begin notice (the headless twin): when it stops,
// the run's order over many games, leaving with back or home, a clip that never begins, and no
// clip without the network.
#include <set>

#include "core/game_manager.h"
#include "core/youtube_list.h"
#include "core_scene.h"
#include "menus/function_btn.h"
#include "platform/device/device.h"
#include "platform/video/video.h"
#include "platform/video/video_player.h"

namespace {

// Starts each test with game 0 of the orvel package open, an empty record and a fake player that
// reports the beginning of a clip half a second after it was told to play. The clip order
// therefore stands at its first entry.
class RewardClipTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Video::UseFake(0.5f);
        Build();
        gm->SelectPackage(PackageType::orvel);
        gm->OpenGame(0);
        Clear();
    }

    struct VideoEvent {
        std::string op, url;
        double time;
    };
    // Collects the player's events in the order they happened. Each must carry both op and url, as
    // both are read without a check. The function shares its name with the platform's Video, yet
    // Video::UseFake still works inside the fixture because a lookup before :: ignores functions.
    std::vector<VideoEvent> Video() const {
        std::vector<VideoEvent> out;
        for (const TracedEvent& e : Events("video"))
            out.push_back({std::get<std::string>(*e.event.Find("op")), std::get<std::string>(*e.event.Find("url")), e.time});
        return out;
    }
    int BackSteps() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "game0.OnClickBackBtn")); }
};

TEST_F(RewardClipTest, StopsExactlyItsPlayTimeAfterTheBeginNoticeAndStepsBack) {
    // The address and time are read before playing: the end of the clip moves the order on, and
    // the same calls would then answer for the next clip.
    const std::string url = gm->YTList->GetRandomURL();
    const int seconds = gm->YTList->GetRandomTime();
    gm->YoutubePlay();
    // Half a second until the begin notice, the excerpt itself, and half a second to spare.
    Seconds(0.5f + static_cast<float>(seconds) + 0.5f);
    const auto v = Video();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].op, "play");
    EXPECT_EQ(v[0].url, url);
    EXPECT_EQ(v[1].op, "begin");
    EXPECT_NEAR(v[1].time - v[0].time, 0.5, 1e-3);
    EXPECT_EQ(v[2].op, "stop");
    // The time runs from the begin notice, not from the play call. The timer can only end on a
    // frame, hence the tolerance of one frame at 60 per second.
    EXPECT_NEAR(v[2].time - v[1].time, seconds, 1.0 / 60 + 1e-3);
    EXPECT_FALSE(gm->YoutubePlaying());
    EXPECT_FALSE(videoContainer->ActiveSelf());
    EXPECT_EQ(BackSteps(), 1);
    EXPECT_EQ(gm->YTList->CurIndex(), 1);
    EXPECT_TRUE(Contains(Sounds(), "bgm SelectBGM"));
}

TEST_F(RewardClipTest, SixteenGamesShowTheSeededOrderOfTheFifteenThenTheFirstAgain) {
    Random::Seed(77);
    const std::vector<int> order = gm->GetRandomIndexList(15);
    // Seeding again with the same number makes Init draw the order just predicted. A random draw
    // placed between this line and Init would shift the sequence and break the comparison.
    Random::Seed(77);
    gm->YTList->Init();
    std::vector<std::string> played;
    for (int game = 0; game < 16; ++game) {
        // The end of each clip steps back out of the game, so every round has to open it again.
        gm->OpenGame(0);
        Clear();
        gm->YoutubePlay();
        // The time is read while the clip is still running, when the order still points at it.
        Seconds(0.5f + static_cast<float>(gm->YTList->GetRandomTime()) + 0.1f);
        const auto v = Video();
        ASSERT_EQ(v.size(), 3u) << "game " << game;
        played.push_back(v[0].url);
        ASSERT_FALSE(gm->YoutubePlaying());
    }
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(played[i], gm->YTList->URL_List[static_cast<std::size_t>(order[i])]);
    // A set drops repeats, so 15 entries mean that no clip was shown twice within the round.
    EXPECT_EQ(std::set<std::string>(played.begin(), played.begin() + 15).size(), 15u);
    // The sixteenth game wraps around to index 0 and keeps the same order instead of drawing a new
    // one.
    EXPECT_EQ(played[15], played[0]);
}

struct LeaveCase {
    const char* name;
    bool home;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
class LeaveDuringClip : public RewardClipTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveDuringClip, CancelsTheStopTimerStopsThePlayerAndAdvancesTheOrder) {
    // Taken before leaving, which moves the order on to a clip with its own time.
    const int seconds = gm->YTList->GetRandomTime();
    gm->YoutubePlay();
    // The notice came at 0.5 seconds, so the excerpt has run for 2.5 when the child leaves. The
    // two events expected next are play and begin.
    Seconds(3.0f);  // begun, playing
    ASSERT_EQ(Video().size(), 2u);
    Clear();
    if (GetParam().home) gm->ClickHomeButton();
    else gm->ClickBackButton();
    Frame();
    EXPECT_FALSE(gm->YoutubePlaying());
    EXPECT_FALSE(videoContainer->ActiveSelf());
    EXPECT_EQ(gm->YTList->CurIndex(), 1);
    EXPECT_EQ(buttons->gameObject().Parent(), canvas);
    // Hiding the container stopped the player; the timer never fires after the child left.
    auto v = Video();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].op, "stop");
    const auto callsAfterLeaving = calls;
    // Counted from the moment of leaving, this goes well past the point where the timer would have
    // fired.
    Seconds(static_cast<float>(seconds) + 2.0f);
    EXPECT_TRUE(Video().size() == 1u);
    EXPECT_EQ(calls, callsAfterLeaving);
    EXPECT_EQ(gm->YTList->CurIndex(), 1);
    if (GetParam().home) {
        EXPECT_EQ(gm->GameType(), GameType::NONE);
        EXPECT_TRUE(Contains(Sounds(), "bgm MainBGM"));
    } else {
        EXPECT_EQ(BackSteps(), 1);
        EXPECT_TRUE(Contains(Sounds(), "bgm SelectBGM"));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, LeaveDuringClip, ::testing::Values(LeaveCase{"back", false}, LeaveCase{"home", true}));

TEST_F(RewardClipTest, AClipThatNeverBeginsIsNeverStoppedAndTheButtonsStillWork) {
    // With no value given, the fake player never sends the begin notice, and the stop timer
    // depends on that notice.
    Video::UseFake(std::nullopt);
    // A fresh player object would take the new backend; this one made none yet.
    gm->YoutubePlay();
    Seconds(120.0f);
    ASSERT_EQ(Video().size(), 1u) << "played, never begun, never stopped";
    EXPECT_TRUE(gm->YoutubePlaying());
    EXPECT_TRUE(videoContainer->ActiveSelf());
    // While the clip shows, the buttons hang under the overlay and stay active, so there is a way
    // out even when nothing plays.
    EXPECT_EQ(buttons->gameObject().Parent(), overlay);
    EXPECT_TRUE(backBtn->ActiveInHierarchy());
    EXPECT_TRUE(homeBtn->ActiveInHierarchy());
    EXPECT_EQ(BackSteps(), 0);
    buttons->OnClickBackBtn();
    Frame();
    EXPECT_FALSE(gm->YoutubePlaying());
    EXPECT_EQ(BackSteps(), 1);
    EXPECT_EQ(gm->YTList->CurIndex(), 1);
}

TEST_F(RewardClipTest, WithoutTheNetworkTheCelebrationShowsNoClipAndKeepsTheOrder) {
    Device::SetNetworkReachable(false);
    games[0]->StartSequence(games[0]->Co_OpenResult());
    // Time enough for the whole celebration. The game then takes its back step exactly once, just
    // as it would after a clip, and the order stays at 0 because no clip was used up.
    Seconds(6.0f);
    EXPECT_TRUE(Video().empty());
    EXPECT_FALSE(gm->YoutubePlaying());
    EXPECT_EQ(gm->YTList->CurIndex(), 0);
    EXPECT_EQ(BackSteps(), 1);
}

}  // namespace
