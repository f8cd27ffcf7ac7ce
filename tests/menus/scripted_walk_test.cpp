// The menus played from start-up by the game itself, headless, in both languages: notice,
// title, packages, a package, its games, back, back, the quit question, cancel, back, OK.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "support/game_binary.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// The player's steps run in order. The waitfor steps hold until the named trace event comes, with
// a timeout in place of an endless wait. The quit question is opened twice: the first time it is
// cancelled, the second time OK ends the run. The screenshot names are read again by the language
// comparison below, so a renamed shot must be renamed there too.
const json kWalk = json::parse(R"([
  {"wait": 1.0},
  {"screenshot": "01_opening.png"},
  {"waitfor": {"ev": "bg", "path": "BG/Copyright"}, "timeout": 10},
  {"wait": 0.5},
  {"screenshot": "02_notice.png"},
  {"waitfor": {"ev": "show", "path": "Canvas/Intro"}, "timeout": 5},
  {"wait": 1.0},
  {"screenshot": "03_title.png"},
  {"tap": {"button": "OnClickStart"}},
  {"wait": 0.5},
  {"screenshot": "04_packages.png"},
  {"drag": {"from": {"screen": [1500, 540]}, "to": {"screen": [500, 540]}, "seconds": 0.5}},
  {"wait": 1.0},
  {"tap": {"button": "OnClickPackage", "arg": 4}},
  {"wait": 0.5},
  {"screenshot": "05_package_chosen.png"},
  {"wait": 2.5},
  {"screenshot": "06_games.png"},
  {"key": "back"},
  {"wait": 0.5},
  {"screenshot": "07_packages_again.png"},
  {"key": "back"},
  {"wait": 0.5},
  {"screenshot": "08_quit_question.png"},
  {"tap": {"button": "OnClickCancel"}},
  {"wait": 0.5},
  {"key": "back"},
  {"wait": 0.5},
  {"tap": {"button": "OnClickOkBtn"}},
  {"wait": 0.5}
])");

// The result of one run of the game. exitCode stays -1 unless the command exits normally, trace
// holds one value for each non-empty line of trace.jsonl, and out is left on disk because the
// tests read screenshots from it later.
struct Walk {
    int exitCode = -1;
    std::string output;
    std::vector<json> trace;
    fs::path out;
};

// Reads in binary so that screenshots can be compared byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Walk Run(const std::string& lang) {
    Walk w;
    // Per process: the test runner may play the same language in several processes at once.
    w.out = fs::temp_directory_path() / ("wobblebus_menus_walk_" + lang + "_" + std::to_string(::getpid()));
    // A process id can come round again, so the folder is emptied first; otherwise a shot left by
    // an earlier run could stand in for one that this run failed to take.
    fs::remove_all(w.out);
    fs::create_directories(w.out);
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the game starts.
    std::ofstream(w.out / "walk.json") << kWalk.dump();
    // Both languages get the same seed, which leaves the language as the difference between their
    // runs. Output and errors go to one file, which the tests print when the exit code is wrong.
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy '") + WOBBLEBUS_BIN +
                            "' --headless --seed 5 --lang " + lang + " --script '" + (w.out / "walk.json").string() +
                            "' --out '" + w.out.string() + "' --trace '" + (w.out / "trace.jsonl").string() + "' > '" +
                            (w.out / "output.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code: a code of 1 typically arrives as 256
    // and has to be unpacked.
    w.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    w.output = Slurp(w.out / "output.txt");
    std::ifstream trace(w.out / "trace.jsonl");
    for (std::string line; std::getline(trace, line);)
        if (!line.empty()) w.trace.push_back(json::parse(line, nullptr, false));
    return w;
}

// Each language is played once for all the tests that read its run.
const Walk& Play(const std::string& lang) {
    // Callers keep references to the stored runs. A std::map does not move its elements on
    // insertion, so the English run stays valid while the Korean one is added.
    static std::map<std::string, Walk> runs;
    if (!runs.contains(lang)) runs.emplace(lang, Run(lang));
    return runs.at(lang);
}

