// The game's own catalogue and sound files, read the way the game reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "core/sound_ids.h"
#include "platform/scene/scene_loader.h"
#include "sound/register_sound.h"
#include "sound/sound_manager.h"
#include "sound_fixture.h"

namespace {
using Share::AudioClipType;
using Share::SoundManager;
namespace fs = std::filesystem;

const fs::path kAssets = fs::path(WOBBLEBUS_SOURCE_DIR) / "assets";

struct Expected {
    AudioClipType type;
    bool loop;
};

// Every ID the game plays, with the kind and loop flag its callers rely on.
std::map<std::string, Expected> GameIds() {
    using enum AudioClipType;
    // The names below make 42 different IDs. Assigning through the index would let a repeated name
    // overwrite the earlier one without notice.
    std::map<std::string, Expected> ids;
    for (const char* m : {"MainBGM", "SelectBGM", "Game1BGM", "Game2BGM", "Game3BGM"}) ids[m] = {BGM, true};
    for (const char* e : {"Result1", "Result2", "Result3", "Button", "Change_Out", "Change_Drag", "Change_MakeHouse",
                          "Change_Water", "Change_ShadowMove", "Draw_Camera", "Draw_Pen", "Egg_Shake", "Egg_Open",
                          "Correct", "Wrong", "Fill_Result"})
        ids[e] = {Effect, false};
    ids["Draw_Drawing"] = {Effect, true};  // painting: played on pointer down, stopped on pointer up
    // Each colour gives three IDs, for example "red", "red_Tutorial" and "red_smile", so the five
    // colours make 15.
    for (const std::string c : {"yellow", "red", "blue", "green", "white"})
        for (const std::string suffix : {"", "_Tutorial", "_smile"}) ids[c + suffix] = {Narration, false};
    for (const std::string p : {"tuvak", "orvel", "quindo", "sabrel", "fennik"}) ids[p + "_Select"] = {Narration, false};
    return ids;
}

// A throw-away assets folder whose scene is the game's catalogue and whose audio folder is the
// game's (linked, not copied).
class CatalogueTest : public sound_fixture::SoundTest {
protected:
    // The base class goes first because it creates the temporary folder and makes it the resource
    // root that root_ then reads.
    void SetUp() override {
        SoundTest::SetUp();
        RegisterSoundComponents();
        root_ = Resources::Root();
        fs::create_directories(root_ / "scene");
        fs::copy_file(kAssets / "scene/audio.json", root_ / "scene/audio.json");
        // The base class has already written its tones into a real audio folder here, and a link
        // cannot be created over an existing name.
        fs::remove_all(root_ / "audio");
        // The cleanup in the base class deletes a link without following it, so the game's own
        // sound files stay in place.
        fs::create_directory_symlink(kAssets / "audio", root_ / "audio");
    }
    SceneLoadResult Load(const std::string& sceneText) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the load. A second call replaces the first scene.
        std::ofstream(root_ / "test_scene.json") << sceneText;
        return LoadScene(scene, root_, "test_scene.json");
    }
    fs::path root_;
};

// Works by elimination: each catalogue entry is struck off a copy of the expected IDs. A repeated
// ID fails because its first entry has already removed it, and whatever is left at the end is
// missing from the catalogue.
TEST_F(CatalogueTest, HoldsEveryIdTheGamePlaysWithItsKindAndLoop) {
    std::ifstream in(kAssets / "scene/audio.json");
    const nlohmann::json node = nlohmann::json::parse(in);
    ASSERT_EQ(node.at("name"), "AudioCatalogue");
    const auto& component = node.at("components").at(0);
    ASSERT_EQ(component.at("type"), "AudioObject");
    std::map<std::string, Expected> missing = GameIds();
    for (const auto& e : component.at("audioList")) {
        const std::string id = e.at("ID");
        SCOPED_TRACE(id);
        EXPECT_EQ(e.at("Clip"), "audio/" + id);
        // The catalogue names clips without an extension: "audio/Button" stands for the file
        // audio/Button.ogg.
        EXPECT_TRUE(fs::exists(kAssets / "audio" / (id + ".ogg")));
        EXPECT_GT(e.at("Volume").get<float>(), 0.0f);
        EXPECT_LE(e.at("Volume").get<float>(), 1.0f);
        const auto it = missing.find(id);
        // Has to stop the test, not just report, because the iterator is dereferenced in the next
        // checks.
        ASSERT_NE(it, missing.end()) << "unknown or repeated ID";
        EXPECT_EQ(e.at("AudioClipType").get<int>(), static_cast<int>(it->second.type));
        EXPECT_EQ(e.at("Loop").get<bool>(), it->second.loop);
        missing.erase(it);
    }
    for (const auto& [id, _] : missing) ADD_FAILURE() << "the catalogue lacks " << id;
}

