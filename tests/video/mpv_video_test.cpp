// The real player (libmpv, software rendering, no audio device) on a local clip.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "clip_fixture.h"
#include "platform/graphics/texture.h"
#include "platform/video/mpv_video.h"

namespace {

using Clock = std::chrono::steady_clock;

// The counters and failures only move while PollUntil runs, and they add up over a whole test, so
// a second play is seen as began_ reaching 2. Members go in reverse order: frame_ is released
// before player_, and player_ ends before the log capture and the clip it may have open.
class MpvVideoTest : public ::testing::Test {
protected:
    MpvVideoTest() : player_(Options()) {}
    void SetUp() override { ASSERT_TRUE(clip_.Make()); }
    std::string Link(int start) const { return clip_.Link(start); }

    // Static because the constructor calls it while the members are still being set up. With sound
    // off the tests need no audio device, yet they still expect AudioPlaying to turn true.
    static MpvVideo::Options Options() {
        MpvVideo::Options o;
        o.sound = false;
        return o;
    }

    // Polls like the frame loop until `done` or the time is up; collects notices and frames.
    bool PollUntil(const std::function<bool()>& done, double seconds = 10) {
        // The steady clock keeps the deadline right when the system time is changed.
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            for (const VideoNotice& n : player_.Poll(1.0f / 60)) {
                if (n.kind == VideoNotice::Kind::Began) ++began_;
                if (n.kind == VideoNotice::Kind::Failed) failures_.push_back(n.detail);
            }
            // Only a true result counts as a picture, and frame_ keeps the latest one for tests
            // that look at its pixels.
            if (player_.TakeFrame(frame_)) ++frames_;
            // Asked after the notices and the frame of this round are counted, so a condition sees
            // them at once and not a round later.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A timeout is no failure in itself; the caller decides. A condition that is never true
        // therefore serves to let the player run for a fixed time.
        return false;
    }

    // A refused link marks the test failed but does not end it: the caller gets a default link and
    // goes on.
    VideoLink Parse(const std::string& url) {
        std::string why;
        const auto link = ParseVideoLink(url, why);
        EXPECT_TRUE(link) << why;
        return link.value_or(VideoLink{});
    }

    LocalClip clip_;
    LogCapture log_;
    MpvVideo player_;
    int began_ = 0, frames_ = 0;
    std::vector<std::string> failures_;
    std::shared_ptr<Texture2D> frame_;
};

TEST_F(MpvVideoTest, BeginsAtTheLinksStartSecondAndShowsTheClipsPicture) {
    ASSERT_TRUE(player_.Ok()) << player_.Error();
    player_.Play(Parse(Link(3)));
    ASSERT_TRUE(PollUntil([&] { return began_ > 0; })) << ::testing::PrintToString(failures_);
    const double at = player_.Position();
    // The clip has 30 frames a second and a keyframe every 15, so second 3 is frame 90, itself a
    // keyframe. The lower bound allows 0.05 s of rounding, the upper one half a second for the
    // time between the start and this reading.
    EXPECT_GE(at, 3.0 - 0.05);
    EXPECT_LE(at, 3.5) << "playback starts at the link's start second";
    // The begin notice may come before the first picture, so the frames are waited for separately.
    EXPECT_TRUE(PollUntil([&] { return frames_ >= 3; }));
    ASSERT_TRUE(frame_);
    EXPECT_EQ(frame_->Width(), 320);
    EXPECT_EQ(frame_->Height(), 180);
    // The test picture is colourful: far from one plain colour.
    const Color a = frame_->GetPixel(20, 90), b = frame_->GetPixel(300, 90), c = frame_->GetPixel(160, 20);
    // Sums the differences of the three channels, so two equal colours give 0 and black against
    // white gives 3 when channels run from 0 to 1.
    const auto dist = [](Color p, Color q) { return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b); };
    // Three points are compared in pairs, so two of them may happen to match; one plain colour
    // would give 0.
    EXPECT_GT(dist(a, b) + dist(b, c) + dist(a, c), 0.5f);
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(began_, 1) << "one begin notification per play";
}

