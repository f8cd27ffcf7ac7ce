/*
 * Loads the real scene into a test and drives it with fed input at a fixed step. Tap, Drag and
 * BackKey feed the input and then call Frame, which dispatches it, so each gesture costs whole
 * frames of game time. What the game traces meanwhile gathers in events, which tests search from a
 * mark onwards.
 */
#include "support/game_scene.h"

#include <filesystem>
#include <stdexcept>

#include "app/register_all.h"
#include "platform/audio/audio.h"
#include "platform/scene/camera.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/input/ui_hit.h"
#include "sound/sound_manager.h"

// Log and trace are hooked up before the scene loads, so whatever loading reports is captured too.
// Components are registered first because the loader has to create them from the scene file.
void GameSceneTest::SetUp() {
    Log::SetEcho(false);
    Log::SetSink([this](bool isError, std::string_view text) {
        logLines.emplace_back(text);
        if (isError) errors.emplace_back(text);
    });
    oldWriter_ = Trace::SetWriter([this](const TraceEvent& e) { events.push_back(e); });
    Device::SetLanguage(Language());
    Device::SetNetworkReachable(false);
    Device::ClearQuit();
    Random::Seed(7);
    Input::Reset();
    Camera::Main().SetScreenSize(1920, 1080);
    Audio::Open(true);
    RegisterAllComponents();
    const std::filesystem::path assets = std::filesystem::path(WOBBLEBUS_SOURCE_DIR) / "assets";
    Resources::SetRoot(assets);
    scene.MakeActive();
    const SceneLoadResult r = LoadScene(scene, assets, "scene.json");
    for (const std::string& e : r.errors) ADD_FAILURE() << e;
    ASSERT_TRUE(r.ok);
}

void GameSceneTest::TearDown() {
    Share::SoundManager::RemoveInstance();
    // The writer and the log sink set above capture this fixture, so both must be replaced before
    // it is destroyed.
    Trace::SetWriter(oldWriter_);
    Log::SetSink({});
    Log::SetEcho(true);
    Input::Reset();
    Device::ClearQuit();
    Device::SetLanguage("");
}

void GameSceneTest::Frame() {
    Input::Dispatch(scene);
    scene.Step(kDt);
    AfterFrame();
}

// Rounds to the nearest whole frame: 0.1 s is 6 frames, while anything under half a frame runs
// none.
void GameSceneTest::Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) Frame();
}

Vec2 GameSceneTest::ScreenOf(const GameObject& obj) const {
    return Camera::Main().WorldToScreen(RectWorldCentre(obj));
}

// Press and release go into separate frames, so a tap takes two. The position is read once, before
// the press, and does not follow a moving target.
void GameSceneTest::Tap(const GameObject& target) {
    const Vec2 at = ScreenOf(target);
    Input::FeedPointer(at, true);
    Frame();
    Input::FeedPointer(at, false);
    Frame();
}

// Takes frames + 2 frames in all. With 4, the pointer presses, moves to a quarter, half, three
// quarters and the full distance, then releases at the end point.
void GameSceneTest::Drag(Vec2 from, Vec2 to, int frames) {
    Input::FeedPointer(from, true);
    Frame();
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        Input::FeedPointer(from + (to - from) * t, true);
        Frame();
    }
    Input::FeedPointer(to, false);
    Frame();
}

void GameSceneTest::BackKey() {
    Input::FeedBack();
    Frame();
}

GameObject& GameSceneTest::Obj(const std::string& path) const {
    GameObject* o = scene.Find(path);
    // GoogleTest reports the exception as the test's failure.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

// The clamp gives an empty list instead of an invalid range if events was cleared after the mark
// was taken.
std::vector<TraceEvent> GameSceneTest::Since(std::size_t mark) const {
    return {events.begin() + static_cast<std::ptrdiff_t>(std::min(mark, events.size())), events.end()};
}

// A missing key and a value that is not a string both give an empty string, so HasSound with an
// empty id also matches sounds without one.
std::string StringMember(const TraceEvent& e, const char* key) {
    if (const auto* v = e.Find(key))
        if (const auto* s = std::get_if<std::string>(v)) return *s;
    return {};
}

bool GameSceneTest::HasSound(std::size_t mark, const std::string& op, const std::string& id) const {
    for (const TraceEvent& e : Since(mark))
        if (e.ev == "sound" && StringMember(e, "op") == op && StringMember(e, "id") == id) return true;
    return false;
}
