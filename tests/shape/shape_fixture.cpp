/*
 * Builds a scene around one game screen, drives it with pointer input and answers questions about
 * what was traced and logged. SetUp writes and loads the scene, takes gm and cm from it and steps
 * one frame. A test then calls OpenGame, PlayCar and ColourPiece in that order, since each starts
 * from the state the one before it leaves. Time advances through Frame, which hands input to the
 * scene before stepping it. The query methods read the trace and errors vectors, which the hooks
 * installed in SetUp fill as the game runs.
 */
#include "shape_fixture.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/register_all.h"
#include "core/game_manager.h"
#include "games/shape/change_manager.h"
#include "games/shape/change_object.h"
#include "platform/scene/camera.h"
#include "platform/input/input.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene_loader.h"
#include "sound/sound_manager.h"

namespace shape_test {
namespace {
const std::filesystem::path kAssets = std::filesystem::path(WOBBLEBUS_SOURCE_DIR) / "assets";
const char* const kFX[] = {"RESULT", "HIDDEN_CATCH_TOUCH", "PACKAGE_SELECT", "WATER_YELLOW",
                           "WATER_RED", "WATER_BLUE", "WATER_GREEN", "WATER_WHITE"};

std::filesystem::path WriteSceneFile() {
    using nlohmann::json;
    json templates = json::array();
    json fxList = json::array();
    for (const char* fx : kFX) {
        // Each effect gives a bare template and a reference to it, so RESULT becomes the template
        // "RESULT" and the list entry "Templates/RESULT". The two arrays must keep matching names.
        templates.push_back(json::object({{"name", fx}}));
        fxList.push_back(std::string("Templates/") + fx);
    }
    json manager = json::object();
    manager["type"] = "GameManager";
    manager["mainLobby"] = nullptr;
    manager["functionBtn"] = nullptr;
    // Only the first slot holds a game, which is why OpenGame asks for index 0.
    manager["Gamebases"] = json::array({"Canvas/ChangeManager", nullptr, nullptr});
    manager["ResultAni"] = "ResultAni";
    manager["BG"] = nullptr;
    manager["FXList"] = fxList;
    manager["FXParent"] = "FXParent";
    manager["YTPlayer"] = nullptr;
    manager["YTList"] = nullptr;
    manager["AudioObject"] = json::array({"AudioCatalogue"});
    json resultAni = json::object({{"type", "SkeletonAnimation"}, {"skeleton", "ResultAni"}});

    json objects = json::array();
    objects.push_back(json::object({{"include", "scene/audio.json"}}));
    objects.push_back(json::object({{"name", "GameManager"}, {"components", json::array({manager})}}));
    objects.push_back(json::object(
        {{"name", "Canvas"}, {"scale", 0.01}, {"children", json::array({json::object({{"include", "scene/shape.json"}})})}}));
    objects.push_back(json::object({{"name", "FXParent"}}));
    objects.push_back(json::object({{"name", "ResultAni"}, {"active", false}, {"components", json::array({resultAni})}}));

    const json doc = json::object({{"templates", templates}, {"objects", objects}});
    // One file per process: CTest runs the tests of this program side by side.
    const auto file = std::filesystem::path(::testing::TempDir()) / ("shape_game_scene_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller loads it. Later tests in the same process overwrite it.
    std::ofstream(file) << doc.dump(1);
    return file;
}
}  // namespace

// A missing member and a member of another type both give an empty string, so callers can compare
// the result without a presence check.
std::string Event::Str(const char* key) const {
    const auto* v = e.Find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string();
}

// An event without a position gives a default Vec3, so a test that needs to know whether the
// member exists must look in e itself.
Vec3 Event::Pos() const {
    const auto* v = e.Find("pos");
    const auto* p = v ? std::get_if<Vec3>(v) : nullptr;
    return p ? *p : Vec3{};
}

void ShapeGame::SetUp() {
    // SetUp runs for each test, but a static local is initialised once per process, so the
    // components are registered a single time.
    static const bool registered = [] {
        RegisterAllComponents();
        return true;
    }();
    (void)registered;
    Log::SetEcho(false);
    Log::SetSink([this](bool isError, std::string_view text) {
        if (isError) errors.emplace_back(text);
    });
    // Stamps the event with the scene's game time at the moment it is written. SoundTimes and
    // FxSince depend on that stamp.
    oldWriter_ = Trace::SetWriter([this](const TraceEvent& e) { trace.push_back({Now(), e}); });
    Resources::SetRoot(kAssets);
    Camera::Main().SetScreenSize(1920, 1080);
    Input::Reset();
    // A fixed seed gives each test the same sequence of random draws.
    Random::Seed(7);
    scene.MakeActive();

    // The scene text lies in the temporary folder, while its includes, such as scene/shape.json,
    // are looked up under kAssets.
    const SceneLoadResult loaded = LoadScene(scene, kAssets, WriteSceneFile().string());
    ASSERT_TRUE(loaded.ok) << (loaded.errors.empty() ? "" : loaded.errors.front());
    gm = scene.Find("GameManager")->GetComponent<GameManager>();
    cm = scene.Find("Canvas/ChangeManager")->GetComponent<ChangeManager>();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(cm, nullptr);
    Frame();  // the game manager starts and builds the sound registry
}

// The sound manager outlives a single test, so it is removed while this scene still exists. The
// writer and the sink capture this fixture and must be taken out before it is destroyed.
void ShapeGame::TearDown() {
    Share::SoundManager::RemoveInstance();
    Trace::SetWriter(oldWriter_);
    Log::SetSink({});
    Log::SetEcho(true);
    Input::Reset();
}

void ShapeGame::Frame() {
    Input::Dispatch(scene);
    scene.Step(kDt);
}

// The added half rounds to the nearest frame: 1.1 s is 66 frames, even if the float division lands
// just below 66.
void ShapeGame::Run(float seconds) {
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) Frame();
}

// The condition is tested before the first frame, so one that already holds costs no time. Running
// out of time is silent: the caller has to check the outcome.
void ShapeGame::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    for (double end = Now() + maxSeconds; !done() && Now() < end;) Frame();
}

