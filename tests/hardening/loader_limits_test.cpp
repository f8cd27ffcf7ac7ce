// Bad scene files, fragments, skeletons, atlas indexes and language files: each is one clear
// error, quickly, never a hang, a crash or a flood of memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "guard.h"
#include "localisation/localization_manager.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/base/resource_files.h"
#include "platform/graphics/resources.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "support/engine_scene.h"
#include "support/render_fixture.h"

namespace {
namespace fs = std::filesystem;
using hardening::Within;

// Writes malformed or oversized files into a temporary folder, loads them and checks the text of
// the errors. Scene cases go through the fixture's Load, which sets a time limit and expects
// failure, and then search the returned errors with Mentions. Skeleton, atlas and language cases
// call their own loaders with an AssetsScope in place. The probe component gives the number tests
// an enum, an int, a float and a vector to overflow, and the fixture registers it before each test
// so that scene files can name it as a type.
enum class Shade { Light, Dark };

// Fields of each kind the loader converts.
class Probe : public Component {
public:
    Shade shade = Shade::Light;
    int count = 0;
    float speed = 0;
    Vec3 where{};
    // The names given here are the JSON keys the scenes below use, and they come back in the
    // expected errors after the registered type name, as in HardeningProbe.shade.
    template <class V>
    void Reflect(V& v) {
        v.Field("shade", shade);
        v.Field("count", count);
        v.Field("speed", speed);
        v.Field("where", where);
    }
};

class LoaderLimits : public ::testing::Test {
protected:
    // Runs before each test, so one process may register the same name many times. The log echo is
    // shared by the whole process, which is why TearDown turns it on again.
    void SetUp() override {
        RegisterComponent<Probe>("HardeningProbe");
        Log::SetEcho(false);
    }
    void TearDown() override { Log::SetEcho(true); }

