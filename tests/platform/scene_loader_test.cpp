/*
 * Loads JSON scene files into a Scene and checks the objects, fields, references and wake-up calls
 * that result, and that bad files come back as error messages instead of exceptions. The two
 * component types list their fields and operations in Reflect, under the names the JSON uses, and
 * must be registered before the first load. One valid document serves most tests: some load it as
 * it is, others spoil a single place in a new copy. References are written as object paths and may
 * point forwards, backwards or into another file, so they can be resolved only once the objects
 * exist.
 */
#include "platform/scene/scene_loader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/engine_scene.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"

namespace {
using nlohmann::json;

// The JSON gives an enum as its number, so 2 is Sleepy; the name as a string is refused.
enum class Mood { Calm, Busy, Sleepy };

// An asset handle of the test's own: names under "Good/" exist, others do not.
struct Token {
    std::string name;
    // Reports failure through error and returns an empty token. The loader has to pass this on as
    // a failed load that names the field and the asset.
    static Token FromSceneName(std::string_view n, std::string& error) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (n.rfind("Good/", 0) != 0) {
            error = "no such token \"" + std::string(n) + "\"";
            return {};
        }
        return {std::string(n)};
    }
};

// A plain struct nested in a component, alone and in a list. Its own Reflect lets the loader
// descend into it, and messages spell out the way down, as in "CoreFields.record.count" or
// "CoreFields.records[1].colour".
struct Record {
    std::string label;
    int count = 0;
    GameObject* where = nullptr;
    template <class V>
    void Reflect(V& v) {
        v.Field("label", label);
        v.Field("count", count);
        v.Field("where", where);
    }
};

// Declared ahead because the two components hold pointers to each other.
class CoreFields;

// The far end of references, counting its wake-up calls. The pointer must be present in the JSON,
// as null if there is nothing to point at, whereas plain fields may be left out.
class CorePeer : public Component {
public:
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    template <class V>
    void Reflect(V& v) {
        v.Field("value", value);
        v.Field("back", back);
    }
    int value = 0;
    CoreFields* back = nullptr;
    int awakes = 0, enables = 0;
};

// Carries one field for each kind of value the loader reads, and one operation for each kind of
// argument a binding can pass.
class CoreFields : public Component {
public:
    void Awake() override {
        ++awakes;
        // Taken at the moment of waking, since a later look could not tell when the fields were
        // filled. The peer's value of 42 stands further down the file, so it also shows that other
        // components are filled before this one wakes. The pointer checks come first, so a scene
        // that leaves them null does not crash here.
        awakeSawFields = target && peer && peer->value == 42 && number == 7 && records.size() == 2;
    }
    void OnEnable() override { ++enables; }

    void Poke(int n) { pokes.push_back(n); }
    void Rename(std::string s) { text = std::move(s); }
    void Toggle(bool b) { flag = b; }
    void Scale(float f) { ratio = f; }
    void Reset() { number = 0; }

    // These strings are the JSON keys and also appear in error messages, so renaming one means
    // changing the scenes and the expected texts. The counters and the list of pokes are left out:
    // they are the test's own records, and a file that tried to set them would fail with an
    // unknown field.
    template <class V>
    void Reflect(V& v) {
        v.Field("flag", flag);
        v.Field("number", number);
        v.Field("level", level);
        v.Field("ratio", ratio);
        v.Field("text", text);
        v.Field("mood", mood);
        v.Field("size", size);
        v.Field("spot", spot);
        v.Field("tint", tint);
        v.Field("hexTint", hexTint);
        v.Field("arg", arg);
        v.Field("target", target);
        v.Field("peer", peer);
        v.Field("numbers", numbers);
        v.Field("stops", stops);
        v.Field("weights", weights);
        v.Field("record", record);
        v.Field("records", records);
        v.Field("token", token);
        v.Field("onPoke", onPoke);
        v.Operation("Poke", &CoreFields::Poke);
        v.Operation("Rename", &CoreFields::Rename);
        v.Operation("Toggle", &CoreFields::Toggle);
        v.Operation("Scale", &CoreFields::Scale);
        v.Operation("Reset", &CoreFields::Reset);
    }