void ShapeGame::PointerDown(Vec3 world) {
    Input::FeedPointer(Camera::Main().WorldToScreen(world), true);
    Frame();
}

// A move is one more pressed sample at a new place, the same feed as PointerDown.
void ShapeGame::PointerMove(Vec3 world) {
    Input::FeedPointer(Camera::Main().WorldToScreen(world), true);
    Frame();
}

// Releases at the last fed position, so the drop happens where the last move ended.
void ShapeGame::PointerUp() {
    Input::FeedPointer(Input::PointerPosition(), false);
    Frame();
}

// The start is copied before the press because the piece may move while it is dragged. Counting
// from 1 makes the last step land on the target: with 10 frames the first move covers a tenth of
// the way and the tenth all of it. Press and release add a frame each, 12 in all.
void ShapeGame::Drag(const GameObject& piece, Vec3 to, int frames) {
    const Vec3 from = piece.Position();
    PointerDown(from);
    for (int i = 1; i <= frames; ++i) PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    PointerUp();
}

void ShapeGame::OpenGame(PackageType package) {
    gm->SelectPackage(package);
    gm->OpenGame(0);
}

Vec3 ShapeGame::PoolPos(int pool) const { return cm->CarStartPos.at(static_cast<std::size_t>(pool))->Position(); }

void ShapeGame::PlayCar() {
    Run(1.1f);  // the car unlocks after a second
    // The value of the selected package doubles as the index of the car's pool.
    Drag(cm->CarObject->gameObject(), PoolPos(static_cast<int>(gm->PackageType())));
    RunUntil([this] { return !cm->HouseObjectList().empty(); }, 12);
    Run(0.5f);  // the piece grows into view and the outlines come up
}

// The house number indexes the list of pieces. With two pieces out, number 1 gives the second, and
// number 2 gives null because that piece does not exist yet. The manager's list keeps ownership.
ChangeObject* ShapeGame::PieceInPlay() const {
    const auto& list = cm->HouseObjectList();
    const auto n = static_cast<std::size_t>(cm->HouseNum());
    return n < list.size() ? list[n].get() : nullptr;
}

void ShapeGame::ColourPiece(int pool) {
    ChangeObject* piece = PieceInPlay();
    ASSERT_NE(piece, nullptr);
    // Both goals are read before the drag, since the drag itself runs frames. With two pieces out,
    // the wait ends at a list of three or when the house number reaches the count of places.
    const std::size_t next = cm->HouseObjectList().size() + 1;
    const auto last = cm->HouseMakePosList().size();
    Drag(piece->gameObject(), PoolPos(pool));
    // The next piece comes 8.27 s after the drop; the last one starts the assembly instead.
    RunUntil([&] { return cm->HouseObjectList().size() == next || static_cast<std::size_t>(cm->HouseNum()) == last; }, 12);
    // After the last piece no time is added, so the caller sees the assembly from its start.
    if (static_cast<std::size_t>(cm->HouseNum()) < last) Run(0.5f);
}

std::vector<Event> ShapeGame::Find(const std::string& ev) const {
    std::vector<Event> out;
    for (const Event& e : trace)
        if (e.e.ev == ev) out.push_back(e);
    return out;
}

std::vector<double> ShapeGame::SoundTimes(const std::string& id) const {
    std::vector<double> out;
    for (const Event& e : Find("sound")) {
        const std::string op = e.Str("op");
        if ((op == "play" || op == "oneshot" || op == "bgm") && e.Str("id") == id) out.push_back(e.t);
    }
    return out;
}

bool ShapeGame::Stopped(const std::string& id) const {
    for (const Event& e : Find("sound"))
        if (e.Str("op") == "stop" && e.Str("id") == id) return true;
    return false;
}

std::vector<Event> ShapeGame::FxSince(double t) const {
    std::vector<Event> out;
    for (const Event& e : Find("fx"))
        if (e.t >= t) out.push_back(e);
    return out;
}

// Picks lines by how they begin; error lines from elsewhere stay in errors but are left out here.
std::vector<std::string> ShapeGame::GameErrors() const {
    std::vector<std::string> out;
    for (const std::string& line : errors)
        if (line.starts_with("ChangeManager") || line.starts_with("ChangeObject") || line.starts_with("Animation not found") ||
            line.starts_with("no sprite") || line.starts_with("cannot start a sequence"))
            out.push_back(line);
    return out;
}

}  // namespace shape_test
