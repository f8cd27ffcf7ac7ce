/*
 * Feeds ParseOptions tables of argument lists and compares the parsed options, or the error text,
 * with what each row expects. Each test walks its table in one loop, and a row's options are read
 * only once the parse is known to have succeeded.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionsTest, FullScreenOrWindowedIsChosenOnTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        // Unset when neither flag is given, which stays distinct from the false of --windowed.
        std::optional<bool> fullscreen;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{"--fullscreen"}, true},
        {{"--windowed"}, false},
        {{"--fullscreen", "--windowed"}, false},  // the last one wins
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseOptions(c.args);
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->fullscreen, c.fullscreen);
        EXPECT_EQ(r.options->mode, Options::Mode::Window);
    }
}

TEST(OptionsTest, HowTheChildPlaysIsChosenOnTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::optional<float> scanSeconds;
        // Null for a row that must parse; otherwise a piece of the expected message, and the row's
        // other expectations go unread.
        const char* error;
    };
    // Comparing nan with 0.5 or 20 is false either way, so it needs a row besides the too small
    // 0.2.
    const Case cases[] = {
        {{}, "", std::nullopt, nullptr},
        {{"--input", "scan-1", "--scan-seconds", "2.5"}, "scan-1", 2.5f, nullptr},
        {{"--input", "keys"}, "keys", std::nullopt, nullptr},
        {{"--input", "mouse"}, "", std::nullopt, "--input needs pointer, keys, scan-1 or scan-2"},
        {{"--input"}, "", std::nullopt, "--input needs"},
        {{"--scan-seconds", "0.2"}, "", std::nullopt, "--scan-seconds needs seconds from 0.5 to 20"},
        {{"--scan-seconds", "nan"}, "", std::nullopt, "--scan-seconds needs"},
        {{"--scan-seconds"}, "", std::nullopt, "--scan-seconds needs"},
    };
    for (const Case& c : cases) {
        const ParseResult r = ParseOptions(c.args);
        if (c.error) {
            EXPECT_FALSE(r.options);
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            continue;
        }
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->input, c.input);
        // Exact equality works here because 2.5 has an exact float form.
        EXPECT_EQ(r.options->scanSeconds, c.scanSeconds);
    }
}

}  // namespace