    bool flag = false;
    int number = 0;
    // Eight bits wide so that range checks can be tested: unchecked, 300 would wrap to 44 and -1
    // to 255.
    std::uint8_t level = 0;
    float ratio = 0;
    std::string text;
    Mood mood = Mood::Calm;
    Vec2 size;
    Vec3 spot;
    // The same type is read in two notations: this one from a list of numbers, the next from a
    // "#rrggbb" string.
    Color tint;
    Color hexTint;
    BindArg arg;
    GameObject* target = nullptr;
    CorePeer* peer = nullptr;
    std::vector<int> numbers;
    std::vector<GameObject*> stops;
    // A fixed length: unlike the vectors, a list of two numbers is an error here.
    std::array<float, 3> weights{};
    Record record;
    std::vector<Record> records;
    Token token;
    Binding onPoke;

    std::vector<int> pokes;
    int awakes = 0, enables = 0;
    bool awakeSawFields = false;
};

// Parsed anew on each call, so a caller may spoil its copy freely. Holder stands before Later and
// points forward to it, and Later points back, which covers both directions. Templates are reached
// under the path "Templates/".
json GoodScene() {
    return json::parse(R"({
      "templates": [{"name": "Spark", "components": [{"type": "CorePeer", "value": 5, "back": null}]}],
      "objects": [
        {"name": "Root", "children": [
          {"name": "Holder", "components": [{"type": "CoreFields",
            "flag": true, "number": 7, "level": 200, "ratio": 0.25, "text": "안녕", "mood": 2,
            "size": [3, 4], "spot": [1, 2, 3], "tint": [1, 0.5, 0.25, 0.75], "hexTint": "#ff8000",
            "arg": "go", "target": "Root/Later", "peer": "Root/Later",
            "numbers": [1, 2, 3], "stops": ["Root", "Root/Later", null], "weights": [0.5, 1.5, 2.5],
            "record": {"label": "one", "count": 3, "where": "Root/Later"},
            "records": [{"label": "a", "count": 1, "where": null},
                        {"label": "b", "count": 2, "where": "Templates/Spark"}],
            "token": "Good/star",
            "onPoke": {"target": "Root/Holder", "operation": "CoreFields.Poke", "arg": 3}}]},
          {"name": "Later", "components": [{"type": "CorePeer", "value": 42, "back": "Root/Holder"}]},
          {"name": "Sleeper", "active": false, "components": [{"type": "CorePeer", "value": 1, "back": null}]}
        ]}
      ]})");
}

// Gives a reference into the caller's document, so edits change what is then written to disk. The
// indices follow the order in GoodScene: first object Root, its first child Holder, its first
// component CoreFields.
json& HolderFields(json& doc) { return doc["objects"][0]["children"][0]["components"][0]; }

class SceneLoaderTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The names given here are what "type" in the
    // JSON refers to.
    static void SetUpTestSuite() {
        RegisterComponent<CorePeer>("CorePeer");
        RegisterComponent<CoreFields>("CoreFields");
    }
    // Goes through a real file, so reading and parsing are tested as well as building. It fills
    // the fixture's scene; tests that load repeatedly use a fresh one each time.
    SceneLoadResult Load(const json& doc) {
        assets.Write("scene.json", doc.dump());
        return LoadScene(scene, assets.path(), "scene.json");
    }
    // Neither this nor PeerAt checks for null, so call them only after the load is known to have
    // succeeded.
    CoreFields& Holder() { return *scene.Find("Root/Holder")->GetComponent<CoreFields>(); }
    CorePeer& PeerAt(std::string_view path) { return *scene.Find(path)->GetComponent<CorePeer>(); }

    TempDir assets;
    LogCapture log;
    Scene scene;
};

// Joins the messages for assertion output, so a load that fails unexpectedly says why.
std::string AllErrors(const SceneLoadResult& r) {
    std::string s;
    for (const auto& e : r.errors) s += e + "\n";
    return s;
}

