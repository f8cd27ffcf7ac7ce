// The video player component: its notice to the scene, its art while loading and on failure,
// and stopping when its container is hidden; on the headless twin and on the real player.
#include <chrono>
#include <thread>
#include <utility>

#include "clip_fixture.h"
#include "platform/audio/audio.h"
#include "platform/base/trace.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/scene/reflect.h"
#include "platform/video/fake_video.h"
#include "platform/video/mpv_video.h"
#include "platform/video/video.h"
#include "platform/video/video_backend.h"
#include "platform/video/video_player.h"

namespace {

// What the scene binds the player's notice to.
class BeginCounter : public Component {
public:
    // Raised by the begin notice and the fail notice, so a test can tell none, one and repeated
    // notices apart.
    int count = 0, failed = 0;
    template <class V>
    void Reflect(V& v) {
        // The names given here are the second half of the bindings in SetUp, such as
        // "BeginCounter.Count"; change both together.
        v.Operation("Count", &BeginCounter::Count);
        v.Operation("Failed", &BeginCounter::Failed);
    }
    void Count() { ++count; }
    void Failed() { ++failed; }
};

// Builds a small scene for the tests: a container with the waiting art, the failure art and the
// player, and a counter outside it that takes the notices. A test picks a backend through Video,
// calls Play, steps the scene and then reads the counter, the two arts and the traced operations.
// The audio, device, trace and backend settings are global, so TearDown puts them back for the
// next test.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs for each test, but the static's initializer runs once in the process, so the
        // component type is registered a single time.
        static const bool registered = [] {
            RegisterComponent<BeginCounter>("BeginCounter");
            return true;
        }();
        (void)registered;
        scene_.MakeActive();
        // The writer captures this fixture, so TearDown must put the previous one back before the
        // fixture is gone.
        previousTrace_ = Trace::SetWriter([this](const TraceEvent& e) {
            if (e.ev == "video") video_.push_back(std::get<std::string>(*e.Find("op")) + " " + std::get<std::string>(*e.Find("url")));
        });
        // A root of its own, not a child of the container: hiding the container leaves the object
        // that receives the notices active.
        GameObject& counterObj = scene_.CreateRoot("Counter");
        counter_ = &counterObj.AddComponent<BeginCounter>();
        container_ = &MakeCanvas(scene_, "VideoContainer");
        waiting_ = &container_->CreateChild("Waiting");
        // Both arts start inactive, so one that is active later was shown by the player.
        waiting_->InitActive(false);
        failed_ = &container_->CreateChild("Failed");
        failed_->InitActive(false);
        GameObject& p = container_->CreateChild("Player");
        p.AddComponent<Image>();
        player_ = &p.AddComponent<VideoPlayer>();
        // The target is an object and the operation a text, resolved through the registered
        // component name and the name given in Reflect. The compiler cannot notice a mismatch.
        player_->onBegin.target = &counterObj;
        player_->onBegin.operation = "BeginCounter.Count";
        player_->onFail.target = &counterObj;
        player_->onFail.operation = "BeginCounter.Failed";
        player_->waitingArt = waiting_;
        player_->failedArt = failed_;
        // One frame runs before the test body, so the frames a test counts begin after the scene's
        // first step.
        scene_.Step(kDt);
    }

    void TearDown() override {
        Audio::SetGroupVolume(Audio::Group::Music, 1);
        Audio::SetGroupVolume(Audio::Group::Effects, 1);
        Audio::SetMute(false);
        Device::SetHolding(false);
        Trace::SetWriter(previousTrace_);
        // Drops the test's backend factory, which may hold objects captured by the test, such as
        // the BeneathLog.
        Video::SetBackend({});
    }

    // Scene time without sleeping: 30 frames are 0.5 s to the headless twin, however fast they
    // run. The real player needs RunUntil.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene_.Step(kDt);
    }

    // Real time for the real player: frames of the loop until `done`.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        // The steady clock keeps the limit independent of changes to the system time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            scene_.Step(kDt);
            // Checked after the step, so `done` sees the result of the frame just run.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Time ran out. With a condition that is never true the call serves as a plain wait, and
        // its result is ignored.
        return false;
    }

    std::string Link(int start) const { return clip_.Link(start); }
    // Valid once a play has made an mpv backend; with no backend or another kind the cast gives
    // null, which must not be dereferenced.
    MpvVideo& Real() { return *dynamic_cast<MpvVideo*>(player_->Backend()); }

    static constexpr float kDt = 1.0f / 60;
    // Constructing it makes no clip. Tests that really play one call Make themselves, so the
    // others do not need ffmpeg.
    LocalClip clip_;
    LogCapture log_;
    Scene scene_;
    Trace::Writer previousTrace_;
    // The traced operations in order, as "op url"; back() is the latest.
    std::vector<std::string> video_;
    BeginCounter* counter_ = nullptr;
    // Point into scene_ and are filled by SetUp.
    GameObject *container_ = nullptr, *waiting_ = nullptr, *failed_ = nullptr;
    VideoPlayer* player_ = nullptr;
};

