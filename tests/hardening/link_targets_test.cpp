// Symbolic links where the game writes: the trace refuses one (as screenshots do) and leaves
// what it points at alone; the settings keep the parent's link and are written to its target,
// and the log says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/settings.h"
#include "platform/base/log.h"
#include "support/game_binary.h"

namespace {
namespace fs = std::filesystem;

// Checks what happens when a path the game writes to is a symbolic link. The trace test runs the
// game as a separate process and judges it by its exit code, its output and the files left behind.
// The settings test calls SettingsFile in this process, taking it through load, change and save
// while a log sink collects what it says. Both build their links in a fresh folder.
TEST(LinkTargets, TheTraceRefusesALinkInItsPlace) {
    const fs::path dir = support::FreshDir("link_trace");
    { std::ofstream(dir / "victim.txt") << "keep me"; }
    fs::create_symlink(dir / "victim.txt", dir / "linked.jsonl");
    { std::ofstream(dir / "script.json") << R"([{"wait": 0.1}])"; }
    const support::Run run = support::Game({"--headless", "--script", (dir / "script.json").string(), "--trace",
                                            (dir / "linked.jsonl").string(), "--out", dir.string()},
                                           dir);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("cannot write the trace " + (dir / "linked.jsonl").string() + ": a symbolic link, not written through"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(support::ReadFile(dir / "victim.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir / "linked.jsonl"));
}

TEST(LinkTargets, SettingsAreWrittenThroughTheParentsLink) {
    const fs::path dir = support::FreshDir("link_settings");
    fs::create_directories(dir / "dotfiles");
    fs::create_directories(dir / "config");
    struct Case {
        const char* what;
        bool targetExists;
    };
    for (const Case c : {Case{"a link to a file", true}, Case{"a link to a file not made yet", false}}) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir / "dotfiles" / (std::string(c.targetExists ? "kept" : "fresh") + ".json");
        const fs::path link = dir / "config" / "settings.json";
        // This removes the link and not its target. Both cases use the same link path, and
        // create_symlink fails on a name already taken.
        fs::remove(link);
        if (c.targetExists) std::ofstream(target) << R"({"mute": false, "note": "mine"})";
        fs::create_symlink(target, link);
        std::vector<std::string> said;
        Log::SetEcho(false);
        Log::SetSink([&said](bool, std::string_view text) { said.emplace_back(text); });
        SettingsFile file(link);
        Settings s = file.Load();
        s.mute = true;
        const bool saved = file.Save(s);
        // The sink refers to this pass's list, so it is taken off before an ASSERT can leave the
        // function.
        Log::SetSink(nullptr);
        Log::SetEcho(true);
        ASSERT_TRUE(saved) << ::testing::PrintToString(said);
        EXPECT_TRUE(fs::is_symlink(link)) << "the link is kept";
        const nlohmann::json written = nlohmann::json::parse(support::ReadFile(target));
        EXPECT_EQ(written["mute"], true);
        if (c.targetExists) {
            // The test sets no note through Settings, so finding it shows that the save kept what
            // else the file held.
            EXPECT_EQ(written["note"], "mine");
        }
        // The sink was set before Load, so load and save together may log just this line.
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("is a symbolic link: the settings are written to its target " + target.string()), std::string::npos)
            << said[0];
        // A temporary file left by the save would fail here.
        for (const auto& e : fs::directory_iterator(dir / "config")) EXPECT_EQ(e.path(), link) << "left beside the link";
    }
}

}  // namespace