TEST_F(MpvVideoTest, StopEndsPictureAndSound) {
    player_.Play(Parse(Link(1)));
    // Picture and sound must both be running first, or finding them gone after the stop would
    // prove nothing.
    ASSERT_TRUE(PollUntil([&] { return began_ > 0 && frames_ >= 2 && player_.AudioPlaying(); }));
    EXPECT_FALSE(player_.Idle());
    player_.Stop();
    EXPECT_TRUE(PollUntil([&] { return player_.Idle(); }, 3));
    // Counted only once the player is idle, since a frame may still arrive while the stop takes
    // effect. The 0.4 s that follow would hold about 12 frames of a running clip.
    const int framesAtStop = frames_;
    PollUntil([] { return false; }, 0.4);
    EXPECT_EQ(frames_, framesAtStop) << "no picture after the stop";
    EXPECT_FALSE(player_.AudioPlaying()) << "no sound after the stop";
    // A position below zero means that no clip is open.
    EXPECT_LT(player_.Position(), 0);
    EXPECT_TRUE(failures_.empty()) << "a stop is no failure";
}

TEST_F(MpvVideoTest, AMissingFileReportsTheFailure) {
    // The link itself is well formed and passes Parse; the failure has to come from opening the
    // file, and arrives as a notice from Poll.
    player_.Play(Parse("file://" + (clip_.dir.path() / "nothing-here.mkv").string()));
    ASSERT_TRUE(PollUntil([&] { return !failures_.empty(); }));
    EXPECT_EQ(began_, 0);
    EXPECT_EQ(frames_, 0);
}

TEST_F(MpvVideoTest, TheVolumeScalesTheClipsLoudnessAndHoldsForTheNextClip) {
    ASSERT_TRUE(player_.Ok()) << player_.Error();
    // mpv's percentage is on a cubic curve: a loudness of 0.125 is 50 %.
    const std::pair<float, double> cases[] = {{1, 100}, {0.125f, 50}, {0, 0}, {7, 100}, {-1, 0}};
    // The percentage is 100 times the cube root of the loudness: 0.5 cubed is 0.125, hence 50.
    // Loudness outside 0 to 1 is clamped, so 7 gives 100 and -1 gives 0.
    for (const auto& [volume, percent] : cases) {
        player_.SetVolume(volume);
        EXPECT_NEAR(player_.VolumePercent(), percent, 0.01) << volume;
    }
    // Set before Play on purpose: the loop above ended at 0, and the check after the start must
    // find 50 without another SetVolume.
    player_.SetVolume(0.125f);
    player_.Play(Parse(Link(1)));
    ASSERT_TRUE(PollUntil([&] { return began_ > 0 && player_.AudioPlaying(); }));
    EXPECT_NEAR(player_.VolumePercent(), 50, 0.01) << "a new clip keeps the volume";
    EXPECT_TRUE(log_.errors.empty()) << ::testing::PrintToString(log_.errors);
}

TEST_F(MpvVideoTest, ANewPlayReplacesTheClipAndBeginsAgain) {
    player_.Play(Parse(Link(1)));
    ASSERT_TRUE(PollUntil([&] { return began_ == 1; }));
    player_.Play(Parse(Link(4)));
    ASSERT_TRUE(PollUntil([&] { return began_ == 2; }));
    // The first clip started at second 1, so a position from 4 on shows that the second link's
    // start was used.
    EXPECT_GE(player_.Position(), 4.0 - 0.05);
    EXPECT_LE(player_.Position(), 4.5);
    EXPECT_TRUE(failures_.empty());
}

// A port on this machine that counts who connects; nobody is answered.
class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 16) == 0 &&
              ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0;
        port_ = ntohs(a.sin_port);
    }
    ~Listener() {
        if (fd_ >= 0) ::close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    bool Ok() const { return ok_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/clip.mkv"; }
    // Connections so far: the kernel completes them in the backlog whether or not we accept.
    int Connections() {
        for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0; ++connections_) ::close(c);
        return connections_;
    }

private:
    int fd_ = -1, port_ = 0, connections_ = 0;
    bool ok_ = false;
};

