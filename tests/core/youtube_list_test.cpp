// The reward excerpts: the default list, the run's order, the cycle, and the play timer.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "core/youtube_list.h"
#include "core_scene.h"
#include "core/youtube_settings.h"
#include "menus/function_btn.h"
#include "platform/base/resource_files.h"
#include "support/engine_scene.h"
#include "support/game_binary.h"

namespace {

// Checks the list of reward excerpts from its built-in defaults through its settings files to the
// end of a played excerpt. `Init` settles the links and times, taking the user's file, else the
// shipped one, else the built-in values, and lays them out in a shuffled run order. The getters
// read the current entry of that order and `NextURL` moves on, which the game manager also brings
// about when an excerpt's time is up. The settings tests point both file locations into a
// temporary folder, write files there and call `Init` again.
TEST(YoutubeListDefaults, FifteenExcerptsOfThreeClipsWithTheirStartsAndTimes) {
    struct Entry {
        int clip, start, seconds;
    };
    // Clip numbers must first appear in ascending order, since the loop below collects each clip's
    // link when it meets the clip's first row.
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
        // Row 5 is the first of clip 2: `c` is 1 and one link is held, so its link is added. Row 6
        // finds two links held and is compared with the second.
        if (clips.size() == c) clips.push_back(clip);
        EXPECT_EQ(clip, clips[c]);
    }
    // Comparing rows within a clip would still pass if two clips shared a link; the set rules that
    // out.
    EXPECT_EQ(std::set<std::string>(clips.begin(), clips.end()).size(), 3u) << "three different clips";
    EXPECT_TRUE(list.ranURLList.empty());
}

TEST_F(CoreTest, RunOrderKeepsLinksAndTimesPairedAndFollowsTheIndexList) {
    Build();
    YoutubeList& list = *gm->YTList;
    // The same seed is set before both calls, so the list drawn here is the one `Init` must
    // follow. This holds only while `Init` takes no other draw before its shuffle.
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
    // Appending to the earlier order would give 30 entries here.
    EXPECT_EQ(list.ranURLList.size(), 15u);
}

TEST_F(CoreTest, SixteenExcerptsShowTheRunsOrderThenStartOver) {
    Build();
    YoutubeList& list = *gm->YTList;
    std::vector<std::string> shown;
    for (int i = 0; i < 16; ++i) {
        // Reading must not advance the position; only `NextURL` does.
        EXPECT_EQ(list.GetRandomURL(), list.GetRandomURL()) << "the same until the next";
        shown.push_back(list.GetRandomURL());
        EXPECT_EQ(list.GetRandomTime(), list.ranUTimeist[static_cast<std::size_t>(list.CurIndex())]);
        list.NextURL();
    }
    // The first fifteen reads cover the whole list without a repeat; the sixteenth wraps round to
    // the same order, with no new shuffle.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.begin() + 15).size(), 15u);
    EXPECT_EQ(shown[15], shown[0]);
}

