// Every file the game writes, under a file-size limit far below what it writes: the write is an
// error line (the process is not killed), the file that was there before is whole, and nothing
// half-written is left beside it. Each writer runs in a child process that takes the game's own
// start-up step against the limit's signal and then the limit, so the test process keeps none.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/trace_writer.h"
#include "platform/base/checked_write.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/flow/frame_clock.h"
#include "platform/graphics/texture.h"
#include "support/game_binary.h"

namespace {
namespace fs = std::filesystem;

constexpr rlim_t kLimit = 4096;             // bytes any one file may grow to
const std::string kOld(1000, 'o');          // what was there before, well under the limit

// A picture no encoder packs under the limit: every pixel different.
Texture2D Noise(int side) {
    Texture2D t(side, side, TextureFormat::RGB24);
    unsigned v = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            v = v * 1103515245u + 12345u;
            t.SetPixel(x, y, {((v >> 8) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 24) & 255) / 255.0f, 1});
        }
    return t;
}

struct Case {
    const char* what;
    const char* file;  // in the case's folder; holds Before() ahead of the write
    // The write; true when it said it failed and its error names the limit.
    std::function<bool(const fs::path& file)> failsAsItShould;
};

bool Says(const std::string& text, const fs::path& file) {
    return text.find(file.filename().string()) != std::string::npos && text.find("File too large") != std::string::npos;
}

const Case kCases[] = {
    {"a whole file", "data.bin",
     [](const fs::path& f) {
         std::string error;
         return !CheckedWrite::WholeFile(f, std::string(kLimit * 4, 'n'), error) && Says(error, f);
     }},
    {"a screenshot or a saved picture", "shot.png",
     [](const fs::path& f) {
         std::string error;
         return !Noise(200).SavePNG(f, error) && Says(error, f);
     }},
    {"the settings", "settings.json",
     [](const fs::path& f) {
         // A parent's own key, larger than the limit, is kept through the save.
         SettingsFile settings(f);
         Settings s = settings.Load();
         s.mute = !s.mute;
         std::string said;
         Log::SetSink([&said](bool isError, std::string_view text) {
             if (isError) said = std::string(text);
         });
         const bool saved = settings.Save(s);
         Log::SetSink(nullptr);
         return !saved && settings.WriteFailed() && Says(said, f);
     }},
    {"the trace", "trace.jsonl",
     [](const fs::path& f) {
         FrameClock clock;
         TraceWriter trace(f.string(), clock);
         if (!trace.Ok()) return false;
         for (int i = 0; i < 400; ++i) Trace::Emit(TraceEvent("ping").Add("n", i));
         return !trace.Close() && Says(trace.WriteError(), f);
     }},
};

// Settings are read before they are saved: theirs is JSON (with a key far longer than the limit).
std::string Before(const Case& c) {
    if (c.file == std::string("settings.json")) return "{\"note\": \"" + std::string(kLimit * 2, 'k') + "\"}";
    return kOld;
}

class WriteLimits : public ::testing::TestWithParam<Case> {};

TEST_P(WriteLimits, ARefusedWriteIsAnErrorAndKeepsTheOldFile) {
    const Case& c = GetParam();
    const fs::path dir = support::FreshDir(std::string("write_limits_") + c.file);
    const fs::path file = dir / c.file;
    const std::string before = Before(c);
    { std::ofstream(file) << before; }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log::SetEcho(false);
        CheckedWrite::KeepWritesFromKilling();
        const rlimit limit{kLimit, kLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(c.failsAsItShould(file) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << c.what << ": killed by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what << ": the write did not fail with a line naming the file";
    EXPECT_EQ(support::ReadFile(file), before) << c.what;
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path(), file) << c.what << ": left beside it";
}

INSTANTIATE_TEST_SUITE_P(Writers, WriteLimits, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.file))
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
});

// The game itself, under the shell's limit and nothing else: a screenshot over one from an
// earlier run fails the run with one error line; the old screenshot is whole.
TEST(WriteLimitsGame, AScreenshotBeyondTheLimitIsAnErrorNotADeath) {
    const fs::path dir = support::FreshDir("write_limits_game");
    { std::ofstream(dir / "big.png") << kOld; }
    { std::ofstream(dir / "script.json") << R"([{"wait": 0.2}, {"screenshot": "big.png"}])"; }
    const std::string cmd = "cd " + dir.string() + " && ulimit -f 64 && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            std::string(WOBBLEBUS_BIN) + " --headless --script script.json --out . 2>&1";
    std::string output;
    int status = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        status = pclose(p);
    }
    ASSERT_TRUE(WIFEXITED(status)) << output;
    // The shell reports a child killed by a signal as 128 and its number.
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(output.find("big.png: File too large"), std::string::npos) << output;
    EXPECT_EQ(support::ReadFile(dir / "big.png"), kOld);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << "left behind: " << e.path();
}

}  // namespace