TEST_F(SceneLoaderTest, EveryFieldKindLoads) {
    const SceneLoadResult r = Load(GoodScene());
    ASSERT_TRUE(r.ok) << AllErrors(r);
    const CoreFields& h = Holder();
    EXPECT_TRUE(h.flag);
    EXPECT_EQ(h.number, 7);
    EXPECT_EQ(h.level, 200);
    EXPECT_FLOAT_EQ(h.ratio, 0.25f);
    EXPECT_EQ(h.text, "안녕");
    EXPECT_EQ(h.mood, Mood::Sleepy);
    EXPECT_EQ(h.size, (Vec2{3, 4}));
    EXPECT_EQ(h.spot, (Vec3{1, 2, 3}));
    EXPECT_EQ(h.tint, (Color{1, 0.5f, 0.25f, 0.75f}));
    // Hex 80 is 128, so green is 128/255, about 0.502, not exactly one half. With no alpha digits
    // the colour is opaque.
    EXPECT_EQ(h.hexTint, (Color{1, 128 / 255.0f, 0, 1}));
    EXPECT_EQ(h.arg, BindArg{std::string("go")});
    EXPECT_EQ(h.numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h.weights, (std::array<float, 3>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(h.record.label, "one");
    EXPECT_EQ(h.record.count, 3);
    ASSERT_EQ(h.records.size(), 2u);
    EXPECT_EQ(h.records[1].label, "b");
    EXPECT_EQ(h.records[1].count, 2);
    EXPECT_EQ(h.token.name, "Good/star");
    EXPECT_EQ(h.onPoke.operation, "CoreFields.Poke");
    // A whole JSON number arrives as an int in the argument, not as a float.
    EXPECT_EQ(h.onPoke.arg, BindArg{3});
}

TEST_F(SceneLoaderTest, ReferencesByPathReachObjectsAndComponentsAnywhereInTheFile) {
    const SceneLoadResult r = Load(GoodScene());
    ASSERT_TRUE(r.ok) << AllErrors(r);
    const CoreFields& h = Holder();
    GameObject* later = scene.Find("Root/Later");
    EXPECT_EQ(h.target, later);  // defined further down the file
    EXPECT_EQ(h.peer, later->GetComponent<CorePeer>());
    EXPECT_EQ(h.peer->back, &h);  // and back up again
    EXPECT_EQ(h.stops, (std::vector<GameObject*>{scene.Find("Root"), later, nullptr}));
    EXPECT_EQ(h.record.where, later);
    EXPECT_EQ(h.records[0].where, nullptr);
    // A reference may name a template, although lookups by type or by name skip it.
    EXPECT_EQ(h.records[1].where, scene.Find("Templates/Spark"));
    EXPECT_EQ(h.onPoke.target, &h.gameObject());
}

TEST_F(SceneLoaderTest, AwakeRunsOnceEveryFieldIsFilledAndEnableOnlyWhenShown) {
    // This component gets its one Awake before the load. Waking the whole scene instead of only
    // the loaded objects would raise the count to two.
    CorePeer& existing = scene.CreateRoot("Existing").AddComponent<CorePeer>();
    const SceneLoadResult r = Load(GoodScene());
    ASSERT_TRUE(r.ok) << AllErrors(r);
    EXPECT_TRUE(Holder().awakeSawFields) << "Awake saw a field still empty";
    EXPECT_EQ(Holder().awakes, 1);
    EXPECT_EQ(Holder().enables, 1);
    EXPECT_EQ(PeerAt("Root/Later").awakes, 1);
    // An inactive object is still woken; only OnEnable waits until it is shown.
    EXPECT_EQ(PeerAt("Root/Sleeper").awakes, 1);
    EXPECT_EQ(PeerAt("Root/Sleeper").enables, 0);
    EXPECT_EQ(existing.awakes, 1) << "what was there before the load is not woken again";
    EXPECT_EQ(existing.enables, 1);
}

TEST_F(SceneLoaderTest, TemplatesStayAsleepAndOutOfLookupsUntilCopied) {
    const SceneLoadResult r = Load(GoodScene());
    ASSERT_TRUE(r.ok) << AllErrors(r);
    GameObject* spark = scene.Find("Templates/Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetComponent<CorePeer>()->awakes, 0);
    EXPECT_EQ(spark->GetComponent<CorePeer>()->value, 5);
    // Spark comes first in the file and has the same component type, so finding Later shows that
    // templates are skipped.
    EXPECT_EQ(scene.FindObjectOfType<CorePeer>(), &PeerAt("Root/Later"));
    // Passing true adds inactive objects, here Sleeper, but still no templates.
    EXPECT_EQ(scene.FindObjectsOfType<CorePeer>(true),
              (std::vector<CorePeer*>{&PeerAt("Root/Later"), &PeerAt("Root/Sleeper")}));
    EXPECT_EQ(scene.FindByName("Spark"), nullptr);

    // The copy wakes at once, the template stays asleep, and the copy comes last among the objects
    // found.
    GameObject& copy = scene.Instantiate(*spark);
    EXPECT_EQ(copy.GetComponent<CorePeer>()->awakes, 1);
    EXPECT_EQ(spark->GetComponent<CorePeer>()->awakes, 0);
    EXPECT_EQ(scene.FindObjectsOfType<CorePeer>().back(), copy.GetComponent<CorePeer>());
}

TEST_F(SceneLoaderTest, IncludesBuildAcrossFiles) {
    // An include path counts from the assets folder, not from the including file: root.json lies
    // in "scene" itself and still writes "scene/" in front.
    assets.Write("scene/root.json", R"({"name": "Root", "children": [{"include": "scene/more/list.json"}]})");
    // An included file may hold one node or a list; here both nodes become children of Root. B
    // refers to an object from another file, which in turn refers back.
    assets.Write("scene/more/list.json", R"([
        {"name": "A", "components": [{"type": "CorePeer", "value": 1, "back": null}]},
        {"name": "B", "components": [{"type": "CorePeer", "value": 2, "back": "Other/Holder"}]}])");
    // References are spelled out even when null, because leaving one out is an error; the other
    // fields are simply omitted.
    assets.Write("scene/holder.json", R"({"name": "Holder", "components": [{"type": "CoreFields",
        "target": "Root/A", "peer": "Root/B", "record": {"where": null}, "onPoke": {"target": null}}]})");
    const SceneLoadResult r = Load(json::parse(R"({"objects": [
        {"include": "scene/root.json"}, {"name": "Other", "children": [{"include": "scene/holder.json"}]}]})"));
    ASSERT_TRUE(r.ok) << AllErrors(r);
    ASSERT_NE(scene.Find("Root/A"), nullptr);
    EXPECT_EQ(PeerAt("Root/B").value, 2);
    const CoreFields& h = *scene.Find("Other/Holder")->GetComponent<CoreFields>();
    EXPECT_EQ(h.target, scene.Find("Root/A"));
    EXPECT_EQ(PeerAt("Root/B").back, &h);
}