TEST_F(CoreTest, ExcerptStopsAfterExactlyItsPlayTimeFromTheStartNotice) {
    Build();
    gm->SelectPackage(PackageType::orvel);
    gm->OpenGame(0);
    gm->YoutubePlay();
    EXPECT_TRUE(videoContainer->ActiveSelf());
    // Read before the excerpt ends, because the end moves the list on to the next entry and its
    // time.
    const int seconds = gm->YTList->GetRandomTime();
    Seconds(2.0f);  // buffering: the time counts from the notice
    // This call is the start notice: the countdown begins here and the video keeps playing. The
    // two seconds before it must not shorten the play time.
    gm->StopYoutube();
    Clear();
    // The two steps bracket the end: an excerpt of 38 s still plays at 37.95 s and is over at
    // 38.05 s.
    Seconds(static_cast<float>(seconds) - 0.05f);
    EXPECT_TRUE(gm->YoutubePlaying());
    EXPECT_TRUE(calls.empty());
    Seconds(0.1f);
    EXPECT_FALSE(gm->YoutubePlaying());
    EXPECT_FALSE(videoContainer->ActiveSelf());
    // Moved on exactly once, from 0 to 1.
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
    // One error from each of the two getters.
    EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace

namespace {

// The settings file: the user's copy, the shipped one, and the built-in links behind both.
class YoutubeSettingsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The scene is built before the resource root moves, so the temporary folders matter only
        // to what the tests do afterwards.
        Build();
        ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
        Resources::SetRoot(dir.path() / "assets");
        userFile = dir.path() / "config" / "wobblebus" / "youtube_list.json";
        shippedFile = dir.path() / "assets" / "settings" / "youtube_list.json";
    }
    void TearDown() override {
        // The root is set through a static call and would otherwise still point into this test's
        // folder when the next test starts.
        Resources::SetRoot(assets);
        CoreTest::TearDown();
    }

    // Fifteen entries whose links and times tell the file apart: prefix + index.
    static std::string File(const std::string& prefix, int firstSeconds, const std::string& suffix = "") {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < 15; ++i)
            list.push_back(
                {{"url", prefix + std::to_string(i) + suffix + "?t=" + std::to_string(i)}, {"seconds", firstSeconds + i}});
        return nlohmann::json{{"excerpts", list}}.dump();
    }
    static void Write(const std::filesystem::path& file, const std::string& text) {
        // An output stream does not create missing folders, so the parents come first.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Init, then what the list holds in list order, and the error lines it logged.
    std::vector<std::string> Urls() {
        // Cleared so that `Errors()` afterwards covers this one `Init`, even when a test calls it
        // twice.
        logs.clear();
        gm->YTList->Init();
        return {gm->YTList->URL_List.begin(), gm->YTList->URL_List.end()};
    }

    TempDir dir;
    std::filesystem::path userFile, shippedFile;
};

TEST_F(YoutubeSettingsTest, TheUsersFileReplacesTheShippedOne) {
    Write(shippedFile, File("https://youtu.be/shipped", 30));
    auto urls = Urls();
    EXPECT_EQ(urls[0], "https://youtu.be/shipped0?t=0");
    EXPECT_EQ(urls[14], "https://youtu.be/shipped14?t=14");
    // 30 for the first entry plus index 14.
    EXPECT_EQ(gm->YTList->TIME_List[14], 44);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());

    Write(userFile, File("file:///home/kid/clips/c", 10, ".mp4"));
    urls = Urls();
    EXPECT_EQ(urls[3], "file:///home/kid/clips/c3.mp4?t=3");
    EXPECT_EQ(gm->YTList->TIME_List[3], 13);
    EXPECT_TRUE(Errors().empty());
    // The run's order is built from what was read, links and times still paired.
    for (std::size_t i = 0; i < 15; ++i) {
        const std::string& u = gm->YTList->ranURLList[i];
        // The number after "?t=" is the entry's index in the file, so it tells which time belongs
        // to a shuffled link: index 3 must come with 13 seconds.
        const int index = std::stoi(u.substr(u.find("?t=") + 3));
        EXPECT_EQ(gm->YTList->ranUTimeist[i], 10 + index);
    }
}

struct BadFile {
    const char* name;
    std::string text;
};

// Prints the case's short name on failure in place of the file text, which runs to 200000 brackets
// in one case.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

// `WithParamInterface` adds the parameter to a fixture that already has `Test` as its base;
// `TestWithParam` would bring in a second one.
class MalformedUserFile : public YoutubeSettingsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedUserFile, IsLoggedWithItsPathAndTheShippedLinksAreUsed) {
    Write(shippedFile, File("https://youtu.be/shipped", 30));
    Write(userFile, GetParam().text);
    const auto urls = Urls();
    // A file is taken whole or not at all: most cases spoil an entry other than 5, yet entry 5
    // still has to come from the shipped file, with 30 + 5 seconds.
    EXPECT_EQ(urls[5], "https://youtu.be/shipped5?t=5");
    EXPECT_EQ(gm->YTList->TIME_List[5], 35);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(userFile.string()), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("the shipped links are used"), std::string::npos) << Errors()[0];
}

