// A scene that includes one large fragment many times: the include budget counts the bytes
// parsed as well as the includes and objects, so the copies never add up to gigabytes.
#include <gtest/gtest.h>

#include <string>

#include "guard.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "support/engine_scene.h"

namespace {

TEST(IncludeBudget, TheBytesParsedAreCountedAcrossIncludes) {
    LogCapture log;
    TempDir dir;
    // One object in 2 MB (of white space, as padding would be), included 300 times: under the
    // include and object budgets, 600 MB of text to parse.
    dir.Write("scene/big.json", R"([{"name": "Pad"}])" + std::string(2 << 20, ' '));
    std::string list = "[";
    for (int i = 0; i < 300; ++i) list += std::string(i ? "," : "") + R"({"include": "scene/big.json"})";
    dir.Write("scene.json", R"({"objects": [{"name": "Root", "children": )" + list + "]}]}");
    Scene scene;
    const SceneLoadResult r = hardening::Within(20, "the scene load", [&] { return LoadScene(scene, dir.path(), "scene.json"); });
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("scene/big.json: the scene has more than 64 MB of scene files"), std::string::npos) << r.errors[0];

    // Ten copies are within the budget.
    list = "[";
    for (int i = 0; i < 10; ++i) list += std::string(i ? "," : "") + R"({"include": "scene/big.json"})";
    dir.Write("scene.json", R"({"objects": [{"name": "Root", "children": )" + list + "]}]}");
    Scene fine;
    const SceneLoadResult ok = LoadScene(fine, dir.path(), "scene.json");
    EXPECT_TRUE(ok.ok) << (ok.errors.empty() ? "" : ok.errors[0]);
}

}  // namespace