TEST_F(SceneLoaderTest, AnIncludeMustStayInsideTheAssetsFolder) {
    // A well-formed node just outside the assets folder: refusing it must not depend on its
    // being unreadable.
    const std::filesystem::path inside = assets.path() / "assets";
    // Lies right beside the assets folder, so "../outside.json" would open if it were followed.
    assets.Write("outside.json", R"({"name": "Outside"})");
    const std::string outsideAbsolute = (assets.path() / "outside.json").string();
    const char* refused = "Top/include: expected a path inside the assets folder";
    const struct {
        json include;
        std::string named;  // the message names this besides the including file
    } cases[] = {
        {"../outside.json", refused},
        {"scene/../../outside.json", refused},
        {outsideAbsolute, refused},
        {"", refused},
        {5, refused},
        {"scene/missing.json", "Top/include: cannot open scene/missing.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.include.dump());
        Scene fresh;
        // Each document is put together key by key, so the include keeps the JSON type of its
        // case, whether string or number.
        json include = json::object();
        include["include"] = c.include;
        json top = json::object();
        top["name"] = "Top";
        top["children"] = json::array({include});
        json doc = json::object();
        doc["objects"] = json::array({top});
        assets.Write("assets/scene.json", doc.dump());
        SceneLoadResult r;
        EXPECT_NO_THROW(r = LoadScene(fresh, inside, "scene.json"));
        // Besides reporting the error, the load must not have added the outside node to the scene.
        EXPECT_EQ(fresh.Find("Top/Outside"), nullptr);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.errors.size(), 1u) << AllErrors(r);
        EXPECT_NE(r.errors[0].find("scene.json"), std::string::npos) << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.named), std::string::npos) << r.errors[0];
    }
}

