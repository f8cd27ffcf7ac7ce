// Which clip links the player opens, and the start second it reads from them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/video/video_link.h"
#include "support/engine_scene.h"

namespace {

// Hands link texts to ParseVideoLink and file paths to LocalClipProblem and checks the answers.
// LinkTest runs once for a LinkCase: an accepted link is compared by kind, target and start
// second, a refused one must leave a reason in `why`. Plain tests after it check the host, the
// length limit and which kinds of file on disk may be played. Parsing goes by the text alone, so
// the paths in its cases need not exist; the last test makes real files in a temporary directory.
struct LinkCase {
    const char* link;
    bool ok;
    // For a refused link the kind, target and start are fillers: the test returns before it
    // compares them.
    VideoLink::Kind kind;
    // A stream or web file keeps the whole link as typed, its t included. A local file becomes a
    // decoded path without the query: file:/tmp/two%20words.mkv gives "/tmp/two words.mkv".
    const char* target;
    // In seconds, 0 when the link has no t: t=1m30s gives 90.
    double start;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LinkCase. A failing case then shows its link instead of raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.link; }

class LinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTest, AcceptsOnlyTheServiceAndLocalFiles) {
    const LinkCase& c = GetParam();
    std::string why;
    const auto link = ParseVideoLink(c.link, why);
    // An ASSERT, since the optional is dereferenced below; `why` tells why a link that should pass
    // was refused.
    ASSERT_EQ(link.has_value(), c.ok) << why;
    if (!c.ok) {
        EXPECT_FALSE(why.empty());
        return;
    }
    EXPECT_EQ(link->kind, c.kind);
    EXPECT_EQ(link->target, c.target);
    EXPECT_DOUBLE_EQ(link->start, c.start);
}

using K = VideoLink::Kind;
// No name generator is given, so the cases are named by their index from 0: one inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(
        LinkCase{"https://youtu.be/aqz-KE-bpKQ?t=18", true, K::Stream, "https://youtu.be/aqz-KE-bpKQ?t=18", 18},
        LinkCase{"https://www.youtube.com/watch?v=abc&t=171", true, K::Stream, "https://www.youtube.com/watch?v=abc&t=171", 171},
        LinkCase{"http://m.youtube.com/watch?v=abc&t=1m30s", true, K::Stream, "http://m.youtube.com/watch?v=abc&t=1m30s", 90},
        LinkCase{"HTTPS://YOUTU.BE/abc?t=20s", true, K::Stream, "HTTPS://YOUTU.BE/abc?t=20s", 20},
        LinkCase{"https://youtu.be/abc", true, K::Stream, "https://youtu.be/abc", 0},
        LinkCase{"file:///tmp/clips/one.mp4?t=3", true, K::File, "/tmp/clips/one.mp4", 3},
        LinkCase{"file:/tmp/two%20words.mkv", true, K::File, "/tmp/two words.mkv", 0},
        LinkCase{"file://localhost/tmp/a.mp4", true, K::File, "/tmp/a.mp4", 0},
        // A video file on any web server, a port included; its start from t as for the service.
        LinkCase{"http://127.0.0.1:8080/clips/ducks.webm?t=5", true, K::WebFile, "http://127.0.0.1:8080/clips/ducks.webm?t=5", 5},
        LinkCase{"https://example.com/a/CLIP.MP4", true, K::WebFile, "https://example.com/a/CLIP.MP4", 0},
        LinkCase{"https://example.com/b.ogv?x=1&t=1m", true, K::WebFile, "https://example.com/b.ogv?x=1&t=1m", 60},
        // Everything else stays closed.
        LinkCase{"https://example.com/page.html?f=a.mp4", false, K::Stream, "", 0},
        LinkCase{"https://example.com/.mp4", false, K::Stream, "", 0},
        LinkCase{"https://example.com.mp4", false, K::Stream, "", 0},
        LinkCase{"https://user@example.com/a.mp4", false, K::Stream, "", 0},
        LinkCase{"ftp://example.com/a.mp4", false, K::Stream, "", 0},
        LinkCase{"https://example.com/watch?v=abc", false, K::Stream, "", 0},
        LinkCase{"https://youtu.be.example.com/abc", false, K::Stream, "", 0},
        LinkCase{"https://user@youtu.be/abc", false, K::Stream, "", 0},
        LinkCase{"https://youtu.be:8080/abc", false, K::Stream, "", 0},
        LinkCase{"ytdl://youtu.be/abc", false, K::Stream, "", 0},
        LinkCase{"lavfi://sine", false, K::Stream, "", 0},
        LinkCase{"/tmp/clip.mp4", false, K::Stream, "", 0},
        LinkCase{"file://otherhost/tmp/a.mp4", false, K::Stream, "", 0},
        LinkCase{"file:clip.mp4", false, K::Stream, "", 0},
        LinkCase{"file:///tmp/a%00b.mp4", false, K::Stream, "", 0},
        // A file: link names a video file: lists of other addresses are never opened.
        LinkCase{"file:///tmp/Clip.MKV?t=2", true, K::File, "/tmp/Clip.MKV", 2},
        LinkCase{"file:///tmp/clips/list.m3u", false, K::Stream, "", 0},
        LinkCase{"file:///tmp/clips/list.m3u8", false, K::Stream, "", 0},
        LinkCase{"file:///tmp/clips/list.pls", false, K::Stream, "", 0},
        LinkCase{"file:///tmp/clips/cut.edl", false, K::Stream, "", 0},
        LinkCase{"file:///tmp/clips/notes.txt", false, K::Stream, "", 0},
        LinkCase{"file:///tmp/clips/clip", false, K::Stream, "", 0},
        LinkCase{"file:///tmp/clips.mp4/", false, K::Stream, "", 0},
        LinkCase{"file:///tmp/clips/list.m3u%3Fx.mp4", true, K::File, "/tmp/clips/list.m3u?x.mp4", 0},
        LinkCase{"https://youtu.be/abc?t=ten", false, K::Stream, "", 0},
        LinkCase{"https://youtu.be/abc?t=-5", false, K::Stream, "", 0},
        LinkCase{"https://youtu.be/a b", false, K::Stream, "", 0},
        LinkCase{"https://youtu.be/abc\n--script=x", false, K::Stream, "", 0},
        LinkCase{"", false, K::Stream, "", 0}));