TEST_F(PlayerTest, HeadlessTwinBeginsAfterItsSecondsThenShowsAPictureUntilStopped) {
    Video::UseFake(0.5f);
    const std::string url = "https://youtu.be/abc?t=18";
    player_->Play(url);
    // Compares the whole list, so anything traced before the play would fail here too.
    EXPECT_EQ(video_, (std::vector<std::string>{"play " + url}));
    EXPECT_TRUE(waiting_->ActiveSelf()) << "the waiting bus while it loads";
    EXPECT_FALSE(player_->ShowsPicture());
    // 29 frames are about 0.483 s, just short of the 0.5 s; the next frame completes them.
    Frames(29);
    EXPECT_EQ(counter_->count, 0);
    Frames(1);
    EXPECT_EQ(counter_->count, 1) << "begins 0.5 s (30 frames) after the play";
    EXPECT_EQ(video_.back(), "begin " + url);
    EXPECT_FALSE(waiting_->ActiveSelf());
    EXPECT_TRUE(player_->ShowsPicture());
    Frames(120);
    EXPECT_EQ(counter_->count, 1) << "one notice per play";
    player_->Stop();
    EXPECT_EQ(video_.back(), "stop " + url);
    EXPECT_FALSE(player_->ShowsPicture());
    EXPECT_FALSE(failed_->ActiveSelf());
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(PlayerTest, AClipThatNeverBeginsKeepsTheWaitingArtWithoutATimeOut) {
    // Without a value the twin never begins, which leaves the player loading for as long as the
    // test runs.
    Video::UseFake(std::nullopt);
    player_->Play("https://youtu.be/abc?t=18");
    // 7200 frames, two minutes of scene time, to show that no time limit ends the loading.
    Frames(60 * 120);
    EXPECT_EQ(counter_->count, 0);
    EXPECT_TRUE(waiting_->ActiveSelf());
    EXPECT_FALSE(failed_->ActiveSelf());
    EXPECT_EQ(player_->CurrentPhase(), VideoPlayer::Phase::Loading);
}

TEST_F(PlayerTest, HidingTheContainerStopsTheClipAndShowingItAgainDoesNotResume) {
    Video::UseFake(0.5f);
    player_->Play("https://youtu.be/abc");
    // Ten frames past the 30 it needs to begin, so the clip is playing when the container is
    // hidden.
    Frames(40);
    ASSERT_EQ(counter_->count, 1);
    container_->SetActive(false);
    EXPECT_EQ(video_.back(), "stop https://youtu.be/abc");
    EXPECT_EQ(player_->CurrentPhase(), VideoPlayer::Phase::Idle);
    EXPECT_FALSE(player_->ShowsPicture());
    container_->SetActive(true);
    // Twice the loading time: a clip that had resumed would have sent a second notice by now.
    Frames(60);
    EXPECT_EQ(counter_->count, 1);
    EXPECT_FALSE(player_->ShowsPicture());
    // Hidden while still loading: the notice never comes.
    player_->Play("https://youtu.be/abc");
    // A third of the 30 loading frames, so the clip is hidden before its notice is due.
    Frames(10);
    container_->SetActive(false);
    container_->SetActive(true);
    Frames(60);
    EXPECT_EQ(counter_->count, 1);
    EXPECT_FALSE(waiting_->ActiveSelf());
}

TEST_F(PlayerTest, HeadlessTwinWaitsWhileTheAppHoldsStill) {
    Video::UseFake(0.5f);
    player_->Play("https://youtu.be/abc");
    Frames(20);
    Device::SetHolding(true);
    Frames(60);
    EXPECT_EQ(counter_->count, 0) << "the loading time does not run while held";
    Device::SetHolding(false);
    // 20 frames before the hold and 9 after it make 29; the 60 held ones would have passed the
    // limit long ago.
    Frames(9);
    EXPECT_EQ(counter_->count, 0);
    Frames(1);
    EXPECT_EQ(counter_->count, 1) << "begins after its 30 frames, the held ones not counted";
}

TEST_F(PlayerTest, RealPlayerPausesWhileTheAppHoldsStillAndGoesOnAfter) {
    ASSERT_TRUE(clip_.Make());
    Video::UseMpv(false);
    player_->Play(Link(1));
    // The link starts at second 1, so a position past 1.2 shows that the clip is really moving
    // before it is held.
    ASSERT_TRUE(RunUntil([&] { return counter_->count == 1 && Real().Position() > 1.2; })) << ::testing::PrintToString(log_.errors);
    Device::SetHolding(true);
    // mpv may finish the frame it is on; after that the clip stands still.
    RunUntil([] { return false; }, 0.2);
    const double held = Real().Position();
    // A clip that ran on would gain about 0.6 s here, far more than the 0.02 s allowed below.
    RunUntil([] { return false; }, 0.6);
    EXPECT_NEAR(Real().Position(), held, 0.02) << "the clip stands still while held";
    EXPECT_EQ(player_->CurrentPhase(), VideoPlayer::Phase::Playing) << "held is not stopped";
    Device::SetHolding(false);
    EXPECT_TRUE(RunUntil([&] { return Real().Position() > held + 0.3; }, 3)) << "it goes on from where it stood";
    EXPECT_TRUE(log_.errors.empty()) << ::testing::PrintToString(log_.errors);
}

TEST_F(PlayerTest, TheClipsSoundFollowsTheMusicVolumeAndMute) {
    Video::UseFake(0.5f);
    // Set before the play: the check after it runs without a frame between, so Play itself must
    // pass the volume on.
    Audio::SetGroupVolume(Audio::Group::Music, 0.4f);
    player_->Play("https://youtu.be/abc");
    auto* fake = dynamic_cast<FakeVideo*>(player_->Backend());
    ASSERT_TRUE(fake);
    EXPECT_FLOAT_EQ(fake->Volume(), 0.4f) << "from the start of the play";
    struct Case {
        float music, effects;
        bool mute;
        float clip;
    };
    // The rows run in order on one clip. The third mutes at 0.7 and expects 0, the fourth unmutes
    // and expects 0.7 again: muting must not lose the music volume.
    const Case cases[] = {
        {0.4f, 1, false, 0.4f},
        {1, 0.2f, false, 1},  // the effects volume is not the clip's
        {0.7f, 1, true, 0},   // the M key during a clip
        {0.7f, 1, false, 0.7f},
        {0, 1, false, 0},
    };
    Frames(40);
    ASSERT_EQ(player_->CurrentPhase(), VideoPlayer::Phase::Playing);
    for (const Case& c : cases) {
        Audio::SetGroupVolume(Audio::Group::Music, c.music);
        Audio::SetGroupVolume(Audio::Group::Effects, c.effects);
        Audio::SetMute(c.mute);
        // One frame is enough for the player to hand a changed volume to its backend.
        Frames(1);
        EXPECT_FLOAT_EQ(fake->Volume(), c.clip) << "music " << c.music << " effects " << c.effects << " mute " << c.mute;
    }
    // Muted between two clips: the next one starts silent.
    player_->Stop();
    // At full music volume, a volume of 0 below can come from the mute alone.
    Audio::SetGroupVolume(Audio::Group::Music, 1);
    Audio::SetMute(true);
    player_->Play("https://youtu.be/abc");
    // No frame has run since the play. `fake` dates from the first clip, so this relies on the
    // player keeping its backend from one clip to the next.
    EXPECT_FLOAT_EQ(fake->Volume(), 0);
}

// A backend that shows its clip itself beneath the game's screen, as the browser's page does.
struct BeneathLog {
    // The boxes in the order they were handed over; back() is where the clip lies now.
    std::vector<VideoBox> places;
    int plays = 0, stops = 0;
    // Set by the test to have the next Poll report the beginning, which clears it again.
    bool beginNow = false;
};
// Allows a hundredth of a pixel for rounding in the float transforms.
void ExpectBox(const VideoBox& got, const VideoBox& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.width, want.width, 0.01f);
    EXPECT_NEAR(got.height, want.height, 0.01f);
}