// Each case spoils one place, and exactly one message may follow, holding every listed part.
// Indices count from zero: the component added after CoreFields is components[1], and the "two" in
// the numbers list is numbers[1].
TEST_F(SceneLoaderTest, ABadSceneFailsWithOneMessageNamingFileObjectAndField) {
    const struct {
        const char* name;
        std::function<void(json&)> spoil;
        std::vector<std::string> named;  // besides "scene.json"
    } cases[] = {
        {"unknown component", [](json& d) { d["objects"][0]["children"][0]["components"].push_back({{"type", "NoSuchThing"}}); },
         {"Root/Holder", "components[1]", "NoSuchThing"}},
        {"missing object", [](json& d) { HolderFields(d)["target"] = "Root/Nowhere"; }, {"Root/Holder", "CoreFields.target", "Root/Nowhere"}},
        {"object without the component", [](json& d) { HolderFields(d)["peer"] = "Root"; }, {"Root/Holder", "CoreFields.peer"}},
        {"reference left out", [](json& d) { HolderFields(d).erase("target"); }, {"Root/Holder", "CoreFields.target"}},
        {"wrong field type", [](json& d) { HolderFields(d)["number"] = "seven"; }, {"Root/Holder", "CoreFields.number"}},
        {"fraction for a whole number", [](json& d) { HolderFields(d)["number"] = 7.5; }, {"Root/Holder", "CoreFields.number"}},
        {"enum by name", [](json& d) { HolderFields(d)["mood"] = "Sleepy"; }, {"Root/Holder", "CoreFields.mood"}},
        {"number too big for its field", [](json& d) { HolderFields(d)["level"] = 300; }, {"Root/Holder", "CoreFields.level"}},
        {"negative into unsigned", [](json& d) { HolderFields(d)["level"] = -1; }, {"Root/Holder", "CoreFields.level"}},
        {"unknown field", [](json& d) { HolderFields(d)["nmber"] = 7; }, {"Root/Holder", "CoreFields.nmber"}},
        {"bad list element", [](json& d) { HolderFields(d)["numbers"] = {1, "two"}; }, {"Root/Holder", "CoreFields.numbers[1]"}},
        {"array of the wrong length", [](json& d) { HolderFields(d)["weights"] = {1, 2}; }, {"Root/Holder", "CoreFields.weights"}},
        {"bad record field", [](json& d) { HolderFields(d)["record"]["count"] = true; }, {"Root/Holder", "CoreFields.record.count"}},
        {"unknown record field", [](json& d) { HolderFields(d)["records"][1]["colour"] = 1; },
         {"Root/Holder", "CoreFields.records[1].colour"}},
        {"bad hex colour", [](json& d) { HolderFields(d)["hexTint"] = "#ff80zz"; }, {"Root/Holder", "CoreFields.hexTint"}},
        {"colour with a sign", [](json& d) { HolderFields(d)["hexTint"] = "#+f8000"; }, {"Root/Holder", "CoreFields.hexTint"}},
        {"unknown asset", [](json& d) { HolderFields(d)["token"] = "Bad/x"; }, {"Root/Holder", "CoreFields.token", "Bad/x"}},
        {"binding to an unknown operation", [](json& d) { HolderFields(d)["onPoke"]["operation"] = "CoreFields.Pokee"; },
         {"Root/Holder", "CoreFields.onPoke", "CoreFields.Pokee"}},
        {"misspelt object key", [](json& d) { d["objects"][0]["children"][1]["childs"] = json::array(); }, {"Root/Later", "childs"}},
        {"misspelt scene key", [](json& d) { d["object"] = json::array(); }, {"object"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json doc = GoodScene();
        c.spoil(doc);
        // A new scene for each case, since a failed load may leave objects behind that would blur
        // the next one.
        Scene fresh;
        assets.Write("scene.json", doc.dump());
        SceneLoadResult r;
        EXPECT_NO_THROW(r = LoadScene(fresh, assets.path(), "scene.json"));
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.errors.size(), 1u) << AllErrors(r);
        const std::string& e = r.errors[0];
        EXPECT_EQ(e.rfind("scene.json: ", 0), 0u) << e;
        for (const auto& part : c.named) EXPECT_NE(e.find(part), std::string::npos) << part << " not in: " << e;
        // A failed load wakes nothing.
        if (GameObject* holder = fresh.Find("Root/Holder")) {
            // How much a failed load has built depends on where it stopped, so the object and its
            // component are both looked up with care before the count is read.
            if (auto* f = holder->GetComponent<CoreFields>()) {
                EXPECT_EQ(f->awakes, 0);
            }
        }
    }
}

// Covers broken syntax, bytes that are not UTF-8, wrong JSON types at each level and names that
// cannot serve in a path, such as "A/B", where the slash would read as parent and child. The last
// text includes its own file, so the loader must notice the loop instead of recursing without end.
TEST_F(SceneLoaderTest, OddFilesFailWithoutThrowing) {
    const char* texts[] = {
        "",
        "{\"objects\": [",
        "\xff\xfe",
        "[]",
        "null",
        "42",
        R"({"objects": 5})",
        R"({"objects": [5]})",
        R"({"objects": [{"name": 5}]})",
        R"({"objects": [{"name": "A/B"}]})",
        R"({"objects": [{"name": ""}]})",
        R"({"objects": [{"name": "A", "components": {}}]})",
        R"({"objects": [{"name": "A", "components": [7]}]})",
        R"({"objects": [{"name": "A", "components": [{"type": 7}]}]})",
        R"({"objects": [{"name": "A", "children": {}}]})",
        R"({"objects": [{"name": "A", "active": "yes"}]})",
        R"({"objects": [{"name": "A", "position": "here"}]})",
        R"({"objects": [{"name": "A", "scale": [1, "x", 1]}]})",
        R"({"objects": [{"name": "A", "components": [{"type": "CorePeer", "value": 1, "back": 3}]}]})",
        R"({"templates": 3, "objects": []})",
        R"({"objects": [{"include": "scene.json"}]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Scene fresh;
        assets.Write("scene.json", text);
        SceneLoadResult r;
        EXPECT_NO_THROW(r = LoadScene(fresh, assets.path(), "scene.json"));
        EXPECT_FALSE(r.ok);
        // Needed before the loop, which would pass without checking anything if the list were
        // empty.
        ASSERT_FALSE(r.errors.empty());
        for (const auto& e : r.errors) EXPECT_EQ(e.rfind("scene.json: ", 0), 0u) << e;
    }
    Scene fresh;
    const SceneLoadResult missing = LoadScene(fresh, assets.path(), "nothing.json");
    EXPECT_FALSE(missing.ok);
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("nothing.json"), std::string::npos);
}