    // Loads `file` into a fresh scene within a few seconds; the errors it reports.
    std::vector<std::string> Load(const std::string& file = "scene.json") {
        // A new scene for each call keeps objects from an earlier load out of this one. The guard
        // gives the load 20 seconds, so a blocked read fails the test.
        Scene scene;
        const SceneLoadResult r = Within(20, "the scene load", [&] { return LoadScene(scene, dir.path(), file); });
        // Failure is expected here, so a scene that should load has to call LoadScene directly, as
        // the end of the number test does.
        EXPECT_FALSE(r.ok);
        return r.errors;
    }
    // Matches a part of any one error, so other errors may stand beside it. Tests that allow just
    // one error check the size as well. An empty list gives false.
    static bool Mentions(const std::vector<std::string>& errors, const std::string& part) {
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    static std::string Joined(const std::vector<std::string>& errors) {
        std::string s;
        for (const auto& e : errors) s += e + "\n";
        return s;
    }

    TempDir dir;
};

TEST_F(LoaderLimits, OnlyRegularFilesAreRead) {
    // A FIFO would block the reader forever, /dev/zero would fill memory, a folder is no file.
    dir.Write("scene.json", R"({"objects": [{"include": "scene/part.json"}]})");
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. They return
        // void, as ASSERT needs, and a failed ASSERT leaves the lambda but not the test.
        void (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"folder", [](const fs::path& p) { fs::create_directories(p); }},
    };
    for (const Case& c : cases) {
        const fs::path part = dir.path() / "scene" / "part.json";
        fs::create_directories(part.parent_path());
        // Clears the name for the next kind of file. For a symbolic link, remove_all deletes the
        // link and does not follow it to the device.
        fs::remove_all(part);
        c.make(part);
        const auto errors = Load();
        EXPECT_TRUE(Mentions(errors, "scene/part.json")) << c.what << "\n" << Joined(errors);
        // Either wording will do, since a folder may be refused by its type or by the system when
        // it is read.
        EXPECT_TRUE(Mentions(errors, "not a regular file") || Mentions(errors, "Is a directory")) << c.what << "\n" << Joined(errors);
        fs::remove_all(part);
    }
    // The scene file itself, too.
    fs::remove(dir.path() / "scene.json");
    // mkfifo fails on a name that exists, hence the removal just before.
    ASSERT_EQ(::mkfifo((dir.path() / "scene.json").c_str(), 0600), 0);
    EXPECT_TRUE(Mentions(Load(), "not a regular file"));
}

TEST_F(LoaderLimits, AFileLargerThanTheCapIsRefusedUnread) {
    std::string error;
    const fs::path big = dir.path() / "big.json";
    {
        // The inner block closes the stream, so the whole file is on disk before its size is
        // tested.
        std::ofstream out(big, std::ios::binary);
        out << "[";
        // Seeking past the end leaves a gap, so the file gets its size without that many bytes
        // being written. The last bracket lands at offset cap + 10, which makes the size cap + 11.
        out.seekp(static_cast<std::streamoff>(Resources::kMaxFileBytes) + 10);
        out << "]";
    }
    EXPECT_FALSE(Resources::ReadRegularFile(big, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    // With the cap raised by 100 the same file is read whole, so the refusal above came from its
    // size and not from its contents.
    const auto small = Resources::ReadRegularFile(big, error, Resources::kMaxFileBytes + 100);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), Resources::kMaxFileBytes + 11);
}

TEST_F(LoaderLimits, AFragmentThatIncludesItselfStopsAtTheBudget) {
    // Eight copies of itself, eight deep: 8^8 objects without a budget.
    std::string list = "[";
    for (int i = 0; i < 8; ++i) list += std::string(i ? "," : "") + R"({"include": "scene/loop.json"})";
    dir.Write("scene/loop.json", list + R"(, {"name": "Leaf"}])");
    dir.Write("scene.json", R"({"objects": [{"include": "scene/loop.json"}]})");
    auto errors = Load();
    ASSERT_EQ(errors.size(), 1u) << "one error, not one per copy:\n" << Joined(errors);
    EXPECT_TRUE(Mentions(errors, "scene/loop.json: ")) << Joined(errors);
    EXPECT_TRUE(Mentions(errors, "include: includes nest more than 8 deep")) << Joined(errors);

    // Wide instead of deep: 40 includes of a fragment that includes another 40 times.
    std::string wide = "[", wider = "[";
    // The chain is wider, wide, leaf, just three deep, so the depth limit stays out of the way.
    // The includes come to 1 + 40 + 40 * 40 = 1641, over the limit of 1000.
    for (int i = 0; i < 40; ++i) {
        wide += std::string(i ? "," : "") + R"({"include": "scene/leaf.json"})";
        wider += std::string(i ? "," : "") + R"({"include": "scene/wide.json"})";
    }
    dir.Write("scene/leaf.json", R"([{"name": "A"}, {"name": "B"}, {"name": "C"}])");
    dir.Write("scene/wide.json", wide + "]");
    dir.Write("scene/wider.json", wider + "]");
    dir.Write("scene.json", R"({"objects": [{"include": "scene/wider.json"}]})");
    errors = Load();
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_TRUE(Mentions(errors, "the scene has more than 1000 includes")) << Joined(errors);
}

TEST_F(LoaderLimits, ObjectsNestedTooDeeplyAreOneError) {
    // 2,000 levels in one file: the reader refuses the file.
    std::string deep;
    // Each pass opens an object and an array, so the JSON nests twice as fast as the objects do.
    // The loop after the leaf closes them in the opposite order.
    for (int i = 0; i < 2000; ++i) deep += R"({"name": "n", "children": [)";
    deep += R"({"name": "leaf"})";
    for (int i = 0; i < 2000; ++i) deep += "]}";
    dir.Write("scene.json", R"({"objects": [)" + deep + "]}");
    auto errors = Load();
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].find("scene.json: nested more than 64 levels deep"), std::string::npos) << errors[0];

    // 30 levels in each of eight files that include one another: the object walk refuses it.
    for (int f = 0; f < 8; ++f) {
        std::string chain, close;
        // 28 levels open 56 brackets, and the innermost object makes 57, under the 64 allowed in
        // one file. Three files give 84 levels of children and the fourth brings them to 112, past
        // the limit of 100.
        for (int i = 0; i < 28; ++i) {
            chain += R"({"name": "n", "children": [)";
            close += "]}";
        }
        // The last file ends in a leaf and not an include, so the chain is eight includes long and
        // does not go past the include depth limit tested above.
        chain += f < 7 ? R"({"include": "scene/f)" + std::to_string(f + 1) + R"(.json"})" : std::string(R"({"name": "leaf"})");
        dir.Write("scene/f" + std::to_string(f) + ".json", chain + close);
    }
    dir.Write("scene.json", R"({"objects": [{"include": "scene/f0.json"}]})");
    errors = Load();
    EXPECT_TRUE(Mentions(errors, "children nest more than 100 levels deep")) << Joined(errors);
}

