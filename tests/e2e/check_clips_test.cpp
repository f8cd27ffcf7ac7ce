// --check-clips: the yt-dlp that libmpv would use (a stand-in on PATH here: no test asks the
// real one or the network) and, where the network is reachable, whether the first link loads
// (a local clip here, played by the real player).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/game_binary.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class CheckClips : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = support::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", savedPath_.c_str(), 1); }

    // A program under `folder` that says `version` and notes how it was asked.
    fs::path StandIn(const std::string& folder, const std::string& name, const std::string& version) {
        const fs::path file = dir_ / folder / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\necho \"$@\" >> '" << (dir_ / "asked").string() << "'\necho " << version << "\n";
        fs::permissions(file, fs::perms::owner_all);
        return file;
    }
    support::Run Check(const std::string& path, const std::string& network) {
        ::setenv("PATH", path.c_str(), 1);
        support::Run run = support::Game({"--check-clips", "--network", network}, dir_);
        ::setenv("PATH", savedPath_.c_str(), 1);
        return run;
    }
    static std::string Today() {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        gmtime_r(&now, &t);
        char buf[16];
        std::strftime(buf, sizeof buf, "%Y.%m.%d", &t);
        return buf;
    }
    // The user's links with `first` in front of fourteen of the service's.
    void FirstLink(const std::string& first) {
        json list = json::array();
        list.push_back({{"url", first}, {"seconds", 5}});
        for (int i = 1; i < 15; ++i) list.push_back({{"url", "https://youtu.be/abc?t=" + std::to_string(i)}, {"seconds", 5}});
        fs::create_directories(dir_ / "config" / "wobblebus");
        std::ofstream(dir_ / "config" / "wobblebus" / "youtube_list.json") << json{{"excerpts", list}}.dump();
    }

    fs::path dir_;
    std::string savedPath_;
};

TEST_F(CheckClips, NamesTheYtDlpOnPathAndItsAgeWithoutTryingALinkOffline) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> programs;  // folder, name
        std::string version;
        bool old;
        std::string named;  // folder/name expected
    };
    const Case cases[] = {
        {"old_yt_dlp", {{"a", "yt-dlp"}}, "2023.03.04", true, "a/yt-dlp"},
        {"current_yt_dlp", {{"a", "yt-dlp"}}, Today(), false, "a/yt-dlp"},
        {"the_first_on_path", {{"a", "yt-dlp"}, {"b", "yt-dlp"}}, Today(), false, "a/yt-dlp"},
        // mpv's own order of names: yt-dlp wherever it is, before youtube-dl.
        {"yt_dlp_before_youtube_dl", {{"a", "youtube-dl"}, {"b", "yt-dlp"}}, Today(), false, "b/yt-dlp"},
        {"youtube_dl_alone", {{"b", "youtube-dl"}}, "2021.12.17", true, "b/youtube-dl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_ / "a");
        fs::remove_all(dir_ / "b");
        fs::remove(dir_ / "asked");
        for (const auto& [folder, name] : c.programs) StandIn(folder, name, c.version);
        // Only these folders: the machine's own yt-dlp stays out of it.
        const support::Run run = Check((dir_ / "a").string() + ":" + (dir_ / "b").string(), "off");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("yt-dlp: " + c.version + " (" + (dir_ / c.named).string() + ")"), std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("days old") != std::string::npos, c.old) << run.output;
        EXPECT_NE(run.output.find("network: off"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("first link:"), std::string::npos) << "no link is tried offline: " << run.output;
        EXPECT_EQ(support::ReadFile(dir_ / "asked"), "--version\n") << "asked for its version alone";
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    }
}

TEST_F(CheckClips, WithoutYtDlpTheServicesLinksCannotPlay) {
    fs::create_directories(dir_ / "empty");
    const support::Run run = Check((dir_ / "empty").string(), "off");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("yt-dlp: not found on PATH"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("README"), std::string::npos) << "where to get one: " << run.output;
}

// With the network, the first link is played for real: a local clip that loads, one that does not.
TEST_F(CheckClips, TriesTheFirstLinkAndSaysWhetherItLoads) {
    StandIn("a", "yt-dlp", Today());
    const fs::path clip = dir_ / "clip.mkv";
    ASSERT_EQ(std::system(("ffmpeg -v error -y -f lavfi -i testsrc2=size=160x90:rate=30 -t 3 -c:v mpeg4 '" + clip.string() +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
    const std::string path = (dir_ / "a").string();
    FirstLink("file://" + clip.string() + "?t=1");
    support::Run run = Check(path, "on");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("first link: file://" + clip.string() + "?t=1 loads"), std::string::npos) << run.output;

    FirstLink("file://" + (dir_ / "gone.mkv").string());
    run = Check(path, "on");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("first link: file://" + (dir_ / "gone.mkv").string() + " does not load"), std::string::npos)
        << run.output;
}

}  // namespace
