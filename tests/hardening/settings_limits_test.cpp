// A parent's settings file that is no settings file at all: the defaults and one error line
// naming it, at once; the file is left as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/settings.h"
#include "platform/gallery/gallery.h"
#include "guard.h"
#include "support/engine_scene.h"

namespace {
namespace fs = std::filesystem;
using hardening::Within;

// Gives SettingsFile and Gallery files that are malformed, oversized or not regular files, and
// checks that both fall back to defaults without hanging. For settings, each case puts one such
// file in place, loads it, counts the logged errors and then tries to save over it. For the
// gallery, EnvScope points the environment at temporary folders where a FIFO stands in for the
// user folders file. Calls that could block run inside Within.
TEST(SettingsLimits, AFileThatCannotBeSettingsGivesTheDefaultsAndIsKept) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.json";
    std::string deep;
    // The brackets are never closed, so the text is also malformed; the expected reason is still
    // the nesting.
    for (int i = 0; i < 5000; ++i) deep += "[";
    const struct Case {
        const char* what;
        // Null when writing the text is enough. ASSERT_EQ needs a function returning void, and a
        // failure in it leaves only the lambda.
        void (*make)(const fs::path&, const std::string&);
        std::string text;
        const char* reason;
    } cases[] = {
        // Found by the settings fuzz target: a number beyond a double threw out of the reader.
        {"a number no double holds", nullptr, R"({"music_volume": 33e3333333333, "mute": true})", "not valid JSON"},
        {"nested 5,000 deep", nullptr, deep, "nested more than 64 levels deep"},
        {"2 MB", nullptr, "{\"mute\": true, \"x\": \"" + std::string(2 << 20, 'x') + "\"}", "larger than"},
        {"a FIFO", [](const fs::path& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "", "not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p, const std::string&) { fs::create_symlink("/dev/zero", p); }, "", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link itself, not its target. With the previous case's file still there, mkfifo
        // and create_symlink would fail.
        fs::remove(file);
        if (c.make) c.make(file, c.text);
        else dir.Write("settings.json", c.text);
        LogCapture log;
        SettingsFile settings(file);
        const Settings s = Within(10, c.what, [&] { return settings.Load(); });
        EXPECT_EQ(s, Settings{});
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(file.string() + ": the settings "), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find(c.reason), std::string::npos) << log.errors[0];
        Settings changed;
        changed.mute = true;
        EXPECT_FALSE(settings.Save(changed)) << "not written over";
        // symlink_status looks at the link itself instead of following it to /dev/zero.
        EXPECT_TRUE(fs::exists(fs::symlink_status(file)));
    }
}

// Sets an environment variable for a scope, and puts it back.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name) {
        // The value is copied because a later setenv may invalidate getenv's pointer; had_ tells
        // an empty variable from an unset one.
        if (const char* old = std::getenv(name)) previous_ = old, had_ = true;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvScope() {
        if (had_) ::setenv(name_, previous_.c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    // Kept as a pointer, so the name must outlive the scope; the callers pass literals.
    const char* name_;
    std::string previous_;
    bool had_ = false;
};

TEST(SettingsLimits, AFifoForTheUserFoldersFileDoesNotBlockASave) {
    TempDir home, config;
    ASSERT_EQ(::mkfifo((config.path() / "user-dirs.dirs").c_str(), 0600), 0);
    // Declared after the folders and so destroyed first: the variables are restored before the
    // folders go.
    const EnvScope homeVar("HOME", home.path().c_str()), configVar("XDG_CONFIG_HOME", config.path().c_str()),
        picturesVar("XDG_PICTURES_DIR", nullptr);
    const auto none = Gallery::SetPicturesFolder({});
    const fs::path folder = Within(10, "finding the pictures folder", [] { return Gallery::PicturesFolder(); });
    EXPECT_EQ(folder, home.path() / "Pictures") << "the usual place";
    Gallery::SetPicturesFolder(none);
}

}  // namespace
