// The reward excerpts: the default list, the run's order, the cycle, and the play timer.
#include <algorithm>
#include <set>

#include "core/game_manager.h"
#include "core/youtube_list.h"
#include "core_scene.h"
#include "menus/function_btn.h"

namespace {

TEST(YoutubeListDefaults, FifteenExcerptsOfThreeClipsWithTheirStartsAndTimes) {
    struct Entry {
        int clip, start, seconds;
    };
    const Entry table[YoutubeList::COUNT] = {
        {1, 18, 38}, {1, 57, 32}, {1, 91, 41},  {1, 134, 42}, {1, 178, 36}, {2, 17, 33}, {2, 52, 34}, {2, 87, 30},
        {2, 117, 33}, {2, 152, 31}, {3, 20, 32}, {3, 53, 35}, {3, 89, 37}, {3, 129, 39}, {3, 171, 45},
    };
    const YoutubeList list;
    std::vector<std::string> clips;  // the link without its query, by clip number - 1
    for (std::size_t i = 0; i < YoutubeList::COUNT; ++i) {
        SCOPED_TRACE(i);
        const std::string& url = list.URL_List[i];
        const auto query = url.find("?t=");
        ASSERT_NE(query, std::string::npos) << url;
        EXPECT_EQ(url.substr(query + 3), std::to_string(table[i].start));
        EXPECT_EQ(list.TIME_List[i], table[i].seconds);
        const std::string clip = url.substr(0, query);
        const auto c = static_cast<std::size_t>(table[i].clip - 1);
        if (clips.size() == c) clips.push_back(clip);
        EXPECT_EQ(clip, clips[c]);
    }
    EXPECT_EQ(std::set<std::string>(clips.begin(), clips.end()).size(), 3u) << "three different clips";
    EXPECT_TRUE(list.ranURLList.empty());
}

TEST_F(CoreTest, RunOrderKeepsLinksAndTimesPairedAndFollowsTheIndexList) {
    Build();
    YoutubeList& list = *gm->YTList;
    Random::Seed(42);
    const auto order = gm->GetRandomIndexList(15);
    Random::Seed(42);
    list.Init();
    ASSERT_EQ(list.ranURLList.size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        const auto o = static_cast<std::size_t>(order[i]);
        EXPECT_EQ(list.ranURLList[i], list.URL_List[o]);
        EXPECT_EQ(list.ranUTimeist[i], list.TIME_List[o]);
    }
    // Init again starts from a clean list.
    list.Init();
    EXPECT_EQ(list.ranURLList.size(), 15u);
}

TEST_F(CoreTest, SixteenExcerptsShowTheRunsOrderThenStartOver) {
    Build();
    YoutubeList& list = *gm->YTList;
    std::vector<std::string> shown;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(list.GetRandomURL(), list.GetRandomURL()) << "the same until the next";
        shown.push_back(list.GetRandomURL());
        EXPECT_EQ(list.GetRandomTime(), list.ranUTimeist[static_cast<std::size_t>(list.CurIndex())]);
        list.NextURL();
    }
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.begin() + 15).size(), 15u);
    EXPECT_EQ(shown[15], shown[0]);
}

TEST_F(CoreTest, ExcerptStopsAfterExactlyItsPlayTimeFromTheStartNotice) {
    Build();
    gm->SelectPackage(PackageType::orvel);
    gm->OpenGame(0);
    gm->YoutubePlay();
    EXPECT_TRUE(videoContainer->ActiveSelf());
    const int seconds = gm->YTList->GetRandomTime();
    Seconds(2.0f);  // buffering: the time counts from the notice
    gm->StopYoutube();
    Clear();
    Seconds(static_cast<float>(seconds) - 0.05f);
    EXPECT_TRUE(gm->YoutubePlaying());
    EXPECT_TRUE(calls.empty());
    Seconds(0.1f);
    EXPECT_FALSE(gm->YoutubePlaying());
    EXPECT_FALSE(videoContainer->ActiveSelf());
    EXPECT_EQ(gm->YTList->CurIndex(), 1);
    EXPECT_EQ(buttons->gameObject().Parent(), canvas);
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().front(), "bgm SelectBGM");
    EXPECT_EQ(calls, (std::vector<std::string>{"game0.OnClickBackBtn", "game0.Close"}));
}

TEST_F(CoreTest, ExcerptListWithoutInitGivesNothingInsteadOfReadingPastItsEnd) {
    const YoutubeList list;
    EXPECT_EQ(list.GetRandomURL(), "");
    EXPECT_EQ(list.GetRandomTime(), 0);
    EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