TEST(LinkHost, AServiceLinkNamesItsHostInLowerCaseAFileNone) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://youtu.be/abc?t=3", "youtu.be"},
        {"HTTP://WWW.YouTube.com/watch?v=abc", "www.youtube.com"},
        {"file:///tmp/clip.mp4", ""},
    };
    for (const auto& [text, host] : cases) {
        std::string why;
        const auto link = ParseVideoLink(text, why);
        ASSERT_TRUE(link) << why;
        EXPECT_EQ(link->host, host) << text;
    }
}

TEST(LinkLength, AnOverlongLinkIsRefused) {
    std::string why;
    // 17 characters and 3000 more make 3017. The shape is that of a good service link, so the word
    // looked for in `why` shows that the length was the reason.
    EXPECT_FALSE(ParseVideoLink("https://youtu.be/" + std::string(3000, 'a'), why));
    EXPECT_NE(why.find("longer"), std::string::npos);
}

// Only a regular file is handed to the player: a FIFO would keep it waiting for ever, a folder
// would be walked as a playlist.
TEST(LocalClip, OnlyARegularFileIsPlayed) {
    TempDir dir;
    const auto& d = dir.path();
    // Text under a video name must still pass: the check goes by the kind of file, not by its
    // content.
    std::ofstream(d / "clip.mp4") << "not looked into";
    std::filesystem::create_directory(d / "folder.mkv");
    ASSERT_EQ(::mkfifo((d / "pipe.mp4").c_str(), 0600), 0);
    // Links are judged by what they point to: the one to the clip passes, the one to the folder
    // does not.
    std::filesystem::create_symlink(d / "clip.mp4", d / "link.mp4");
    std::filesystem::create_symlink(d / "folder.mkv", d / "folderlink.mkv");
    struct Case {
        std::string path;
        bool ok;
    };
    // /dev/null exists but is a character device, so existing is not enough.
    const Case cases[] = {
        {(d / "clip.mp4").string(), true},         {(d / "link.mp4").string(), true},
        {(d / "folder.mkv").string(), false},      {(d / "folderlink.mkv").string(), false},
        {(d / "pipe.mp4").string(), false},        {"/dev/null", false},
        {(d / "missing.mp4").string(), false},
    };
    for (const Case& c : cases) {
        // An empty answer means that the path may be played; otherwise the text is the problem and
        // must hold the path.
        const std::string problem = LocalClipProblem(c.path);
        EXPECT_EQ(problem.empty(), c.ok) << c.path << ": " << problem;
        if (!c.ok) {
            EXPECT_NE(problem.find(c.path), std::string::npos) << "names the file: " << problem;
        }
    }
}

}  // namespace