// A file: link names a plain video file: a playlist, an EDL or a reference file behind it (under
// a video file's name), a folder or a FIFO is not followed, walked or waited on. Each fails as a
// clip that cannot be loaded, and no connection reaches the address it names.
TEST_F(MpvVideoTest, ALocalLinkIsPlayedAsItIsAndLeadsToNoOtherAddress) {
    ASSERT_TRUE(player_.Ok()) << player_.Error();
    Listener listener;
    ASSERT_TRUE(listener.Ok());
    const std::string url = listener.Url();
    const auto& dir = clip_.dir.path();
    struct Case {
        const char* file;
        std::string text;  // empty: made below
    };
    const Case cases[] = {
        {"m3u.mp4", "#EXTM3U\n" + url + "\n"},
        {"pls.mkv", "[playlist]\nFile1=" + url + "\nNumberOfEntries=1\n"},
        {"edl.webm", "# mpv EDL v0\n" + url + "\n"},
        {"hls.mp4", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + url + "\n#EXT-X-ENDLIST\n"},
        {"ref.mov", "[Reference]\nRef1=" + url + "\n"},
        {"folder.mkv", ""},
        {"pipe.mp4", ""},
    };
    std::filesystem::create_directory(dir / "folder.mkv");
    std::ofstream(dir / "folder.mkv" / "list.m3u") << "#EXTM3U\n" << url << "\n";
    ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (!c.text.empty()) std::ofstream(dir / c.file) << c.text;
        failures_.clear();
        player_.Play(Parse("file://" + (dir / c.file).string()));
        EXPECT_TRUE(PollUntil([&] { return !failures_.empty(); }, 5)) << "fails as a clip that cannot be loaded";
        EXPECT_EQ(began_, 0);
        // What mpv would fetch it fetches at once; a moment more leaves it the time to try.
        PollUntil([] { return false; }, 0.3);
        EXPECT_EQ(listener.Connections(), 0) << "the player went to " << url;
    }
    // A plain clip after them plays as ever.
    player_.Play(Parse(Link(1)));
    EXPECT_TRUE(PollUntil([&] { return began_ == 1; })) << ::testing::PrintToString(failures_);
    EXPECT_EQ(listener.Connections(), 0);
}

// libmpv is opened when the player is made: a library that is missing or is not libmpv makes a
// player that fails each play as a clip that cannot be loaded, and is harmless otherwise.
TEST(MpvLibrary, APlayerWithoutItsLibraryFailsEachPlayAndDoesNothingElse) {
    // The text in why is looked for both in the player's own error and in the notice of each
    // failed play.
    struct Case {
        const char* library;
        const char* why;
    };
    const Case cases[] = {
        {"libmpv-absent.so.9", "cannot load libmpv-absent.so.9"},
        {"libz.so.1", "libz.so.1 is no libmpv: it has no mpv_client_api_version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        LogCapture log;
        MpvVideo::Options o;
        o.sound = false;
        o.library = c.library;
        MpvVideo player(o);
        EXPECT_FALSE(player.Ok());
        EXPECT_NE(player.Error().find(c.why), std::string::npos) << player.Error();
        std::string why;
        const auto link = ParseVideoLink("file:///tmp/clip.mkv?t=2", why);
        ASSERT_TRUE(link) << why;
        // Twice, because the failure has to be reported for each play and not just the first.
        for (int play = 0; play < 2; ++play) {
            // Volume and hold come before the play so that they too are tried on a player with no
            // library behind it.
            player.SetVolume(0.5f);
            player.Hold(true);
            player.Hold(false);
            player.Play(*link);
            const std::vector<VideoNotice> first = player.Poll(1.0f / 60);
            // Asserted, since the next lines read the first element. Play itself returns normally
            // and the first poll delivers the failure.
            ASSERT_EQ(first.size(), 1u) << "play " << play;
            EXPECT_EQ(first[0].kind, VideoNotice::Kind::Failed);
            EXPECT_NE(first[0].detail.find(c.why), std::string::npos) << first[0].detail;
            EXPECT_TRUE(player.Poll(1.0f / 60).empty()) << "one failure a play";
            // Starts empty for each play, so the check below shows that TakeFrame left it alone.
            std::shared_ptr<Texture2D> frame;
            EXPECT_FALSE(player.TakeFrame(frame));
            EXPECT_FALSE(frame);
            EXPECT_LT(player.Position(), 0);
            EXPECT_TRUE(player.Idle());
            player.Stop();
        }
        EXPECT_TRUE(log.errors.empty()) << "the player that asked for the clip reports it: " << ::testing::PrintToString(log.errors);
    }
}

}  // namespace
