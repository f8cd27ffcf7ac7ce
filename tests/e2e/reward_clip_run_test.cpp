// A finished game with the network on, as the program runs it headless: the celebration, the
// clip's play and begin (the headless player, begin after 0.5 s or never), its stop exactly its
// play time after the begin, "SelectBGM" and the game one level back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>

#include "platform/graphics/sprite.h"
#include "platform/graphics/texture.h"
#include "support/game_binary.h"

namespace {

using nlohmann::json;

// Orvel's shape game played through: the car onto the red pool, the three pieces into pools.
json PlayShapeGame() {
    // The steps stop at the "Result1" sound, so a test appends what should follow the celebration.
    // Before a piece is dragged the script waits for its spawn event and 0.6 s more, as a drag
    // names the piece by its path and needs it on the screen.
    return json::parse(R"([
  {"waitfor": {"ev": "show", "path": "Canvas/Intro"}, "timeout": 20},
  {"wait": 1.5},
  {"tap": {"button": "OnClickStart"}},
  {"wait": 1.0},
  {"tap": {"button": "OnClickPackage", "arg": 1}},
  {"wait": 2.5},
  {"tap": {"button": "OnClickGameSelect", "arg": 0}},
  {"wait": 1.5},
  {"drag": {"from": {"object": "ChangeManager.CarObject"}, "to": {"object": "ChangeManager.CarStartPos[1]"}, "seconds": 0.6}},
  {"waitfor": {"ev": "spawn", "path": "Canvas/ChangeManager/BGStrip/Garden/0"}, "timeout": 10},
  {"wait": 0.6},
  {"drag": {"from": {"object": "Canvas/ChangeManager/BGStrip/Garden/0"}, "to": {"object": "ChangeManager.CarStartPos[0]"}, "seconds": 0.5}},
  {"waitfor": {"ev": "spawn", "path": "Canvas/ChangeManager/BGStrip/Garden/1"}, "timeout": 15},
  {"wait": 0.6},
  {"drag": {"from": {"object": "Canvas/ChangeManager/BGStrip/Garden/1"}, "to": {"object": "ChangeManager.CarStartPos[3]"}, "seconds": 0.5}},
  {"waitfor": {"ev": "spawn", "path": "Canvas/ChangeManager/BGStrip/Garden/2"}, "timeout": 15},
  {"wait": 0.6},
  {"drag": {"from": {"object": "Canvas/ChangeManager/BGStrip/Garden/2"}, "to": {"object": "ChangeManager.CarStartPos[4]"}, "seconds": 0.5}},
  {"waitfor": {"ev": "sound", "id": "Result1"}, "timeout": 20}
])");
}

// Gives -1 when nothing matches, so callers test the result against 0 before using it as a time.
// The pattern may itself hold a "t": a result of 0 or more then proves that such an event happened
// at exactly that moment.
double TimeOf(const std::vector<json>& trace, const json& pattern) {
    const json* e = support::Find(trace, pattern);
    return e ? (*e)["t"].get<double>() : -1;
}