TEST_F(LoaderLimits, NumbersAFieldCannotHoldAreErrors) {
    struct Case {
        const char* what;
        const char* node;  // one object with a probe
        const char* field;
    };
    // Each number is valid JSON but too big for its field. 4294967296 is 2^32, which would become
    // 0 if cut to 32 bits and look like a good value, while 1e39 and 1e308 fit a double but not a
    // float.
    const Case cases[] = {
        {"enum beyond int", R"({"type": "HardeningProbe", "shade": 99999999999})", "HardeningProbe.shade: number out of range"},
        {"enum below int", R"({"type": "HardeningProbe", "shade": -99999999999})", "HardeningProbe.shade: number out of range"},
        {"float beyond float", R"({"type": "HardeningProbe", "speed": 1e39})", "HardeningProbe.speed: number out of range"},
        {"vector member", R"({"type": "HardeningProbe", "where": [1, 1e308, 0]})", "HardeningProbe.where: expected [x, y, z]"},
        {"int beyond int", R"({"type": "HardeningProbe", "count": 4294967296})", "HardeningProbe.count: number out of range"},
    };
    for (const Case& c : cases) {
        dir.Write("scene.json", std::string(R"({"objects": [{"name": "P", "components": [)") + c.node + "]}]}");
        const auto errors = Load();
        EXPECT_TRUE(Mentions(errors, c.field)) << c.what << "\n" << Joined(errors);
    }
    // Here node is one property of the object itself, pasted in after its name, not a component.
    // In the rect case 1e38 fits a float and 1e308 does not, so the second member has to be
    // checked too.
    const Case transforms[] = {
        {"position", R"("position": [1e39, 0, 0])", "P: position"},
        {"rotation", R"("rotation": 1e300)", "P: rotation"},
        {"scale", R"("scale": -1e39)", "P: scale"},
        {"rect", R"("rect": {"size": [1e38, 1e308]})", "P: rect"},
    };
    for (const Case& c : transforms) {
        dir.Write("scene.json", std::string(R"({"objects": [{"name": "P", )") + c.node + "}]}");
        const auto errors = Load();
        EXPECT_TRUE(Mentions(errors, c.field)) << c.what << "\n" << Joined(errors);
    }
    // What fits still loads (a position within a million units: farther is beyond any screen).
    dir.Write("scene.json", R"({"objects": [{"name": "P", "position": [999999, -1, 0], "components": [
        {"type": "HardeningProbe", "shade": 1, "speed": -3e38, "count": 2147483647}]}]})");
    // Load would fail this scene for succeeding, so LoadScene is called directly.
    Scene scene;
    const SceneLoadResult r = LoadScene(scene, dir.path(), "scene.json");
    ASSERT_TRUE(r.ok) << Joined(r.errors);
    const Probe* p = scene.Find("P")->GetComponent<Probe>();
    // An enum can be given by number: 1 is the second enumerator.
    EXPECT_EQ(p->shade, Shade::Dark);
    EXPECT_EQ(p->count, 2147483647);
    EXPECT_FLOAT_EQ(p->speed, -3e38f);
}