// Gives fifteen valid entries with one replaced, so that entry alone can be the reason a file is
// refused.
std::string WithEntry(int index, const nlohmann::json& entry) {
    nlohmann::json j = nlohmann::json::parse(std::string(R"({"excerpts":[)") + [] {
        std::string s;
        for (int i = 0; i < 15; ++i) s += std::string(i ? "," : "") + R"({"url":"https://youtu.be/x?t=1","seconds":5})";
        return s;
    }() + "]}");
    j["excerpts"][static_cast<std::size_t>(index)] = entry;
    return j.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedUserFile,
    ::testing::Values(BadFile{"not_json", "{\"excerpts\": [ {\"url\": "}, BadFile{"empty", ""},
                      BadFile{"no_list", R"({"links": []})"}, BadFile{"fourteen", [] {
                          // Entry 0 is replaced and then erased, which leaves fourteen valid
                          // entries: the count is the sole fault.
                          nlohmann::json j = nlohmann::json::parse(WithEntry(0, {{"url", "https://youtu.be/a"}, {"seconds", 3}}));
                          j["excerpts"].erase(0);
                          return j.dump();
                      }()},
                      BadFile{"other_site", WithEntry(7, {{"url", "https://example.com/v?t=3"}, {"seconds", 3}})},
                      BadFile{"shell_text", WithEntry(2, {{"url", "https://youtu.be/a;rm -rf ~"}, {"seconds", 3}})},
                      BadFile{"relative_file", WithEntry(2, {{"url", "file:clip.mp4"}, {"seconds", 3}})},
                      BadFile{"playlist_file", WithEntry(4, {{"url", "file:///home/kid/clips/list.m3u"}, {"seconds", 3}})},
                      BadFile{"zero_seconds", WithEntry(9, {{"url", "https://youtu.be/a"}, {"seconds", 0}})},
                      BadFile{"seconds_as_text", WithEntry(9, {{"url", "https://youtu.be/a"}, {"seconds", "30"}})},
                      BadFile{"url_missing", WithEntry(14, {{"seconds", 30}})},
                      BadFile{"nested_without_end", "{\"excerpts\": " + std::string(100000, '[') + std::string(100000, ']') + "}"}));

TEST_F(YoutubeSettingsTest, WithoutAUsableShippedFileTheBuiltInLinksStay) {
    const YoutubeList builtIn;
    auto urls = Urls();  // no file at all
    EXPECT_EQ(urls, std::vector<std::string>(builtIn.URL_List.begin(), builtIn.URL_List.end()));
    // The absent user file is not an error; the one line logged is about the shipped file.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(shippedFile.string()), std::string::npos);

    // Valid JSON of the wrong shape, so this reaches the check of the contents and not a parse
    // error.
    Write(shippedFile, "[1, 2, 3]");
    urls = Urls();
    EXPECT_EQ(urls[14], builtIn.URL_List[14]);
    EXPECT_EQ(gm->YTList->TIME_List[14], 45);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(shippedFile.string()), std::string::npos);
    EXPECT_NE(Errors()[0].find("the built-in links are used"), std::string::npos) << Errors()[0];
}

TEST(ShippedSettings, HoldTheFifteenExcerptsOfTheTable) {
    const auto text = support::ReadFile(support::Assets() / "settings" / "youtube_list.json");
    std::string why;
    const auto settings = ParseYoutubeSettings(text, why);
    ASSERT_TRUE(settings) << why;
    // The starts and times of the default table written out again, so a wrong number in the file
    // shows even if the built-in list carries the same one.
    const int starts[15] = {18, 57, 91, 134, 178, 17, 52, 87, 117, 152, 20, 53, 89, 129, 171};
    const int seconds[15] = {38, 32, 41, 42, 36, 33, 34, 30, 33, 31, 32, 35, 37, 39, 45};
    const YoutubeList builtIn;
    for (std::size_t i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(settings->urls[i].substr(settings->urls[i].find("?t=") + 3), std::to_string(starts[i]));
        EXPECT_EQ(settings->seconds[i], seconds[i]);
        EXPECT_EQ(settings->urls[i], builtIn.URL_List[i]) << "the built-in links are the shipped ones";
    }
}

}  // namespace

namespace {
TEST(YoutubeSettingsText, NestingIsBoundedAsInEveryOtherFileTheGameReads) {
    std::string why;
    // 65 arrays pass the limit of 64 by themselves, whether or not the object around them counts
    // as a level.
    const std::string deep = "{\"excerpts\": " + std::string(65, '[') + std::string(65, ']') + "}";
    EXPECT_FALSE(ParseYoutubeSettings(deep, why));
    EXPECT_NE(why.find("nested more than 64 levels deep"), std::string::npos) << why;
}
}  // namespace
