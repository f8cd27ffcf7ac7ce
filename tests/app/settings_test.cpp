/*
 * Checks loading and saving of settings through SettingsFile against real files in a temporary
 * folder, and the choice of the default path from the environment. The tests write raw JSON text,
 * load it into a Settings value and compare the values, the captured error lines and the bytes
 * left on disk. Where a test saves to a real path, the same object has loaded from it first. One
 * test forks a child so that a refused write stays out of the test process, and the path test puts
 * the environment back at its end.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/engine_scene.h"

namespace {
using nlohmann::json;

// Binary mode keeps the bytes as they are on disk, so a comparison with the written text is exact.
// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own folder and log. Members are destroyed in reverse order, so the log
// outlives the folder.
class SettingsTest : public ::testing::Test {
protected:
    // Must name the same file as the relative path in Write. It only builds the path and creates
    // nothing.
    std::filesystem::path File() const { return dir.path() / "wobblebus" / "settings.json"; }
    void Write(const std::string& text) const { dir.Write("wobblebus/settings.json", text); }

    LogCapture log;
    TempDir dir;
};

TEST_F(SettingsTest, AbsentFileGivesTheDefaultsQuietly) {
    SettingsFile f(File());
    const Settings s = f.Load();
    EXPECT_EQ(s.musicVolume, 1.0f);
    EXPECT_EQ(s.effectsVolume, 1.0f);
    EXPECT_FALSE(s.mute);
    EXPECT_EQ(s.language, "auto");
    EXPECT_TRUE(s.rewardClips);
    // An empty optional means no choice was stored, which differs from a stored false.
    EXPECT_FALSE(s.fullscreen.has_value());
    EXPECT_TRUE(log.errors.empty());
    EXPECT_FALSE(std::filesystem::exists(File())) << "reading writes nothing";
}

// Each value here differs from its default, so a key that was skipped would show.
TEST_F(SettingsTest, APresentFileIsReadKeyByKey) {
    Write(R"({"music_volume": 0.25, "effects_volume": 0.5, "mute": true, "language": "ko",
              "reward_clips": false, "fullscreen": true})");
    const Settings s = SettingsFile(File()).Load();
    EXPECT_FLOAT_EQ(s.musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(s.effectsVolume, 0.5f);
    EXPECT_TRUE(s.mute);
    EXPECT_EQ(s.language, "ko");
    EXPECT_FALSE(s.rewardClips);
    EXPECT_EQ(s.fullscreen, std::optional<bool>(true));
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(SettingsTest, MalformedOrHalfWrittenFilesAreLoggedWithThePathAndLeftAlone) {
    const char* texts[] = {
        R"({"music_volume": 0.25, "mute": tr)",  // cut off while being written
        "",                                       // empty
        "music_volume = 0.3",                     // not JSON
        R"([0.25, true])",                        // JSON, but not settings
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The log is shared by all rounds; without this the count of one error would fail from the
        // second text on.
        log.Clear();
        Write(text);
        SettingsFile f(File());
        EXPECT_EQ(f.Load(), Settings{}) << "the defaults";
        // An assert, because the next line indexes the first error.
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(File().string()), std::string::npos) << log.errors[0];
        // Differs from the defaults, so a save that went through would change the bytes compared
        // below.
        Settings changed;
        changed.mute = true;
        EXPECT_FALSE(f.Save(changed)) << "a parent's broken file is theirs to mend";
        EXPECT_EQ(Read(File()), text);
    }
}

TEST_F(SettingsTest, AWrongValueFallsBackForThatKeyOnly) {
    // Five of the six keys are bad: a number above the range, wrong types, and a language that is
    // not accepted. The number 1 does not count as true for mute.
    Write(R"({"music_volume": 1.5, "effects_volume": "loud", "mute": 1, "language": "fr",
              "reward_clips": false, "fullscreen": "yes"})");
    const Settings s = SettingsFile(File()).Load();
    EXPECT_EQ(s.musicVolume, 1.0f);
    EXPECT_EQ(s.effectsVolume, 1.0f);
    EXPECT_FALSE(s.mute);
    EXPECT_EQ(s.language, "auto");
    EXPECT_FALSE(s.rewardClips) << "the good key still counts";
    EXPECT_FALSE(s.fullscreen.has_value());
    EXPECT_EQ(log.errors.size(), 5u);
    for (const char* key : {"music_volume", "effects_volume", "mute", "language", "fullscreen"})
        EXPECT_TRUE(log.HasError(std::string("\"") + key + "\"")) << key;
}

TEST_F(SettingsTest, HowTheChildPlaysIsReadAndABadValueIsOneLineNamingTheKeyAndItsDefault) {
    // Each row gives the file's text and the values expected after loading. 0.5 is accepted as the
    // lower end of the range, while 0.1 and 25 fall outside it. A bad scan_seconds leaves a good
    // input of "keys" in place.
    const struct {
        const char* text;
        const char* input;
        float scanSeconds;
        const char* error;  // a part of the one error line, or none
    } cases[] = {
        {R"({})", "pointer", 1.5f, nullptr},
        {R"({"input": "keys"})", "keys", 1.5f, nullptr},
        {R"({"input": "scan-1", "scan_seconds": 3})", "scan-1", 3.0f, nullptr},
        {R"({"input": "scan-2", "scan_seconds": 0.5})", "scan-2", 0.5f, nullptr},
        {R"({"input": "scan-3"})", "pointer", 1.5f, "\"input\" must be \"pointer\", \"keys\", \"scan-1\" or \"scan-2\"; using the default \"pointer\""},
        {R"({"input": 1})", "pointer", 1.5f, "using the default \"pointer\""},
        {R"({"input": "keys", "scan_seconds": 0.1})", "keys", 1.5f, "\"scan_seconds\" must be a number from 0.5 to 20; using the default 1.5"},
        {R"({"scan_seconds": 25})", "pointer", 1.5f, "\"scan_seconds\""},
        {R"({"scan_seconds": "slow"})", "pointer", 1.5f, "\"scan_seconds\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        log.Clear();
        Write(c.text);
        const Settings s = SettingsFile(File()).Load();
        EXPECT_EQ(s.input, c.input);
        EXPECT_FLOAT_EQ(s.scanSeconds, c.scanSeconds);
        // No error text means the log must stay empty, and there is then no first line to look
        // into.
        if (!c.error) {
            EXPECT_TRUE(log.errors.empty());
            continue;
        }
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(c.error), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(File().string()), std::string::npos) << log.errors[0];
    }
    // Saved and read back.
    SettingsFile f(File());
    // The file still holds the last row, with its bad scan_seconds. That value falls back to the
    // default but does not block the save, unlike a file that cannot be parsed.
    Settings s = f.Load();
    s.input = "scan-1";
    s.scanSeconds = 2.5f;
    ASSERT_TRUE(f.Save(s));
    // A new object reads the file, so the comparison covers what is on disk and not what f may
    // hold.
    EXPECT_EQ(SettingsFile(File()).Load(), s);
}

TEST_F(SettingsTest, SavingReplacesTheFileWholeAndKeepsOtherKeys) {
    Write(R"({"note": "set by Mum", "mute": false})");
    SettingsFile f(File());
    Settings s = f.Load();
    s.mute = true;
    s.fullscreen = false;
    s.musicVolume = 0.5f;
    ASSERT_TRUE(f.Save(s));
    // Parsed as plain JSON because Settings has no field for the note. 0.5 is exact in binary, so
    // going from float to double adds no rounding error.
    const json saved = json::parse(Read(File()));
    EXPECT_EQ(saved["note"], "set by Mum");
    EXPECT_EQ(saved["mute"], true);
    EXPECT_EQ(saved["fullscreen"], false);
    EXPECT_DOUBLE_EQ(saved["music_volume"].get<double>(), 0.5);
    EXPECT_EQ(SettingsFile(File()).Load(), s) << "what is saved reads back";
    // Nothing half-written is left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(File().parent_path())) {
        ++files;
        EXPECT_EQ(e.path().filename(), "settings.json");
    }
    // The loop alone would also pass on an empty folder; the count proves the file is there.
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsTest, SavingMakesTheFolderAndAFailedWriteKeepsTheOldFile) {
    SettingsFile fresh(dir.path() / "new" / "wobblebus" / "settings.json");
    fresh.Load();
    ASSERT_TRUE(fresh.Save(Settings{}));
    EXPECT_EQ(SettingsFile(fresh.Path()).Load(), Settings{});

    Write(R"({"mute": true})");
    SettingsFile f(File());
    Settings s = f.Load();
    ASSERT_TRUE(s.mute);
    // The disk refuses the write (a file-size limit far below the settings), in a child so the
    // limit stays there: the save fails with a line naming the file, the old file stays whole.
    s.mute = false;
    EXPECT_FALSE(fresh.WriteFailed());
    // The signal setting and the size limit belong to a process, so only the child gets them. It
    // works on copies of f, s and the log, and can report back only through its exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the size limit raises SIGXFSZ, which kills the process by default. Ignored, it
        // lets the write fail with an error that Save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 8 bytes, less than any settings object with its keys.
        const rlimit limit{8, 8};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = f.Save(s);
        // Looks at the last log line for the file name and the system's text for the error. The
        // child then leaves through _exit, which skips destructors, so it does not tear down the
        // fixture it shares with the parent.
        const bool said = !log.errors.empty() && log.errors.back().find("settings.json: File too large") != std::string::npos;
        ::_exit(!saved && f.WriteFailed() && said ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail as it should";
    // The child tried to save false, so true shows that the old content survived.
    EXPECT_TRUE(SettingsFile(File()).Load().mute);
    for (const auto& e : std::filesystem::directory_iterator(File().parent_path()))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << "left beside the settings: " << e.path();
}

// Save returns false both when it declines and when the disk refuses; WriteFailed tells the two
// apart.
TEST_F(SettingsTest, AFileLeftAloneOnPurposeIsNoFailedWrite) {
    Write("{\"mute\": ");
    SettingsFile f(File());
    f.Load();
    EXPECT_FALSE(f.Save(Settings{}));
    EXPECT_FALSE(f.WriteFailed()) << "a malformed file is kept for the parent to mend";
    // Braces are needed: with parentheses this line would declare a function.
    SettingsFile nowhere{std::filesystem::path()};
    EXPECT_FALSE(nowhere.Save(Settings{}));
    EXPECT_FALSE(nowhere.WriteFailed()) << "no config folder: nothing to save to";
}

TEST(SettingsPathTest, TheConfigFolderComesFromXdgOrHome) {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Copied before the loop, since setenv can invalidate the strings getenv returned. The old
    // pointers are later tested only for null.
    const std::string oldXdg = xdg ? xdg : "", oldHome = home ? home : "";
    struct Case {
        const char *xdg, *home, *expected;
    };
    // An empty variable counts like an unset one, and with both empty the path is empty too.
    const Case cases[] = {
        {"/cfg", "/home/kim", "/cfg/wobblebus/settings.json"},
        {"", "/home/kim", "/home/kim/.config/wobblebus/settings.json"},
        {"relative/dir", "/home/kim", "/home/kim/.config/wobblebus/settings.json"},  // not absolute: ignored
        {"", "", ""},
    };
    for (const Case& c : cases) {
        ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(SettingsFile::DefaultPath(), std::filesystem::path(c.expected)) << c.xdg << " " << c.home;
    }
    ::setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
    // The line above has set an empty value if the variable was absent, so it is removed again.
    if (!xdg) ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
