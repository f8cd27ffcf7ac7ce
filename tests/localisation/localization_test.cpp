/*
 * Checks how the language tables are chosen, parsed, looked up, reported on and put into labels.
 * The fixture gives each of its tests an assets folder, a scene and a captured log: a test writes
 * the JSON files first, then adds a manager, which loads its table as it is added, and compares
 * lookups and logged lines. The resource root, log sink, device language and active scene are
 * shared by the whole process, so the fixture sets them before a test, and tests that need several
 * managers make a new scene for each. The shipped files are tested without the fixture, against
 * the keys gathered from the scene documents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "localisation/localization_data.h"
#include "localisation/localization_manager.h"
#include "localisation/localized_text.h"
#include "platform/device/device.h"
#include "platform/graphics/label.h"
#include "platform/base/log.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"

namespace {
namespace fs = std::filesystem;

struct LogLine {
    bool error;
    std::string text;
    // Lets a test compare the whole log with one expected vector, so the error flag, the wording
    // and the order of the lines all count.
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

// A throw-away assets folder with language files written by each test.
class LocalisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running at the same time out of
        // each other's folders; the removal below clears what an interrupted run with the same
        // name left behind.
        dir = fs::temp_directory_path() / ("wobblebus_texts_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Texts");
        Resources::SetRoot(dir);
        Log::SetEcho(false);
        // The text comes as a view, so it is copied into a string that can outlive the call. The
        // sink holds `this`, which is why TearDown must replace it before the fixture goes.
        Log::SetSink([this](bool isError, std::string_view text) { log.push_back({isError, std::string(text)}); });
        Device::SetLanguage("en");
        scene.MakeActive();
    }
    void TearDown() override {
        // Comes before the fixture's members are destroyed: a line logged later, even while the
        // scene is torn down, must not reach a vector that is gone.
        Log::SetSink({});
        Log::SetEcho(true);
        Device::SetLanguage("");
        fs::remove_all(dir);
    }

    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything can read it. Binary mode keeps the bytes exactly as given.
        std::ofstream(dir / "Texts" / (name + ".json"), std::ios::binary) << text;
        Resources::SetRoot(dir);  // forget anything read before
    }
    // Builds a well-formed file from pairs, keeping their order and any repeated keys. Because
    // dump() escapes the text, a backslash and an n in a value come back from the parser as the
    // same two characters. It throws on text that is not UTF-8, so broken files have to be written
    // by hand.
    static std::string Items(const std::vector<std::pair<std::string, std::string>>& items) {
        nlohmann::json j;
        j["items"] = nlohmann::json::array();
        for (const auto& [k, v] : items) j["items"].push_back({{"key", k}, {"value", v}});
        return j.dump();
    }
    // The table is loaded inside this call, with no scene step needed, so the language file and
    // the device language must be in place before it. The scene owns the manager that is returned.
    LocalizationManager& Create(const std::string& name = "LocalizationManager") {
        return scene.CreateRoot(name).AddComponent<LocalizationManager>();
    }

    fs::path dir;
    Scene scene;
    std::vector<LogLine> log;
};

TEST_F(LocalisationTest, DeviceLanguageChoosesTheFile) {
    Write("kor", Items({{"hello", "안녕"}}));
    Write("eng", Items({{"hello", "Hello"}}));
    struct Case {
        const char* language;
        const char* file;
        const char* text;
    };
    // Korean gets its own file, while Japanese and Chinese, which have none here, fall back to the
    // English one.
    for (const Case& c : {Case{"ko", "kor", "안녕"}, Case{"ja", "eng", "Hello"}, Case{"zh", "eng", "Hello"},
                          Case{"en", "eng", "Hello"}}) {
        // A new active scene for each language: a second manager in the same scene would remove
        // itself instead of loading. The language is set before the manager is added, because that
        // is when the file is chosen.
        Scene own;
        own.MakeActive();
        Device::SetLanguage(c.language);
        auto& manager = own.CreateRoot("LocalizationManager").AddComponent<LocalizationManager>();
        EXPECT_EQ(manager.fileName, c.file) << c.language;
        EXPECT_EQ(manager.GetLocalizedValue("hello"), c.text) << c.language;
        EXPECT_EQ(LocalizationManager::Instance(), &manager);
    }
}

TEST_F(LocalisationTest, FirstEntryOfAKeyWinsAndTheCountIsOfDistinctKeys) {
    std::vector<std::pair<std::string, std::string>> items;
    // Gives key0 to key11 at items[0] to items[11]. The repeated key3 is then items[12] and Key3
    // is items[13], so 14 items make 13 distinct keys, as case matters.
    for (int i = 0; i < 12; ++i) items.emplace_back("key" + std::to_string(i), "value" + std::to_string(i));
    items.emplace_back("key3", "later");
    items.emplace_back("Key3", "other case");
    Write("eng", Items(items));
    auto& manager = Create();
    ASSERT_TRUE(manager.GetIsReady());
    EXPECT_EQ(log, (std::vector<LogLine>{{false, "Data loaded, dictionary contains: 13 entries"},
                                         {true, "language file Texts/eng: items[12] \"key3\": the key again (items[3] has it; that one is used)"}}));
    EXPECT_EQ(manager.GetLocalizedValue("key3"), "value3");
    EXPECT_EQ(manager.GetLocalizedValue("Key3"), "other case");

    // Without Key3 there are 13 items and 12 distinct keys. Loading again has to replace the
    // table: if the new entries were merged into the old one, Key3 would remain and the count
    // would still be 13.
    items.pop_back();
    Write("eng", Items(items));
    log.clear();
    manager.LoadLocalizedText("eng");
    EXPECT_EQ(log, (std::vector<LogLine>{{false, "Data loaded, dictionary contains: 12 entries"},
                                         {true, "language file Texts/eng: items[12] \"key3\": the key again (items[3] has it; that one is used)"}}));
}

TEST_F(LocalisationTest, BackslashNBreaksLines) {
    // As stored in the file: a backslash and an n, and a JSON newline escape.
    Write("eng", R"({"items": [{"key": "two", "value": "Stop\\nplaying?"},
                               {"key": "three", "value": "a\\nb\\nc"},
                               {"key": "json", "value": "x\ny"},
                               {"key": "edge", "value": "\\n\\\\n"}]})");
    auto& manager = Create();
    EXPECT_EQ(manager.GetLocalizedValue("two"), "Stop\nplaying?");
    EXPECT_EQ(manager.GetLocalizedValue("three"), "a\nb\nc");
    EXPECT_EQ(manager.GetLocalizedValue("json"), "x\ny");
    // The file's \\n\\\\n is decoded by JSON to \n\\n, five characters. Each backslash directly
    // before an n then becomes a line break together with it, which leaves a break, one single
    // backslash and another break.
    EXPECT_EQ(manager.GetLocalizedValue("edge"), "\n\\\n");
}

TEST_F(LocalisationTest, UnreadableFilesLeaveAnEmptyTable) {
    struct Case {
        const char* what;
        const char* text;
        const char* reason;  // in the line after "Cannot find file!"
    };
    // A null text means that no file is written. The reasons are only parts of the logged line, so
    // the wording around them may change without breaking the test.
    const std::vector<Case> cases = {
        {"missing", nullptr, "no such file"},
        {"empty", "", "the file is empty"},
        {"not JSON", "items: game_quit = Quit?", "not valid JSON"},
        {"cut short", R"({"items": [{"key": "game_quit", "value": "Quit?"})", "not valid JSON"},
        {"not UTF-8", "{\"items\": [{\"key\": \"game_quit\", \"value\": \"Qu\xff\xfeit\"}]}", "not valid JSON"},
        {"no items", R"({"entries": []})", "expected {\"items\""},
        {"items not a list", R"({"items": {"key": "game_quit", "value": "Quit?"}})", "expected {\"items\""},
        {"a list at the top", R"([{"key": "game_quit", "value": "Quit?"}])", "expected {\"items\""},
    };
    for (const auto& [what, text, reason] : cases) {
        // Takes away the previous case's file, so that a case without text really finds none. The
        // root is set again below because Write, which also drops what was read before, is skipped
        // for that case.
        fs::remove(dir / "Texts" / "eng.json");
        if (text) Write("eng", text);
        Resources::SetRoot(dir);
        log.clear();
        Scene own;
        own.MakeActive();
        LocalizationManager* manager = nullptr;
        // A pointer, since a reference could not be bound inside the macro and used after it.
        ASSERT_NO_THROW(manager = &own.CreateRoot("LocalizationManager").AddComponent<LocalizationManager>()) << what;
        // An ASSERT, because the lines below index log[0] and log[1].
        ASSERT_EQ(log.size(), 2u) << what;
        EXPECT_EQ(log[0], (LogLine{true, "Cannot find file!"})) << what;
        EXPECT_TRUE(log[1].error) << what;
        EXPECT_NE(log[1].text.find("language file Texts/eng: "), std::string::npos) << what << ": " << log[1].text;
        EXPECT_NE(log[1].text.find(reason), std::string::npos) << what << ": " << log[1].text;
        EXPECT_EQ(manager->EntryCount(), 0u) << what;
        // Ready means that loading has finished, not that it found any text: a failed load is
        // ready too, with an empty table.
        EXPECT_TRUE(manager->GetIsReady()) << what;
        EXPECT_EQ(manager->GetLocalizedValue("game_quit"), "Localized text not found") << what;
    }
}

TEST_F(LocalisationTest, ItemsWithoutTextKeyAndValueAreLeftOut) {
    Write("eng", R"({"items": [{"key": "a", "value": "A"}, {"key": 5, "value": "five"}, {"key": "b"},
                               "c", {"key": "d", "value": null}, {"key": "e", "value": "E"}]})");
    auto& manager = Create();
    // Only "a" and "e" have text for both key and value. Finding "e", the last item, shows that
    // loading carries on past the bad ones.
    EXPECT_EQ(manager.EntryCount(), 2u);
    EXPECT_EQ(manager.GetLocalizedValue("e"), "E");
    EXPECT_EQ(manager.GetLocalizedValue("b"), "Localized text not found");
}

TEST_F(LocalisationTest, ASecondManagerRemovesItself) {
    Write("eng", Items({{"k", "v"}}));
    auto& first = Create();
    // Drops the first manager's loading line, so whatever the log holds at the end came from the
    // second.
    log.clear();
    GameObject& second = scene.CreateRoot("Another");
    second.AddComponent<LocalizationManager>();
    // The second manager's whole object is gone after this step, not just the component, so
    // `second` must not be used from here on.
    scene.Step(1.0f / 60);
    EXPECT_EQ(LocalizationManager::Instance(), &first);
    EXPECT_EQ(scene.Find("Another"), nullptr);
    EXPECT_TRUE(log.empty()) << "the second manager loaded a file";
}

// Labels beside a LocalizedText, including one under a hidden parent that never started.
TEST_F(LocalisationTest, LabelsTakeTheirTextAtStartAndOnReloadOnly) {
    Write("eng", Items({{"title", "Shapes"}, {"quit", "Quit?\\nReally?"}}));
    Write("kor", Items({{"title", "모양 놀이"}, {"quit", "그만할까요?"}}));
    auto& manager = Create();

    GameObject& shown = scene.CreateRoot("Shown");
    Label& plain = shown.AddComponent<Label>();
    Label& rich = shown.AddComponent<Label>();
    rich.richText = true;
    // One LocalizedText writes to both labels on its object. Its key can still be set after it is
    // added, because the text is taken at start, in the first step.
    LocalizedText& text = shown.AddComponent<LocalizedText>();
    text.key = "title";

    GameObject& hidden = scene.CreateRoot("Popup");
    hidden.SetActive(false);
    Label& popupLabel = hidden.CreateChild("Msg").AddComponent<Label>();
    scene.Step(1.0f / 60);
    EXPECT_EQ(plain.text, "Shapes");
    EXPECT_EQ(rich.text, "Shapes");

    // A key changed after start shows only after ReloadText.
    text.key = "quit";
    // Hiding and showing the object does not run its start again, so the labels keep the text of
    // the old key.
    shown.SetActive(false);
    shown.SetActive(true);
    scene.Step(1.0f / 60);
    EXPECT_EQ(plain.text, "Shapes");
    text.ReloadText();
    EXPECT_EQ(plain.text, "Quit?\nReally?");
    EXPECT_EQ(rich.text, "Quit?\nReally?");

    // The popup's label never started; setting its key and reloading still writes it.
    LocalizedText& msg = hidden.FindChild("Msg")->AddComponent<LocalizedText>();
    msg.key = "quit";
    msg.ReloadText();
    EXPECT_EQ(popupLabel.text, "Quit?\nReally?");

    // ReloadTexts refreshes the shown labels from another file and keeps the chosen file name.
    manager.ReloadTexts("kor");
    EXPECT_EQ(plain.text, "그만할까요?");
    EXPECT_EQ(manager.fileName, "eng");
    EXPECT_EQ(popupLabel.text, "Quit?\nReally?") << "hidden labels are not refreshed";
}

// The shipped language files: same twelve keys, and every key a label in the scene asks for.
TEST(ShippedTexts, BothLanguagesCoverEveryKeyTheScreensUse) {
    const fs::path assets = fs::path(WOBBLEBUS_SOURCE_DIR) / "assets";
    std::set<std::string> used{"game_quit"};
    for (const auto& entry : fs::directory_iterator(assets / "scene")) {
        std::ifstream in(entry.path());
        // The last argument turns exceptions off: a broken document gives a discarded value, and
        // the check below can name the file.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << entry.path();
        // A walk over the whole document with its own stack instead of recursion. The pointers
        // lead into `doc`, which is const and outlives the stack, so `j` stays valid after its
        // pointer is popped.
        std::vector<const nlohmann::json*> stack{&doc};
        while (!stack.empty()) {
            const nlohmann::json& j = *stack.back();
            stack.pop_back();
            // An empty key is written at run time by the ArtCaption beside it (the words below).
            if (j.is_object() && j.value("type", "") == "LocalizedText" && !j.value("key", "").empty())
                used.insert(j.value("key", ""));
            // Iterating a plain value such as a number yields that same value once, so without
            // this test it would be pushed again and again and the loop would never end.
            if (j.is_structured())
                for (const auto& child : j) stack.push_back(&child);
        }
    }
    // The words the art captions write: the banners' package names and the shape game's colours.
    for (const char* word : {"package_tuvak", "package_orvel", "package_quindo", "package_sabrel", "package_fennik",
                             "colour_yellow", "colour_red", "colour_blue", "colour_green", "colour_white"})
        used.insert(word);
    Resources::SetRoot(assets);
    std::vector<std::string> lines;
    Log::SetEcho(false);
    // The sink refers to the local `lines`, so it has to be replaced before the test returns. The
    // checks from here on are EXPECTs, which carry on after a failure and let the cleanup at the
    // end run.
    Log::SetSink([&](bool, std::string_view text) { lines.emplace_back(text); });
    for (const char* language : {"ko", "en"}) {
        Scene scene;
        scene.MakeActive();
        Device::SetLanguage(language);
        lines.clear();
        auto& manager = scene.CreateRoot("LocalizationManager").AddComponent<LocalizationManager>();
        // Compared before the lookups, as a missing key logs a line of its own. Being the only
        // line, it also shows that loading had nothing to complain about.
        EXPECT_EQ(lines, (std::vector<std::string>{"Data loaded, dictionary contains: 17 entries"})) << language;
        for (const std::string& key : used)
            EXPECT_NE(manager.GetLocalizedValue(key), "Localized text not found") << language << " lacks " << key;
    }
    Log::SetSink({});
    Log::SetEcho(true);
    Device::SetLanguage("");
}

}  // namespace

namespace {
// The two languages side by side, as --check-scene reads them: each case writes both files and
// names the lines it must give (each a part of one line; no other line may come).
TEST_F(LocalisationTest, CheckComparesTheLanguagesAndNamesWhatIsTwice) {
    const std::string both = R"({"items": [{"key": "a", "value": "A"}, {"key": "b", "value": "B"}, {"key": "c", "value": "C"}, {"key": "d", "value": "D"}]})";
    struct Case {
        const char* what;
        std::string kor, eng;
        std::vector<std::string> lines;
    };
    // In "the list twice" the closing brace is cut off and a second list added; the parser keeps
    // that last one, so English is left with "a" alone and lacks b, c and d. In "a half-empty
    // file" the key b counts as present although its value is empty, so only c and d are missing.
    const std::vector<Case> cases = {
        {"alike", both, both, {}},
        {"a key twice", both,
         R"({"items": [{"key": "a", "value": "A"}, {"key": "b", "value": "B"}, {"key": "a", "value": "again"}, {"key": "c", "value": "C"}, {"key": "d", "value": "D"}]})",
         {"language file Texts/eng: items[2] \"a\": the key again (items[0] has it; that one is used)"}},
        {"a member twice", both,
         R"({"items": [{"key": "a", "value": "A", "value": "other"}, {"key": "b", "value": "B"}, {"key": "c", "value": "C"}, {"key": "d", "value": "D"}]})",
         {"language file Texts/eng: items[0]: \"value\" twice (the last is kept)"}},
        {"the list twice", both, both.substr(0, both.size() - 1) + R"(, "items": [{"key": "a", "value": "A"}]})",
         {"language file Texts/eng: \"items\" twice (the last is kept)", "language file Texts/eng: no \"b\" (Texts/kor has it)",
          "language file Texts/eng: no \"c\"", "language file Texts/eng: no \"d\""}},
        {"a key only one language has", both,
         R"({"items": [{"key": "a", "value": "A"}, {"key": "b", "value": "B"}, {"key": "c", "value": "C"}, {"key": "d", "value": "D"}, {"key": "e", "value": "E"}]})",
         {"language file Texts/kor: no \"e\" (Texts/eng has it)"}},
        {"a half-empty file", R"({"items": [{"key": "a", "value": "A"}, {"key": "b", "value": ""}]})", both,
         {"language file Texts/kor: items[1] \"b\": the value is empty", "language file Texts/kor: no \"c\" (Texts/eng has it)",
          "language file Texts/kor: no \"d\" (Texts/eng has it)"}},
    };
    Write("eng", both);
    // One manager serves all the cases: CheckNames reads both language files anew, and Write makes
    // it see the new contents.
    const LocalizationManager& manager = Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("kor", c.kor);
        Write("eng", c.eng);
        std::vector<std::string> problems;
        manager.CheckNames(problems);
        // The equal count keeps out extra lines, while the search below accepts a part of a line
        // in whatever order the problems come.
        EXPECT_EQ(problems.size(), c.lines.size()) << ::testing::PrintToString(problems);
        for (const std::string& line : c.lines) {
            const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(line) != std::string::npos; });
            EXPECT_TRUE(found) << line << "\nin " << ::testing::PrintToString(problems);
        }
    }
}

// The game says so when it meets them: on loading, and at the first ask for a key it lacks.
TEST_F(LocalisationTest, TheGameLogsWhatItMeets) {
    // The parser keeps "twice" as the second item's value, but the first item already has the key,
    // so the lookup still gives "A".
    Write("eng", R"({"items": [{"key": "a", "value": "A"}, {"key": "a", "value": "again", "value": "twice"}]})");
    auto& manager = Create();
    EXPECT_EQ(manager.GetLocalizedValue("a"), "A");
    EXPECT_EQ(manager.GetLocalizedValue("zz"), "Localized text not found");
    // Asked a second time on purpose: the answer is the same, but `want` holds a single line for
    // "zz".
    EXPECT_EQ(manager.GetLocalizedValue("zz"), "Localized text not found");
    const std::vector<LogLine> want = {
        {false, "Data loaded, dictionary contains: 1 entries"},
        {true, "language file Texts/eng: items[1]: \"value\" twice (the last is kept)"},
        {true, "language file Texts/eng: items[1] \"a\": the key again (items[0] has it; that one is used)"},
        {true, "language file Texts/eng: no \"zz\""},
    };
    EXPECT_EQ(log, want);
}
}  // namespace