// Writes down what the player asks of it. The player gets the backend as a unique_ptr, so the log
// is shared: the test can read it whatever becomes of the backend.
class BeneathBackend : public VideoBackend {
public:
    explicit BeneathBackend(std::shared_ptr<BeneathLog> log) : log_(std::move(log)) {}
    void Play(const VideoLink& /*link*/) override { ++log_->plays; }
    void Stop() override { ++log_->stops; }
    void Hold(bool /*hold*/) override {}
    void SetVolume(float /*volume*/) override {}
    std::vector<VideoNotice> Poll(float /*dt*/) override {
        // Reads and clears the flag in one step, so setting it once gives exactly one notice.
        if (!std::exchange(log_->beginNow, false)) return {};
        return {VideoNotice{VideoNotice::Kind::Began, {}}};
    }
    bool TakeFrame(std::shared_ptr<Texture2D>& /*frame*/) override {
        // Fails the test if the player asks for frames although ShowsBeneath is true.
        ADD_FAILURE() << "a clip beneath the screen hands no frames";
        return false;
    }
    bool ShowsBeneath() const override { return true; }
    void Place(const VideoBox& box) override { log_->places.push_back(box); }

private:
    std::shared_ptr<BeneathLog> log_;
};

TEST_F(PlayerTest, AClipBeneathTheScreenIsPlacedOnItsRectangleAndSeenThroughItOnceItBegins) {
    auto log = std::make_shared<BeneathLog>();
    Video::SetBackend([log] { return std::make_unique<BeneathBackend>(log); });
    GameObject& o = player_->gameObject();
    // The upper right quarter of the 1920 x 1080 reference view (the camera's default screen).
    o.rect = UIRect{{960, 540}, {0.5f, 0.5f}};
    o.SetLocalPosition({480, 270, 0});
    const Image* image = o.GetComponent<Image>();
    player_->Play("https://youtu.be/abc?t=3");
    ASSERT_EQ(log->plays, 1);
    ASSERT_FALSE(log->places.empty()) << "placed as soon as it plays";
    // Positions count from the screen's middle with y up, boxes from the upper left with y down.
    // The centre (480, 270) lies at (1440, 270) on the screen; less half of 960 x 540 that gives
    // the corner (960, 0).
    const VideoBox quarter{960, 0, 960, 540};
    ExpectBox(log->places.back(), quarter);
    Frames(3);
    EXPECT_FALSE(image->seeThrough) << "the waiting picture covers it while it loads";
    EXPECT_TRUE(waiting_->ActiveSelf());
    EXPECT_FALSE(player_->ShowsPicture());

    log->beginNow = true;
    // The backend is polled within this frame, so the notice, the see-through image and the hidden
    // waiting art all come from one step.
    Frames(1);
    EXPECT_EQ(counter_->count, 1);
    EXPECT_TRUE(image->seeThrough) << "playing, the clip is seen through its rectangle";
    EXPECT_TRUE(player_->ShowsPicture());
    EXPECT_FALSE(waiting_->ActiveSelf());

    // Moved (a resized window moves it the same way), the clip follows at the next frame.
    o.SetLocalPosition({-480, -270, 0});
    Frames(1);
    // The centre (-480, -270) lies at (480, 810) on the screen, which puts the corner at (0, 540).
    const VideoBox lowerLeft{0, 540, 960, 540};
    ExpectBox(log->places.back(), lowerLeft);
    // Counted before the stop, so a box placed by Stop itself would be noticed as well.
    const std::size_t placed = log->places.size();
    player_->Stop();
    EXPECT_FALSE(image->seeThrough) << "stopped, nothing is seen through";
    Frames(5);
    EXPECT_EQ(log->places.size(), placed) << "nothing is placed once stopped";
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(PlayerTest, ALinkOutsideTheServiceIsRefusedAndShowsTheStillPicture) {
    // The factory fails the test when called: a link must be refused before a backend is made for
    // it.
    Video::SetBackend([]() -> std::unique_ptr<VideoBackend> {
        ADD_FAILURE() << "no backend is made for a refused link";
        return nullptr;
    });
    player_->Play("https://example.com/clip?t=3");
    // No frame has run since the play: a refusal shows its art, logs the link and tells the scene
    // within Play.
    EXPECT_TRUE(failed_->ActiveSelf());
    EXPECT_FALSE(waiting_->ActiveSelf());
    EXPECT_TRUE(log_.HasError("https://example.com/clip?t=3"));
    EXPECT_EQ(counter_->failed, 1) << "the scene is told";
    Frames(60);
    EXPECT_EQ(counter_->count, 0);
    EXPECT_EQ(counter_->failed, 1);
}

struct FailCase {
    const char* name;
    // Seconds until the clip begins, or no value for one that never does.
    std::optional<float> beginAfter;
    // Seconds from the play, not from the beginning: 2.0 with a begin at 0.5 breaks off after 1.5
    // s of playing.
    float failAfter;
    // The number of begin notices expected by the time the clip fails.
    int begun;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
// PlayerTest already derives from Test, so the parameter comes in through WithParamInterface. The
// plain PlayerTest tests stay without one.
class PlayerFails : public PlayerTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(PlayerFails, TheSceneIsToldOnceWhenAClipCannotBeLoadedOrBreaksOff) {
    const FailCase& c = GetParam();
    Video::UseFake(c.beginAfter, c.failAfter);
    player_->Play("https://youtu.be/abc?t=18");
    // Stops one frame short of the failure: 59 frames for 1.0 s, 119 for 2.0 s.
    Frames(static_cast<int>(c.failAfter * 60) - 1);
    EXPECT_EQ(counter_->failed, 0);
    Frames(1);
    EXPECT_EQ(counter_->failed, 1);
    // A clip that breaks off had begun at frame 30 and keeps that one notice; one that cannot be
    // loaded has none.
    EXPECT_EQ(counter_->count, c.begun);
    EXPECT_TRUE(failed_->ActiveSelf());
    EXPECT_FALSE(waiting_->ActiveSelf());
    EXPECT_FALSE(player_->ShowsPicture());
    Frames(120);
    EXPECT_EQ(counter_->failed, 1) << "once";
}

// The last argument names the tests after the case. GoogleTest allows letters, digits and
// underscores there, so a case name must have no spaces or hyphens.
INSTANTIATE_TEST_SUITE_P(Kinds, PlayerFails,
                         ::testing::Values(FailCase{"cannot_be_loaded", std::nullopt, 1.0f, 0}, FailCase{"breaks_off", 0.5f, 2.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, RealPlayerNotifiesTheSceneAndStopsWhenItsContainerIsHidden) {
    ASSERT_TRUE(clip_.Make());
    Video::UseMpv(false);
    player_->Play(Link(2));
    ASSERT_TRUE(RunUntil([&] { return counter_->count == 1; })) << ::testing::PrintToString(log_.errors);
    EXPECT_EQ(video_.back(), "begin " + Link(2));
    // Waited for apart from the notice, since the first picture need not be there in the same
    // frame.
    ASSERT_TRUE(RunUntil([&] { return player_->ShowsPicture(); }));
    EXPECT_FALSE(waiting_->ActiveSelf());
    // Sound must be running before the container is hidden, or the check that it stops would prove
    // nothing.
    ASSERT_TRUE(RunUntil([&] { return Real().AudioPlaying(); }));
    container_->SetActive(false);
    // The real player ends the clip in its own time, so the test runs frames until it is idle
    // instead of checking at once.
    ASSERT_TRUE(RunUntil([&] { return Real().Idle(); }, 3));
    EXPECT_TRUE(RunUntil([&] { return !Real().AudioPlaying(); }, 1)) << "the sound stops with the picture";
    EXPECT_FALSE(player_->ShowsPicture());
    EXPECT_EQ(video_.back(), "stop " + Link(2));
}

TEST_F(PlayerTest, RealPlayerShowsTheStillPictureWhenTheFileIsMissing) {
    Video::UseMpv(false);
    // The temporary directory exists but no clip is made in it, so the link is well formed and the
    // failure comes from opening the file.
    const std::string link = "file://" + (clip_.dir.path() / "gone.mkv").string();
    player_->Play(link);
    // Unlike a refused link, this one is accepted and shows the waiting art until the player
    // reports the failure.
    EXPECT_TRUE(waiting_->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return failed_->ActiveSelf(); }));
    EXPECT_FALSE(waiting_->ActiveSelf());
    EXPECT_EQ(counter_->count, 0);
    EXPECT_TRUE(log_.HasError("video: cannot play " + link));
    EXPECT_TRUE(container_->ActiveSelf()) << "the container stays; the child leaves with back or home";
}

TEST_F(PlayerTest, RealPlayerWithoutLibmpvShowsTheStillPictureWithOneErrorLine) {
    Video::SetBackend([] {
        MpvVideo::Options o;
        o.sound = false;
        o.library = "libmpv-absent.so.9";
        return std::make_unique<MpvVideo>(o);
    });
    const std::string link = Link(2);
    player_->Play(link);
    // Needs no real waiting: without its library the player reports the failure at the first poll
    // after the play.
    Frames(2);
    EXPECT_TRUE(failed_->ActiveSelf());
    EXPECT_FALSE(waiting_->ActiveSelf());
    EXPECT_FALSE(player_->ShowsPicture());
    EXPECT_EQ(player_->CurrentPhase(), VideoPlayer::Phase::Failed);
    EXPECT_EQ(counter_->count, 0);
    // An ASSERT, since the next line reads the first entry.
    ASSERT_EQ(log_.errors.size(), 1u) << ::testing::PrintToString(log_.errors);
    // rfind from position 0 can match at the very start alone, so this checks how the line begins
    // and leaves its end open.
    EXPECT_EQ(log_.errors[0].rfind("video: cannot play " + link + ": cannot load libmpv-absent.so.9", 0), 0u) << log_.errors[0];
    // The next clip fails the same way.
    player_->Play(link);
    // A new play leaves the failed state and loads again, even though the last one failed.
    EXPECT_TRUE(waiting_->ActiveSelf());
    Frames(2);
    EXPECT_TRUE(failed_->ActiveSelf());
    // One line from each of the two plays.
    EXPECT_EQ(log_.errors.size(), 2u);
}

}  // namespace
