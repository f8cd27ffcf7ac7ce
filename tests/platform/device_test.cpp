/*
 * Checks the device layer: time formatting, the choice of language, the quit request and a few
 * remembered flags. Time zone and language depend on environment variables, which a scoped helper
 * sets and puts back. Device, Log and Trace keep state for the whole process, so tests that change
 * the language, the quit flag, the sink or the writer reset them before they end.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/trace.h"

namespace {
// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because setenv or unsetenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
        // Makes the C library read TZ again; otherwise local times could still use the previous
        // zone.
        tzset();
    }
    ~ScopedEnv() {
        // An empty old_ means that the variable was not set at all, so it is removed rather than
        // set to an empty string.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
        tzset();
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so March 2021 is stored as 121 and 2.
    // Fields not set here, such as the weekday, stay zero.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(DeviceTest, FormatsTimeByPattern) {
    const struct {
        const char* pattern;
        std::tm when;
        const char* expected;
    } cases[] = {
        {"dd-MM-yyyy-HH-mm-ss", At(2021, 3, 5, 14, 7, 9), "05-03-2021-14-07-09"},
        {"yyyy/MM/dd HH:mm", At(1999, 12, 31, 23, 59, 58), "1999/12/31 23:59"},
        {"HHmmss", At(2024, 1, 1, 0, 0, 0), "000000"},
        // Single letters and runs that are not tokens stay as they are; tokens are read left to right.
        {"d M y H m s", At(2021, 3, 5, 14, 7, 9), "d M y H m s"},
        {"ddd MMMM yyyyy", At(2021, 3, 5, 14, 7, 9), "05d 0303 2021y"},
        {"Screenshot_", At(2021, 3, 5, 14, 7, 9), "Screenshot_"},
        {"", At(2021, 3, 5, 14, 7, 9), ""},
    };
    // Tokens are taken greedily from the left: "ddd" gives "05" and a spare "d", "MMMM" gives "03"
    // twice, and "yyyyy" gives "2021" and a spare "y".
    for (const auto& c : cases) EXPECT_EQ(Device::FormatTime(c.pattern, c.when), c.expected) << c.pattern;
}

TEST(DeviceTest, LocalTimeUsesTheLocalZone) {
    const std::time_t when = 1614953229;  // 2021-03-05 14:07:09 UTC
    {
        ScopedEnv tz("TZ", "UTC");
        EXPECT_EQ(Device::LocalTime("dd-MM-yyyy-HH-mm-ss", when), "05-03-2021-14-07-09");
    }
    {
        ScopedEnv tz("TZ", "Asia/Seoul");  // UTC+9 all year
        EXPECT_EQ(Device::LocalTime("dd-MM-yyyy-HH-mm-ss", when), "05-03-2021-23-07-09");
    }
    // Now: a well-formed stamp of the right length.
    EXPECT_EQ(Device::LocalTime("dd-MM-yyyy-HH-mm-ss").size(), 19u);
}

TEST(DeviceTest, LanguageIsTheOverrideThenTheSystemThenEnglish) {
    // These variables can outrank LANG, so they are unset for the whole test; LANG alone then
    // stands for the system's language.
    ScopedEnv language("LANGUAGE", nullptr), all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr);
    std::vector<std::string> errors;
    const auto old = Log::SetSink([&](bool isError, std::string_view text) {
        if (isError) errors.emplace_back(text);
    });
    Log::SetEcho(false);
    const struct {
        const char* override;
        const char* system;
        const char* expected;
    } cases[] = {
        {"ko", "en_US.UTF-8", "ko"},  {"EN-us", "ko_KR.UTF-8", "en"}, {"", "ko_KR.UTF-8", "ko"},
        {"", "ja_JP", "ja"},          {"", "C", "en"},                {"", "POSIX", "en"},
        {"fil", "ko_KR", "ko"},  // not a two-letter code: ignored, and logged
    };
    for (const auto& c : cases) {
        ScopedEnv lang("LANG", c.system);
        Device::SetLanguage(c.override);
        // Case and region are dropped, so "EN-us" gives "en" and "ko_KR.UTF-8" gives "ko". "C" and
        // "POSIX" name no language and fall back to "en".
        EXPECT_EQ(Device::Language(), c.expected) << c.override << " / " << c.system;
    }
    // The override outlives the test, so it is cleared for those that follow.
    Device::SetLanguage("");
    Log::SetEcho(true);
    Log::SetSink(old);
    // Only "fil" counts as an error; an empty override and the "C" locale are normal input.
    EXPECT_EQ(errors.size(), 1u);
}

TEST(DeviceTest, QuitIsRequestedOnceAndTraced) {
    int quits = 0;
    // Adds 1 for each "quit" event and 0 for others, so the second Quit must not emit another one.
    const auto old = Trace::SetWriter([&](const TraceEvent& e) { quits += e.ev == "quit"; });
    Device::ClearQuit();
    EXPECT_FALSE(Device::QuitRequested());
    Device::Quit();
    Device::Quit();
    EXPECT_TRUE(Device::QuitRequested());
    EXPECT_EQ(quits, 1);
    Device::ClearQuit();
    EXPECT_FALSE(Device::QuitRequested());
    Trace::SetWriter(old);
}

TEST(DeviceTest, FlagsAreRemembered) {
    Device::SetNetworkReachable(true);
    EXPECT_TRUE(Device::NetworkReachable());
    Device::SetNetworkReachable(false);
    EXPECT_FALSE(Device::NetworkReachable());
    Device::KeepScreenOn(true);  // no video here: only the flag
    EXPECT_TRUE(Device::ScreenKeptOn());
    Device::KeepScreenOn(false);
    EXPECT_FALSE(Device::ScreenKeptOn());
    EXPECT_TRUE(Device::RequestPermission("android.permission.WRITE_EXTERNAL_STORAGE"));
}
}  // namespace