// The time of the first event holding every member of `pattern` after `from`; -1 when none.
double TimeOf(const Walk& w, const json& pattern, double from = -1) {
    // The comparison is strict, so passing the time of one event finds a later one with the same
    // pattern. An event without a time counts as -1 and is passed over by the default start.
    for (const json& e : w.trace) {
        if (e.value("t", -1.0) > from && support::Matches(e, pattern)) return e["t"].get<double>();
    }
    return -1;
}

class ScriptedWalk : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptedWalk, ReachesEveryScreenAndQuits) {
    const Walk& w = Play(GetParam());
    ASSERT_EQ(w.exitCode, 0) << w.output;

    const double notice = TimeOf(w, {{"ev", "bg"}, {"path", "BG/Copyright"}});
    const double title = TimeOf(w, {{"ev", "show"}, {"path", "Canvas/Intro"}});
    ASSERT_GT(notice, 0);
    EXPECT_NEAR(title - notice, 3.0, 0.05);
    // Each search starts at the time of the step before it, which is what tells the first
    // BG/MainLobby from the return to it, and the first quit question from the second. A failed
    // search gives -1, which makes the next one start from the beginning, so all the times are
    // checked afterwards.
    const double lobby = TimeOf(w, {{"ev", "bg"}, {"path", "BG/MainLobby"}}, title);
    const double chosen = TimeOf(w, {{"ev", "anim"}, {"name", "select"}}, lobby);
    const double games = TimeOf(w, {{"ev", "bg"}, {"path", "BG/fennikBG"}}, chosen);
    const double again = TimeOf(w, {{"ev", "bg"}, {"path", "BG/MainLobby"}}, games);
    const double asked = TimeOf(w, {{"ev", "show"}, {"path", "Canvas/PopupManager/NormalPopup"}}, again);
    const double cancelled = TimeOf(w, {{"ev", "hide"}, {"path", "Canvas/PopupManager/NormalPopup"}}, asked);
    const double askedAgain = TimeOf(w, {{"ev", "show"}, {"path", "Canvas/PopupManager/NormalPopup"}}, cancelled);
    const double quit = TimeOf(w, {{"ev", "quit"}}, askedAgain);
    for (double t : {lobby, chosen, games, again, asked, cancelled, askedAgain, quit}) EXPECT_GT(t, 0);
    EXPECT_NEAR(games - chosen, 1.6, 0.05) << "the game selection opens when fennik's select animation ends";
    EXPECT_GT(TimeOf(w, {{"ev", "anim"}, {"name", "fennik_start"}}, chosen), 0);
    EXPECT_GT(TimeOf(w, {{"ev", "sound"}, {"op", "play"}, {"id", "fennik_Select"}}, lobby), 0);
    // back() on an empty vector is undefined, so the test stops here when there is no trace.
    ASSERT_FALSE(w.trace.empty());
    EXPECT_EQ(w.trace.back()["ev"], "end");
    EXPECT_EQ(w.trace.back()["ok"], true);
    for (const json& e : w.trace)
        if (e["ev"] == "log") {
            EXPECT_NE(e["level"], "error") << e.dump();
        }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScriptedWalk, ::testing::Values("en", "ko"));

// The labels follow the language; the opening clip, which has none, does not.
TEST(ScriptedWalkLanguages, OnlyTheScreensWithTextDiffer) {
    const Walk& en = Play("en");
    const Walk& ko = Play("ko");
    ASSERT_EQ(en.exitCode, 0) << en.output;
    ASSERT_EQ(ko.exitCode, 0) << ko.output;
    EXPECT_EQ(Slurp(en.out / "01_opening.png"), Slurp(ko.out / "01_opening.png"));
    for (const char* shot : {"02_notice.png", "03_title.png", "04_packages.png", "06_games.png", "08_quit_question.png"}) {
        const std::string a = Slurp(en.out / shot);
        // A missing shot reads as an empty string, which would differ from the other language's
        // picture and pass the comparison; the size check rules that out.
        ASSERT_GT(a.size(), 10000u) << shot;
        EXPECT_NE(a, Slurp(ko.out / shot)) << shot;
    }
}
}  // namespace