// The scene check's list of played IDs is this test's list: a sound it forgot would go unchecked.
TEST(GameSoundIds, AreEveryIdTheGamePlaysOnce) {
    const std::vector<std::string> ids = GameSoundIds();
    const std::set<std::string> listed(ids.begin(), ids.end());
    // The set drops repeats, so a smaller set than list means an ID was given twice. The
    // comparison of the two sets below then catches both missing and surplus IDs.
    EXPECT_EQ(listed.size(), ids.size()) << "no ID twice";
    std::set<std::string> expected;
    for (const auto& [id, _] : GameIds()) expected.insert(id);
    EXPECT_EQ(listed, expected);
}

TEST_F(CatalogueTest, LoadsAndEverySoundDecodesToAPlausibleLength) {
    const SceneLoadResult r = Load(R"({"objects": [{"include": "scene/audio.json"}]})");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    auto* catalogue = scene.Find("AudioCatalogue")->GetComponent<Share::AudioObject>();
    ASSERT_NE(catalogue, nullptr);
    // Source looks IDs up in the registry, so the catalogue has to be registered before the loop.
    SoundManager::Initialize({catalogue});
    for (const auto& [id, expected] : GameIds()) {
        SCOPED_TRACE(id);
        AudioSource* src = Source(id);
        ASSERT_NE(src, nullptr);
        const float length = src->clip.Length();
        // Music must last 15 to 30 seconds, anything else more than 0.05 and less than 5. An empty
        // or wrongly decoded file would fall outside these bounds.
        if (expected.type == AudioClipType::BGM) {
            EXPECT_GE(length, 15.0f);
            EXPECT_LE(length, 30.0f);
        } else {
            EXPECT_GT(length, 0.05f);
            EXPECT_LT(length, 5.0f);
        }
    }
    EXPECT_NE(SoundManager::PlayBGM("MainBGM"), nullptr);
    // Longer than the 30 seconds allowed for music, so a track that did not loop would have ended
    // by now.
    Run(40.0f);
    EXPECT_TRUE(Playing("MainBGM")) << "music loops";
    EXPECT_TRUE(CheckSceneNames(scene).empty());
    EXPECT_TRUE(SoundManager::InCatalogues(scene, "fennik_Select"));
    // The two names differ only in the case of one letter, which shows that the lookup is
    // case-sensitive.
    EXPECT_FALSE(SoundManager::InCatalogues(scene, "fennik_select"));
}

TEST_F(CatalogueTest, AMissingClipFailsTheLoadNamingFileObjectAndField) {
    // The first entry is good, so the message has to pick out index 1, and the single error shows
    // that the good entry raised none.
    const SceneLoadResult r = Load(R"({"objects": [{"name": "Sounds", "components": [{"type": "AudioObject", "audioList": [
        {"Name": "B", "Volume": 1, "ID": "Button", "Loop": false, "Clip": "audio/Button", "AudioClipType": 0},
        {"Name": "N", "Volume": 1, "ID": "Nope", "Loop": false, "Clip": "audio/Nope", "AudioClipType": 0}]}]}]})");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "test_scene.json: Sounds: AudioObject.audioList[1].Clip: no sound \"audio/Nope\"");
}

TEST_F(CatalogueTest, AnEntryThatCouldNeverSoundIsReportedByTheSceneCheck) {
    // Leaving a clip out is not a load error, unlike naming one that does not exist. The load
    // succeeds and the fault is left to the scene check. The object is inactive to show that the
    // check and InCatalogues look at hidden catalogues too.
    const SceneLoadResult r = Load(R"({"objects": [{"name": "Sounds", "active": false, "components": [{"type": "AudioObject", "audioList": [
        {"Name": "B", "ID": "Button", "AudioClipType": 0},
        {"Name": "X", "ID": "", "Clip": "audio/Wrong"}]}]}]})");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_EQ(CheckSceneNames(scene), (std::vector<std::string>{"Sounds: AudioObject.audioList[0] (\"Button\") has no clip",
                                                                "Sounds: AudioObject.audioList[1] has no ID"}));
    EXPECT_TRUE(SoundManager::InCatalogues(scene, "Button")) << "hidden catalogues count";
    SoundManager::Initialize({scene.Find("Sounds")->GetComponent<Share::AudioObject>()});
    EXPECT_EQ(errors, std::vector<std::string>{"sound \"Button\" has no clip"});
    // Registering has already logged a line about the clip. Clearing both lists leaves just what
    // PlayAudio writes, which is a different line.
    infos.clear();
    errors.clear();
    EXPECT_EQ(SoundManager::PlayAudio("Button"), nullptr) << "nothing to play";
    EXPECT_TRUE(infos.empty()) << "registered: its fault is the clip, not the ID";
    EXPECT_EQ(errors, std::vector<std::string>{"sound \"Button\" has no clip to play"});
}

}  // namespace
