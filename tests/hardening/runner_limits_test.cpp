// The scripted runner and the files it writes: every bad script is one error line and exit 1,
// every failed write is reported with its path and reason and fails the run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "guard.h"
#include "platform/graphics/texture.h"
#include "support/game_binary.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Starts the game as a separate process with scripts, options and target files it must refuse,
// then checks the exit code, the error lines and what is left on disk. Scripts go in through
// RawScript or support::Script, and OwnErrors picks out of the output the lines whose count and
// wording the tests check. One run needs a file size limit and goes through a shell instead, and
// one test calls Texture2D::SavePNG directly in the test process.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The lines the run wrote that start with "wobblebus:" (its own errors, not the log echo).
std::vector<std::string> OwnErrors(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        // With no newline left, find gives npos and min turns that into the text's size, so an
        // unfinished last line still counts. For "a", a newline and "b", the second pass has start
        // 2 and end 3; start then becomes 4, past the size, and the loop ends.
        const std::size_t end = std::min(output.find('\n', start), output.size());
        const std::string line = output.substr(start, end - start);
        if (line.starts_with("wobblebus:")) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Takes the script as text because some cases, such as 1e400, cannot be parsed into a json value
// first.
support::Run RawScript(const std::string& text, const fs::path& dir, std::vector<std::string> extra = {}) {
    const fs::path script = dir / "script.json";
    // The unnamed stream is destroyed at the end of this statement, so the script is flushed and
    // closed before the game starts.
    std::ofstream(script, std::ios::binary) << text;
    std::vector<std::string> args = {"--headless", "--script", script.string(), "--trace", (dir / "trace.jsonl").string(),
                                     "--out", dir.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return support::Game(args, dir);
}

TEST(RunnerLimits, ABadScriptIsOneErrorLineAndExitOne) {
    std::string deep = "[{\"waitfor\": ";
    for (int i = 0; i < 100000; ++i) deep += "[";
    // As many closing brackets as opening ones keep the text well-formed, which leaves its depth
    // as the reason to refuse it.
    for (int i = 0; i < 100000; ++i) deep += "]";
    deep += "}]";
    // The numbers overflow different types: 1e39 fits a double but not a float, which ends near
    // 3.4e38, and 99999999999 is above the 2147483647 of a 32-bit int.
    const struct {
        const char* what;
        std::string script;
        const char* says;
    } cases[] = {
        {"a wait no double holds", R"([{"wait": 1e400}])", "not valid JSON"},
        {"a step nested without end", deep, "nested more than 64 levels deep"},
        {"two actions in one step", R"([{"wait": 0.1, "key": "back"}])", "a step does one thing, not both wait and key"},
        {"a call argument no int holds", R"([{"call": {"object": "GameManager"}, "method": "OpenGame", "args": [1e30]}])",
         "OpenGame cannot take that argument"},
        {"a whole number no int holds", R"([{"call": {"object": "GameManager"}, "method": "OpenGame", "args": [99999999999]}])",
         "an argument is"},
        {"a screen point beyond a float", R"([{"tap": {"screen": [1e39, 5]}}])", "screen needs [x, y]"},
        {"a button index beyond an int", R"([{"tap": {"button": "OnClickPackage", "index": 99999999999}}])", "index needs"},
    };
    for (const auto& c : cases) {
        const fs::path dir = support::FreshDir("runner_bad");
        const support::Run run = RawScript(c.script, dir);
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
        const auto errors = OwnErrors(run.output);
        ASSERT_EQ(errors.size(), 1u) << c.what << "\n" << run.output;
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << c.what << ": " << errors[0];
        EXPECT_LT(errors[0].size(), 1200u) << c.what << ": the line quotes the step, not all of it";
    }
}

TEST(RunnerLimits, AFullDiskFailsTheRun) {
    // The trace: every line is checked, and the close.
    fs::path dir = support::FreshDir("runner_full");
    std::ofstream(dir / "script.json") << R"([{"wait": 0.5}])";
    // Opening /dev/full succeeds and writing to it fails with ENOSPC, so the run can notice the
    // fault only by checking its writes.
    support::Run run = support::Game({"--headless", "--script", (dir / "script.json").string(), "--trace", "/dev/full", "--out",
                                      dir.string()},
                                     dir);
    EXPECT_NE(run.exitCode, 0) << run.output;
    auto errors = OwnErrors(run.output);
    ASSERT_EQ(errors.size(), 1u) << run.output;
    EXPECT_NE(errors[0].find("cannot write the trace /dev/full: No space left on device"), std::string::npos) << errors[0];

    // A screenshot larger than the files this run may write: no screenshot event, exit 1.
    dir = support::FreshDir("runner_fsize");
    std::ofstream(dir / "script.json") << R"([{"wait": 0.2}, {"screenshot": "big.png"}])";
    // The game inherits both the limit and the ignored signal from the shell, while the test
    // process stays unlimited. Without the trap, SIGXFSZ would by default kill the game at the
    // limit; ignored, the write fails with EFBIG, whose text is the "File too large" expected
    // below. 2>&1 brings the error stream into the pipe too.
    const std::string cmd = "cd " + dir.string() + " && ulimit -f 64 && trap '' XFSZ && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            std::string(WOBBLEBUS_BIN) + " --headless --script script.json --trace trace.jsonl --out . 2>&1";
    std::string output;
    // If popen fails, -1 stays, which does not read as a normal exit, so the WIFEXITED assertion
    // stops the test.
    int status = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        status = pclose(p);
    }
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    errors = OwnErrors(output);
    ASSERT_EQ(errors.size(), 1u) << output;
    EXPECT_NE(errors[0].find("big.png: File too large"), std::string::npos) << errors[0];
    EXPECT_FALSE(fs::exists(dir / "big.png")) << "nothing half-written is left";
    EXPECT_EQ(support::ReadFile(dir / "trace.jsonl").find("\"ev\":\"screenshot\""), std::string::npos);
}

TEST(RunnerLimits, TexturesSaveOnlyIntoRegularFiles) {
    const fs::path dir = support::FreshDir("png_targets");
    Texture2D tex(4, 4, TextureFormat::RGB24);
    std::string error;
    EXPECT_FALSE(tex.SavePNG("/dev/full", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists("/dev/full"));
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    // Opening a FIFO for writing normally blocks until a reader opens it, and there is none here,
    // so the call runs under a time limit.
    EXPECT_FALSE(hardening::Within(10, "saving onto a FIFO", [&] { return tex.SavePNG(dir / "pipe.png", error); }));
    std::ofstream(dir / "kept.txt") << "keep me";
    fs::create_symlink(dir / "kept.txt", dir / "link.png");
    EXPECT_FALSE(tex.SavePNG(dir / "link.png", error));
    EXPECT_NE(error.find("a symbolic link, not written through"), std::string::npos) << error;
    EXPECT_EQ(support::ReadFile(dir / "kept.txt"), "keep me");
    ASSERT_TRUE(tex.SavePNG(dir / "ok.png", error)) << error;
    // A PNG file starts with the byte 0x89 and then these three letters, hence the offset of 1.
    EXPECT_EQ(support::ReadFile(dir / "ok.png").substr(1, 3), "PNG");
}

TEST(RunnerLimits, ScreenshotsStayPlainFilesInOut) {
    const fs::path dir = support::FreshDir("runner_out");
    std::ofstream(dir / "victim.txt") << "keep me";
    fs::create_symlink(dir / "victim.txt", dir / "shot.png");
    struct Case {
        const char* what;
        json script;
        std::vector<std::string> extra;
        const char* says;
    };
    const Case cases[] = {
        {"a link in --out", json::parse(R"([{"screenshot": "shot.png"}])"), {}, "a symbolic link, not written through"},
        {"the trace's name", json::parse(R"([{"screenshot": "trace.jsonl"}])"), {}, "ending in .png"},
        {"the trace's file", json::parse(R"([{"screenshot": "t.png"}])"), {"--trace", (dir / "t.png").string()}, "would overwrite the trace"},
    };
    for (const Case& c : cases) {
        const support::Run run = support::Script(c.script, dir, c.extra);
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
        const auto errors = OwnErrors(run.output);
        ASSERT_EQ(errors.size(), 1u) << c.what << "\n" << run.output;
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << c.what << ": " << errors[0];
    }
    EXPECT_EQ(support::ReadFile(dir / "victim.txt"), "keep me");
    // The last case sends its trace to t.png, so the lines counted here come from the earlier
    // cases, which share this folder.
    EXPECT_GT(Lines(support::ReadFile(dir / "trace.jsonl")), 0) << "the trace is still whole";
}

TEST(RunnerLimits, TheSceneStaysInsideTheAssetsFolder) {
    const fs::path dir = support::FreshDir("runner_scene");
    // The last path hides its climb: "scene" cancels the first "..", and the second still leads
    // one level above the starting folder.
    for (const std::string scene : {"../assets/scene.json", "/etc/passwd", "scene/../../x.json"}) {
        const support::Run run = support::Script(json::parse(R"([{"wait": 0.1}])"), dir, {"--scene", scene});
        EXPECT_NE(run.exitCode, 0) << scene << "\n" << run.output;
        EXPECT_NE(run.output.find("--scene needs a file inside the assets folder"), std::string::npos) << scene << "\n" << run.output;
    }
}

}  // namespace