TEST_F(LoaderLimits, SkeletonAndAtlasNumbersAreRangeChecked) {
    render_fixture::AssetsScope assets;
    const auto& d = assets.dir;
    render_fixture::WritePartsAtlas(d);
    struct Case {
        const char* what;
        const char* bone;
        const char* error;
    };
    const Case cases[] = {
        {"order beyond int", R"({"name": "root", "order": 1e30})", "order: number out of range"},
        {"position beyond float", R"({"name": "root", "x": 1e39})", "x: number out of range"},
        {"scale beyond float", R"({"name": "root", "sx": -1e300})", "sx: number out of range"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Gives Odd0, Odd1 and Odd2, so that no case can be answered by a skeleton loaded for
        // another.
        const std::string name = "Odd" + std::to_string(n++);
        d.Write("skeletons/" + name + ".json", std::string(R"({"bones": [)") + c.bone + R"(], "animations": {}})");
        std::string error;
        const SkeletonDataRef ref = SkeletonDataRef::FromSceneName(name, error);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    // A sprite size beyond a float costs that sprite, and says so.
    d.Write("atlas/Huge/index.json", R"({"sprites": [{"name": "a", "file": "a.svg", "size": [1e39, 10]},
                                                     {"name": "b", "file": "a.svg", "size": [10, 10]}]})");
    // Both sprites use this one picture, so the size is all that can set a apart from b.
    d.Write("atlas/Huge/a.svg", render_fixture::SolidSvg(10, 10, "#ff0000"));
    // The bad sprite is reported in the log while the rest of the atlas still loads, so the check
    // reads the captured errors and not the error string.
    LogCapture log;
    std::string error;
    const Atlas atlas = Resources::LoadAtlas("Huge", error);
    EXPECT_TRUE(log.HasError("sprite \"a\": size")) << (log.errors.empty() ? "" : log.errors[0]);
    EXPECT_FALSE(atlas.Find("a"));
    EXPECT_TRUE(atlas.Find("b"));
}

TEST_F(LoaderLimits, ASkeletonOrAtlasIndexThatIsNoFileIsAnError) {
    render_fixture::AssetsScope assets;
    const auto& d = assets.dir;
    fs::create_directories(d.path() / "skeletons");
    ASSERT_EQ(::mkfifo((d.path() / "skeletons" / "Pipe.json").c_str(), 0600), 0);
    std::string error;
    // The returned reference is dropped, as the error text is what counts. Opening a FIFO with no
    // writer would block, and the guard turns that into a failure after 10 seconds.
    Within(10, "the skeleton load", [&] { return SkeletonDataRef::FromSceneName("Pipe", error); });
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    fs::create_directories(d.path() / "atlas" / "Zero");
    fs::create_symlink("/dev/zero", d.path() / "atlas" / "Zero" / "index.json");
    Within(10, "the atlas load", [&] { return Resources::LoadAtlas("Zero", error); });
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST_F(LoaderLimits, CheckSceneReportsEveryBrokenLanguageFile) {
    render_fixture::AssetsScope assets;
    const auto& d = assets.dir;
    // Only a has a text value. The number and the array each give a problem, in file order and
    // with indexes counted from 0, so c is items[2].
    d.Write("Texts/eng.json", R"({"items": [{"key": "a", "value": "A"}, {"key": "b", "value": 5}, {"key": "c", "value": ["C"]}]})");
    // kor.json missing
    auto problems = LocalizationManager::CheckFile("kor");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Texts/kor"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("no such file"), std::string::npos) << problems[0];
    problems = LocalizationManager::CheckFile("eng");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("items[1] \"b\": value: expected a text"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("items[2] \"c\": value: expected a text"), std::string::npos) << problems[1];
    // In the second case the byte c3 opens a two-byte UTF-8 sequence, but 28 is a plain bracket
    // and cannot continue it. The JSON around it is well formed, so the encoding alone is at
    // fault.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } broken[] = {
        {"truncated", R"({"items": [{"key": "a", "val)", "not valid JSON"},
        {"not UTF-8", "{\"items\": [{\"key\": \"a\", \"value\": \"\xc3\x28\"}]}", "not valid JSON"},
        {"not JSON", "key = value", "not valid JSON"},
        {"empty", "", "empty"},
    };
    for (const auto& b : broken) {
        // Each pass overwrites the same file, so CheckFile has to read it again on every call. The
        // check for a missing kor file must come before this loop creates it.
        d.Write("Texts/kor.json", b.text);
        problems = LocalizationManager::CheckFile("kor");
        ASSERT_EQ(problems.size(), 1u) << b.what;
        EXPECT_NE(problems[0].find("language file Texts/kor: "), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(b.reason), std::string::npos) << b.what << ": " << problems[0];
    }
}

}  // namespace
