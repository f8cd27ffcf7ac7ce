/*
 * Checks that the command line leaves full screen unset without a flag, sets it true or false with
 * one, and lets the later of two flags win, with the mode staying Window throughout.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionsTest, FullScreenOrWindowedIsChosenOnTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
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

}  // namespace