TEST_F(SceneLoaderTest, OperationsAreBoundAndInvokedByNameWithTheirArgument) {
    const SceneLoadResult r = Load(GoodScene());
    ASSERT_TRUE(r.ok) << AllErrors(r);
    CoreFields& h = Holder();
    GameObject& obj = h.gameObject();
    // The target, operation and argument all come from the file, so this adds 3 to the list.
    h.onPoke.Invoke();
    EXPECT_EQ(h.pokes, (std::vector<int>{3}));

    // The cases run in order on one component and build on each other. The pokes grow to 3, 5, 6,
    // 4, and the last two cases check that 9 was not added. Numbers convert both ways: 4.0f
    // reaches Poke as 4, and 2 reaches Scale as 2.0f. The class prefix may be left out, but a
    // wrong one must not match: Holder has no CorePeer, so "CorePeer.Poke" finds nothing even
    // though CoreFields has a Poke.
    const struct {
        const char* operation;
        BindArg arg;
        bool found;
        std::function<bool(const CoreFields&)> done;
    } cases[] = {
        {"CoreFields.Poke", 5, true, [](const CoreFields& f) { return f.pokes.back() == 5; }},
        {"Poke", 6, true, [](const CoreFields& f) { return f.pokes.back() == 6; }},
        {"CoreFields.Poke", 4.0f, true, [](const CoreFields& f) { return f.pokes.back() == 4; }},
        {"CoreFields.Rename", std::string("hi"), true, [](const CoreFields& f) { return f.text == "hi"; }},
        {"CoreFields.Toggle", false, true, [](const CoreFields& f) { return !f.flag; }},
        {"CoreFields.Scale", 0.5f, true, [](const CoreFields& f) { return f.ratio == 0.5f; }},
        {"CoreFields.Scale", 2, true, [](const CoreFields& f) { return f.ratio == 2.0f; }},
        {"CoreFields.Reset", BindArg{}, true, [](const CoreFields& f) { return f.number == 0; }},
        {"CorePeer.Poke", 9, false, [](const CoreFields& f) { return f.pokes.back() != 9; }},
        {"CoreFields.Nope", 9, false, [](const CoreFields& f) { return f.pokes.back() != 9; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // Cleared for each case, so an error logged for an earlier operation cannot count for this
        // one.
        log.Clear();
        EXPECT_EQ(HasOperation(obj, c.operation), c.found);
        EXPECT_EQ(InvokeOperation(obj, c.operation, c.arg), c.found);
        EXPECT_TRUE(c.done(h));
        EXPECT_EQ(log.HasError(c.operation), !c.found);
    }
    log.Clear();
    // A binding without a target logs an error and returns instead of following the null pointer.
    Binding{nullptr, "CoreFields.Poke", 1}.Invoke();
    EXPECT_TRUE(log.HasError("no target"));
}
}  // namespace
