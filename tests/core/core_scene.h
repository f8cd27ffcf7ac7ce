#pragma once
// A small scene for the game manager's tests: the manager with its reward list, a catalogue of
// short generated sounds, the background, the function buttons, the lobby, the popup manager,
// effect templates, the celebration character and two recording fake games (the third slot stays
// empty, as in the shipped scene until every game exists).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/game_base.h"
#include "platform/scene/scene.h"
#include "platform/base/trace.h"

class FunctionBtn;
class GameManager;
class MainLobby;
class PopupManager;
class SkeletonAnimation;

// Records what the game manager asks of a game; behaves like a real game where the manager
// relies on it (Close clears the effects, back returns to the game selection).
class FakeGame : public GameBase {
public:
    std::vector<std::string>* calls = nullptr;
    std::string label;
    ::GameType gameTypeAtInit = ::GameType::NONE;
    // Runs at the end of the back step, for a game that starts something there.
    std::function<void()> afterBack;

    void Init() override;
    void Close() override;
    void OnClickBackBtn() override;
    Sequence Co_OpenResult() override;
};

struct TracedEvent {
    TraceEvent event;
    double time;
};

class CoreTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Builds the scene; `celebrationSkeleton` names the ResultAni skeleton file.
    void Build(const std::string& celebrationSkeleton = "CelebLong");
    // One frame of 1/60 s, with the back key pressed in it when asked.
    void Frame(bool backKey = false);
    void Seconds(float seconds);

    // "op id" for every sound event since the last Clear().
    std::vector<std::string> Sounds() const;
    std::vector<TracedEvent> Events(const std::string& ev) const;
    std::vector<std::string> Errors() const;
    void Clear();
    std::size_t EffectCount() const;
    bool Contains(const std::vector<std::string>& list, const std::string& item) const;

    Scene scene;
    std::filesystem::path assets;
    GameManager* gm = nullptr;
    FunctionBtn* buttons = nullptr;
    MainLobby* lobby = nullptr;
    PopupManager* popups = nullptr;
    SkeletonAnimation* resultAni = nullptr;
    GameObject* fxParent = nullptr;
    GameObject* backBtn = nullptr;
    GameObject* homeBtn = nullptr;
    GameObject* canvas = nullptr;
    GameObject* overlay = nullptr;
    GameObject* videoContainer = nullptr;
    FakeGame* games[2] = {nullptr, nullptr};
    std::vector<std::string> calls;
    std::vector<TracedEvent> trace;
    std::vector<std::pair<bool, std::string>> logs;

private:
    Trace::Writer previousWriter_;
};