class RewardClipRun : public ::testing::Test {
protected:
    // Runs before the test's own body, so the game started there inherits the changed environment.
    // A parameterised test's name includes its case's name, which keeps the directory names of the
    // cases apart.
    void SetUp() override {
        dir_ = support::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // No settings of the developer's: the shipped links.
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    std::filesystem::path dir_;
};

TEST_F(RewardClipRun, ClipBeginsStopsAfterItsPlayTimeAndTheGameStepsBack) {
    json steps = PlayShapeGame();
    // The stop's timeout of 60 s has to outlast the longest play time in the table below, 45 s.
    // The screenshot is taken 1 s into the clip, well before the shortest one, 30 s, could end.
    for (const json& s : json::parse(R"([
      {"waitfor": {"ev": "video", "op": "begin"}, "timeout": 20},
      {"wait": 1.0},
      {"screenshot": "clip.png"},
      {"waitfor": {"ev": "video", "op": "stop"}, "timeout": 60},
      {"wait": 1.0}
    ])"))
        steps.push_back(s);
    const support::Run run = support::Script(steps, dir_, {"--seed", "3", "--network", "on"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto videos = support::Events(run.trace, "video");
    // The exact count matters twice: a second play or a stray stop fails here, and the indexing
    // below relies on three entries.
    ASSERT_EQ(videos.size(), 3u);
    EXPECT_EQ(videos[0]["op"], "play");
    EXPECT_EQ(videos[1]["op"], "begin");
    EXPECT_EQ(videos[2]["op"], "stop");
    const std::string url = videos[0]["url"];
    for (const json& v : videos) EXPECT_EQ(v["url"], url);
    // The shipped links and their play times, as the table gives them.
    const std::vector<std::pair<std::string, int>> table = {
        {"aqz-KE-bpKQ?t=18", 38}, {"aqz-KE-bpKQ?t=57", 32},  {"aqz-KE-bpKQ?t=91", 41},  {"aqz-KE-bpKQ?t=134", 42},
        {"aqz-KE-bpKQ?t=178", 36}, {"WhWc3b3KhnY?t=17", 33}, {"WhWc3b3KhnY?t=52", 34},  {"WhWc3b3KhnY?t=87", 30},
        {"WhWc3b3KhnY?t=117", 33}, {"WhWc3b3KhnY?t=152", 31}, {"mN0zPOpADL4?t=20", 32}, {"mN0zPOpADL4?t=53", 35},
        {"mN0zPOpADL4?t=89", 37},  {"mN0zPOpADL4?t=129", 39}, {"mN0zPOpADL4?t=171", 45}};
    // Which clip comes first is left open: its play time is looked up by its link. A link outside
    // the table leaves -1, and the assertion after the loop fails with that link in its message.
    int seconds = -1;
    for (const auto& [tail, s] : table)
        if (url == "https://youtu.be/" + tail) seconds = s;
    ASSERT_GT(seconds, 0) << url;

    const double result = TimeOf(run.trace, {{"ev", "sound"}, {"op", "play"}, {"id", "Result1"}});
    const double play = videos[0]["t"], begin = videos[1]["t"], stop = videos[2]["t"];
    ASSERT_GT(result, 0);
    EXPECT_GT(play, result) << "the clip follows the celebration";
    EXPECT_NEAR(begin - play, 0.5, 1e-3);
    // The stop may fall one frame of 1/60 s to either side, plus 1 ms for rounded times. A 38 s
    // clip must therefore stop between about 37.982 and 38.018 s after its begin, counted from the
    // begin and not from the play 0.5 s earlier.
    EXPECT_NEAR(stop - begin, seconds, 1.0 / 60 + 1e-3) << "exactly its play time after the begin";
    // The clip's end hands back: the music, then the game's own back step to the selection.
    EXPECT_GE(TimeOf(run.trace, {{"ev", "sound"}, {"op", "bgm"}, {"id", "SelectBGM"}, {"t", stop}}), 0);
    // Keeps the last matching state, not the first. The comparison includes the stop's own time,
    // since the step back may be traced in the same frame as the stop. The pointer stays valid
    // because the trace is not changed after the run.
    const json* back = nullptr;
    for (const json& e : run.trace)
        if (e["ev"] == "state" && e["t"].get<double>() >= stop && e["game"] == 3) back = &e;
    ASSERT_TRUE(back) << "the game returns to the game selection";
    EXPECT_FALSE((*back)["video"].get<bool>());
    EXPECT_EQ(run.trace.back()["ev"], "end");
    // Games are numbered from 0, and 3 stands for none open, with the game selection showing. The
    // trace's last event carries the final state, so this also catches a game that reopened after
    // the step back.
    EXPECT_EQ(run.trace.back()["game"], 3);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "clip.png"));
    for (const json& e : support::Events(run.trace, "log")) EXPECT_NE(e["level"], "error") << e["text"];
}

TEST_F(RewardClipRun, AClipThatNeverBeginsWaitsForTheChildsBackPress) {
    json steps = PlayShapeGame();
    for (const json& s : json::parse(R"([
      {"waitfor": {"ev": "video", "op": "play"}, "timeout": 20},
      {"wait": 60},
      {"tap": {"button": "FunctionBtn.OnClickBackBtn"}},
      {"wait": 1.0}
    ])"))
        steps.push_back(s);
    const support::Run run = support::Script(steps, dir_, {"--seed", "3", "--network", "on", "--video-begin", "never"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto videos = support::Events(run.trace, "video");
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0]["op"], "play");
    EXPECT_EQ(videos[1]["op"], "stop") << "the back press hid the container, which stopped the player";
    // The 60 s wait is longer than any play time in the table of the test above (45 s at most). If
    // the game counted from the play instead of the begin, the stop would come before the back
    // press and this would fail.
    EXPECT_GT(videos[1]["t"].get<double>() - videos[0]["t"].get<double>(), 60.0);
    EXPECT_EQ(run.trace.back()["game"], 3);
    EXPECT_FALSE(run.trace.back()["video"].get<bool>());
}

// A clip that cannot be loaded: the sleeping bus for 3 s, then the game steps back by itself,
// with the music and the next clip in the order as after a finished one.
TEST_F(RewardClipRun, AClipThatCannotBeLoadedShowsItsStillPictureForThreeSecondsThenStepsBack) {
    json steps = PlayShapeGame();
    // The player fails 1 s after the play and the still picture then stays for 3 s, so a
    // screenshot about 2.5 s after the play falls in the middle of it. The last 3 s carry the
    // script past the moment the container hides, at about 4 s.
    for (const json& s : json::parse(R"([
      {"waitfor": {"ev": "video", "op": "play"}, "timeout": 20},
      {"wait": 2.5},
      {"screenshot": "failed.png"},
      {"wait": 3.0}
    ])"))
        steps.push_back(s);
    // The begin is switched off as well, as the default begin after 0.5 s would come before the
    // failure at 1 s.
    const support::Run run = support::Script(steps, dir_, {"--seed", "3", "--network", "on", "--video-begin", "never", "--video-fail", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto videos = support::Events(run.trace, "video");
    ASSERT_EQ(videos.size(), 1u) << "played, never begun; hiding a failed player stops nothing: " << ::testing::PrintToString(videos);
    const double play = videos[0]["t"];
    double failed = -1;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with those words, whatever detail follows them.
    for (const json& e : support::Events(run.trace, "log"))
        if (e["level"] == "error" && e["text"].get<std::string>().rfind("video: cannot play", 0) == 0) failed = e["t"];
    ASSERT_GT(failed, 0) << "the failure is logged";
    EXPECT_NEAR(failed - play, 1.0, 1.0 / 60 + 1e-3);
    const double shown = TimeOf(run.trace, {{"ev", "show"}, {"path", "OverlayCanvas/VideoContainer/LoadFailed"}});
    // This is the whole container's path, not that of the LoadFailed picture inside it: the test
    // wants the entire clip screen gone, not just the picture.
    const double hidden = TimeOf(run.trace, {{"ev", "hide"}, {"path", "OverlayCanvas/VideoContainer"}});
    ASSERT_GT(shown, 0);
    ASSERT_GT(hidden, 0) << "the clip's screen goes by itself";
    EXPECT_NEAR(hidden - shown, 3.0, 1.0 / 60 + 1e-3);
    EXPECT_GE(TimeOf(run.trace, {{"ev", "sound"}, {"op", "bgm"}, {"id", "SelectBGM"}, {"t", hidden}}), 0);
    EXPECT_EQ(run.trace.back()["game"], 3) << "back at the game selection";
    EXPECT_FALSE(run.trace.back()["video"].get<bool>());

    // The still picture: the sleeping bus in the middle of the light-blue screen.
    auto data = std::make_shared<SpriteData>();
    data->file = dir_ / "failed.png";
    data->size = {1920, 1080};
    const auto shot = Sprite(data).ToTexture();
    ASSERT_TRUE(shot);
    // A tolerance of 0.03 a channel is between 7 and 8 steps of 255, enough for rounding and
    // scaling but not for the picture's own colours to pass as background in bulk.
    const auto lightBlue = [](Color p) {
        return std::abs(p.r - 0.75f) < 0.03f && std::abs(p.g - 0.88f) < 0.03f && std::abs(p.b - 1.0f) < 0.03f;
    };
    // Both points lie beside the picture: its frame, 900 wide and centred in 1920, reaches from x
    // = 510 to 1410.
    EXPECT_TRUE(lightBlue(shot->GetPixel(300, 540)));
    EXPECT_TRUE(lightBlue(shot->GetPixel(1620, 540)));
    int drawn = 0;  // the picture's own pixels in its 900 x 620 frame
    // A grid of 30 rows by 44 columns, 1320 samples, just inside the frame. More than 100 must
    // differ from the background, which an empty container would not give.
    for (int y = 240; y < 840; y += 20)
        for (int x = 520; x < 1400; x += 20) drawn += lightBlue(shot->GetPixel(x, y)) ? 0 : 1;
    EXPECT_GT(drawn, 100) << "the still picture is drawn";
}

// libmpv is opened only when a real clip is to be played: the game does not link it, and a
// headless run through a finished game and its reward clip (the stand-in player) never maps it.
TEST_F(RewardClipRun, AHeadlessRunWithItsRewardClipNeverOpensLibmpv) {
    std::string dynamic;
    // Errors of the tool are read along with its output, so they show in the assertion's message
    // below. If the pipe cannot be opened the text stays empty and that assertion fails too.
    if (FILE* p = popen(("readelf -d '" + std::string(WOBBLEBUS_BIN) + "' 2>&1").c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) dynamic.append(buf, n);
        pclose(p);
    }
    // Without this check a missing or failing readelf would let the search for libmpv below pass
    // for want of any text.
    ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << "readelf: " << dynamic;
    EXPECT_NE(dynamic.find("[libSDL2-2.0.so.0]"), std::string::npos) << dynamic;
    // The name is left open at the end so that any version suffix matches.
    EXPECT_EQ(dynamic.find("[libmpv"), std::string::npos) << "the game links libmpv:\n" << dynamic;

    // The dynamic loader lists every library it maps, by dlopen too, into ld.<pid> files.
    struct LoaderLog {
        // The loader reads these variables when a process starts, so they affect the game launched
        // while this object lives and not the test program already running.
        explicit LoaderLog(const std::filesystem::path& prefix) {
            ::setenv("LD_DEBUG", "files", 1);
            ::setenv("LD_DEBUG_OUTPUT", prefix.c_str(), 1);
        }
        // Cleared on every way out of the scope, so games started by later tests write no loader
        // logs.
        ~LoaderLog() {
            ::unsetenv("LD_DEBUG");
            ::unsetenv("LD_DEBUG_OUTPUT");
        }
    };
    json steps = PlayShapeGame();
    for (const json& s : json::parse(R"([
      {"waitfor": {"ev": "video", "op": "begin"}, "timeout": 20},
      {"wait": 1.0}
    ])"))
        steps.push_back(s);
    // Declared outside the block so that the result outlives the logging scope.
    support::Run run;
    {
        const LoaderLog loaderLog(dir_ / "ld");
        run = support::Script(steps, dir_, {"--seed", "3", "--network", "on"});
    }
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The script ends 1 s after the begin, long before the shortest clip is over, so no stop is
    // expected.
    ASSERT_EQ(support::Events(run.trace, "video").size(), 2u) << "the clip's play and begin";
    std::string mapped;
    for (const auto& f : std::filesystem::directory_iterator(dir_))
        if (f.path().filename().string().rfind("ld.", 0) == 0) mapped += support::ReadFile(f.path());
    // Shows that the log was written and does list libraries; otherwise finding no libmpv would
    // prove nothing.
    ASSERT_NE(mapped.find("file=libSDL2-2.0.so.0"), std::string::npos) << "the loader's log of the game's libraries";
    EXPECT_EQ(mapped.find("libmpv"), std::string::npos) << "libmpv was mapped";
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ScreenCase {
    const char* name;
    int width, height;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
// Takes the parameter through WithParamInterface, because the fixture already derives from Test
// and TestWithParam would bring in a second copy of it.
class ClipOnScreen : public RewardClipRun, public ::testing::WithParamInterface<ScreenCase> {};

// Whatever the screen's shape, the clip's screen covers it edge to edge: no game beside it.
TEST_P(ClipOnScreen, TheContainerCoversTheScreenFromEdgeToEdge) {
    const ScreenCase& c = GetParam();
    // Opens the game and starts the clip by direct calls, without playing. As the clip never
    // begins, the container is still waiting when the screenshot is taken.
    const json steps = json::parse(R"([
      {"wait": 0.2},
      {"call": {"object": "GameManager"}, "method": "SelectPackage", "args": [1]},
      {"call": {"object": "GameManager"}, "method": "OpenGame", "args": [0]},
      {"wait": 1.0},
      {"call": {"object": "GameManager"}, "method": "FunctionBtnActive", "args": [true]},
      {"call": {"object": "GameManager"}, "method": "YoutubePlay"},
      {"wait": 0.5},
      {"screenshot": "waiting.png"}
    ])");
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const support::Run run = support::Script(steps, dir_, {"--network", "on", "--video-begin", "never", "--size", size});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    auto data = std::make_shared<SpriteData>();
    data->file = dir_ / "waiting.png";
    data->size = {static_cast<float>(c.width), static_cast<float>(c.height)};
    const auto shot = Sprite(data).ToTexture();
    ASSERT_TRUE(shot);
    // The sample points below are worked out from the case's size, so a shot of another width
    // would be read in the wrong places.
    ASSERT_EQ(shot->Width(), c.width);
    // The container's light blue (191, 224, 255), at the left and right edges and at the top and
    // bottom of the 16:9 picture, beside the waiting bus.
    const auto lightBlue = [](Color p) {
        return std::abs(p.r - 0.75f) < 0.03f && std::abs(p.g - 0.88f) < 0.03f && std::abs(p.b - 1.0f) < 0.03f;
    };
    // Rows count from the bottom. At 1024 x 768 the 16:9 picture is 576 high, giving rows 669 and
    // 99; at 2000 x 900 it is limited to the screen's 900, giving 897 and 3. The 3 pixels keep the
    // samples off the very edge.
    const int top = (c.height + std::min(c.height, c.width * 9 / 16)) / 2 - 3;
    const int bottom = (c.height - std::min(c.height, c.width * 9 / 16)) / 2 + 3;
    // The side points at half height and the two corners catch a strip of the game left beside the
    // container on wide screens.
    for (const auto& [x, y] : {std::pair{2, c.height / 2}, std::pair{c.width - 3, c.height / 2}, std::pair{c.width / 2, top},
                               std::pair{c.width / 2, bottom}, std::pair{2, bottom}, std::pair{c.width - 3, top}})
        EXPECT_TRUE(lightBlue(shot->GetPixel(x, y))) << "at (" << x << ", " << y << ") from the lower left";
}

// Only the first shape is taller than 16:9; the second matches it and the other two are wider, so
// both ways of not fitting are covered.
INSTANTIATE_TEST_SUITE_P(Shapes, ClipOnScreen,
                         ::testing::Values(ScreenCase{"four_by_three", 1024, 768}, ScreenCase{"sixteen_by_nine", 1280, 720},
                                           ScreenCase{"twenty_by_nine", 2000, 900}, ScreenCase{"twenty_one_by_nine", 2560, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused value must end the program with exit code 2 and a message naming the option. The
// script has no steps, so nothing in it can cause the failure.
TEST(RewardClipOption, VideoBeginTakesSecondsOrNever) {
    const auto dir = support::FreshDir("video_begin_option");
    for (const char* bad : {"soon", "-1", "1e9", ""}) {
        const support::Run run = support::Script(json::array(), dir, {"--video-begin", bad});
        EXPECT_EQ(run.exitCode, 2) << bad << ": " << run.output;
        EXPECT_NE(run.output.find("--video-begin"), std::string::npos);
    }
    // Here "never" is refused as well, although --video-begin takes it: a failure needs a time in
    // seconds.
    for (const char* bad : {"never", "-1", "1e9", ""}) {
        const support::Run run = support::Script(json::array(), dir, {"--video-fail", bad});
        EXPECT_EQ(run.exitCode, 2) << bad << ": " << run.output;
        EXPECT_NE(run.output.find("--video-fail"), std::string::npos);
    }
}

}  // namespace
