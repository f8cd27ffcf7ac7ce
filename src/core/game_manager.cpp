/*
 * Carries the player from the lobby into a game, through the celebration and the reward clip, and
 * back out. Package, open game, button lock and clip flag decide what a click does, and their
 * setters trace real changes only. OpenGame sets the game and calls its Init; OpenResult later
 * plays the celebration, which ends in a clip or straight in the game's OnClickBackBtn. Effects,
 * celebration and clip timers are sequences of this one component, so StopAllSequences ends them
 * together. Code that stops them must therefore also restore what they would have restored, as
 * RemoveAllFX does for the buttons.
 */
#include "core/game_manager.h"

#include <algorithm>

#include "core/scene_singleton.h"
#include "core/sound_ids.h"
#include "core/youtube_list.h"
#include "menus/function_btn.h"
#include "menus/main_lobby.h"
#include "menus/popup_manager.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/input/focus.h"
#include "platform/input/input.h"
#include "platform/base/log.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/base/trace.h"
#include "platform/video/video_link.h"
#include "platform/video/video_player.h"
#include "sound/audio_object.h"
#include "sound/sound_manager.h"

using Share::AudioClipType;
using Share::SoundManager;

Ref<GameManager> GameManager::instance;

// May return null, so callers test the result before using it.
GameManager* GameManager::Instance() { return FindSceneSingleton(instance); }

void GameManager::Start() {
    // Passed on directly because SetButtonInActive returns early when the flag is unchanged and
    // would leave Focus untold.
    Focus::SetLocked(_ButtonInActive);
    // Both fields begin as NONE, so on a fresh manager these two calls change nothing and trace
    // nothing.
    SetPackageType(::PackageType::NONE);
    SetGameType(::GameType::NONE);
    SoundManager::Initialize(AudioObject);
    if (YTList) YTList->Init();
    else Log::Error("GameManager: no YTList");
    Device::KeepScreenOn(true);
}

void GameManager::Update() {
    // Going through the click handler makes the button lock hold for the back key too.
    if (Input::BackPressed()) ClickBackButton();
}

// ---- state -------------------------------------------------------------------------------

void GameManager::EmitState() const {
    if (!Trace::Enabled()) return;
    // The package goes out by name but the game as its number: 0 for JIGSAW_PUZZLE, 3 when none is
    // open.
    Trace::Emit(TraceEvent("state")
                    .Add("package", ValueName(_PackageType))
                    .Add("game", static_cast<int>(_GameType))
                    .Add("lock", _ButtonInActive)
                    .Add("video", _YoutubePalying));
}

void GameManager::SetPackageType(::PackageType p) {
    if (_PackageType == p) return;
    _PackageType = p;
    EmitState();
}

void GameManager::SetGameType(::GameType g) {
    if (_GameType == g) return;
    _GameType = g;
    EmitState();
}

void GameManager::SetButtonInActive(bool inActive) {
    // Repeated calls end here, so several closing paths may unlock the buttons one after another
    // without extra state events.
    if (_ButtonInActive == inActive) return;
    _ButtonInActive = inActive;
    // The keys' focus has no target while the buttons are locked, as a finger has none.
    Focus::SetLocked(inActive);
    EmitState();
}

void GameManager::SetYoutubePlaying(bool playing) {
    if (_YoutubePalying == playing) return;
    _YoutubePalying = playing;
    EmitState();
}

GameBase* GameManager::CurrentGame(const char* operation) const {
    const int index = static_cast<int>(_GameType);
    // NONE is 3 and falls outside a list of three games anyway; the explicit test keeps it out of
    // a longer list as well.
    if (index < 0 || index >= static_cast<int>(Gamebases.size()) || _GameType == ::GameType::NONE) {
        Log::Error(std::string("GameManager.") + operation + ": no game is open (game " + std::to_string(index) + ")");
        return nullptr;
    }
    GameBase* game = Gamebases[static_cast<std::size_t>(index)];
    // An empty slot is logged and still returned as null, so callers have one test for both
    // failures.
    if (!game) Log::Error(std::string("GameManager.") + operation + ": game " + std::to_string(index) + " is not in the scene");
    return game;
}

// ---- navigation --------------------------------------------------------------------------

void GameManager::FinishIntro() {
    if (BG) BG->color = Color::White();
    BGChange(BGName::Copyright);
}

void GameManager::OpenMainLobbyPackage() {
    // Leaving package 1 with game 2 open traces two states: first package NONE with game 2, then
    // NONE with game 3.
    SetPackageType(::PackageType::NONE);
    SetGameType(::GameType::NONE);
    if (mainLobby) mainLobby->OpenPackage();
    else Log::Error("GameManager: no mainLobby");
    if (functionBtn) {
        // Back stays available here because with no package chosen it opens the quit popup.
        functionBtn->ActiveBackBtn(true);
        functionBtn->ActiveHomeBtn(false);
    } else {
        Log::Error("GameManager: no functionBtn");
    }
    BGChange(BGName::MainLobby);
}

void GameManager::OpenMainLobbyGameSelect() {
    // The package is kept, so the next back click finds a package without a game and returns to
    // the package choice.
    SetGameType(::GameType::NONE);
    if (mainLobby) mainLobby->OpenGameSelect();
    else Log::Error("GameManager: no mainLobby");
    if (functionBtn) functionBtn->ActiveHomeBtn(false);
    else Log::Error("GameManager: no functionBtn");
}

void GameManager::SelectPackage(::PackageType packageType) { SetPackageType(packageType); }

void GameManager::OpenGame(int gameNum) {
    // Only a game that is really there may become the open one.
    if (gameNum < 0 || gameNum >= static_cast<int>(::GameType::NONE) || gameNum >= static_cast<int>(Gamebases.size())) {
        Log::Error("GameManager.OpenGame: no game " + std::to_string(gameNum));
        return;
    }
    GameBase* game = Gamebases[static_cast<std::size_t>(gameNum)];
    if (!game) {
        Log::Error("GameManager.OpenGame: game " + std::to_string(gameNum) + " is not in the scene");
        return;
    }
    // Set before Init, so that the game already finds itself as the open one if Init asks the
    // manager or calls back into it.
    SetGameType(static_cast<::GameType>(gameNum));
    game->Init();
    if (functionBtn) functionBtn->ActiveHomeBtn(true);
    else Log::Error("GameManager: no functionBtn");
    BGChangeByPackage();
}

void GameManager::ReStartGame() {
    GameBase* game = CurrentGame("ReStartGame");
    if (!game) return;
    // The game's own music first: "SelectBGM" must not play beside it.
    constexpr const char* kGameMusic[] = {"Game1BGM", "Game2BGM", "Game3BGM"};  // by GameType
    // CurrentGame has refused NONE and OpenGame admits only 0 to 2, so the index fits the three
    // names; HIDDEN_CATCH, 1, stops "Game2BGM".
    SoundManager::StopAudio(kGameMusic[static_cast<std::size_t>(_GameType)]);
    SoundManager::PlayBGM("SelectBGM");
    // Close and Init run on the same object while _GameType stays as it is, so the restart itself
    // traces no state change.
    game->Close();
    game->Init();
}

void GameManager::CloseGame() {
    // Leaves _GameType alone; the game counts as open until one of the lobby methods clears it.
    if (GameBase* game = CurrentGame("CloseGame")) game->Close();
}

void GameManager::ClickBackButton() {
    if (_ButtonInActive) return;
    SoundManager::StopAudio(AudioClipType::Effect);
    if (_YoutubePalying) {
        // Ends the clip's countdown, which would otherwise call YoutubeFinish a second time and
        // step back twice.
        StopAllSequences();
        YoutubeFinish();
    } else {
        FunctionBtnChangeCanvas(true);
        FunctionBtnChangePos(true);
        RemoveAllFX();
        // The tests run from the outermost screen inward: no package asks about quitting, a
        // package without a game returns to the packages, and an open game decides for itself what
        // back means.
        if (_PackageType == ::PackageType::NONE) {
            if (PopupManager* popups = PopupManager::Instance())
                popups->OpenNormalPopup("game_quit", [] {
                    // The manager is looked up again when the popup answers, instead of capturing
                    // this, which could be gone by then.
                    if (GameManager* gm = GameManager::Instance()) gm->GameQuit();
                });
        } else if (_GameType == ::GameType::NONE) {
            OpenMainLobbyPackage();
        } else if (GameBase* game = CurrentGame("ClickBackButton")) {
            game->OnClickBackBtn();
        }
    }
    // Comes after the effects were stopped at the top, so that stop cannot cut off the click
    // sound.
    SoundManager::PlayAudio("Button");
}

void GameManager::ClickHomeButton() {
    if (_ButtonInActive) return;
    SoundManager::StopAudio(AudioClipType::Effect);
    if (_YoutubePalying) {
        StopAllSequences();
        // YoutubeFinish would not do here: it starts "SelectBGM" and makes the game step back,
        // while home closes the game outright.
        YoutubeFinishGoHome();
    }
    SoundManager::PlayAudio("Button");
    FunctionBtnChangeCanvas(true);
    FunctionBtnChangePos(true);
    RemoveAllFX();
    // Home is always safe: without an open game there is only nothing to close.
    if (GameBase* game = CurrentGame("ClickHomeButton")) game->Close();
    // Has to follow Close, because it clears _GameType, by which CurrentGame finds the game to
    // close.
    OpenMainLobbyPackage();
    for (const char* music : {"SelectBGM", "Game1BGM", "Game2BGM", "Game3BGM"}) SoundManager::StopAudio(music);
    SoundManager::PlayBGM("MainBGM");
}

// ---- backgrounds -------------------------------------------------------------------------

void GameManager::SetBG(const std::string& resourcePath) {
    if (!BG) {
        Log::Error("GameManager: no BG");
        return;
    }
    // A missing image leaves the background empty; no log line, but the trace tells.
    BG->sprite = Resources::LoadImage(resourcePath);
    // The "ok" member appears only on failure; a loaded image is traced by its path alone.
    if (BG->sprite) Trace::Emit(TraceEvent("bg").Add("path", resourcePath));
    else Trace::Emit(TraceEvent("bg").Add("path", resourcePath).Add("ok", false));
}

void GameManager::BGChange(BGName bgName) { SetBG("BG/" + ValueName(bgName)); }

// The package name sits between prefix and suffix: orvel gives "BG/orvelBG".
void GameManager::BGChangeByPackage() { SetBG("BG/" + ValueName(_PackageType) + "BG"); }

// ---- random ------------------------------------------------------------------------------

std::vector<int> GameManager::GetRandomIndexList(int count) {
    std::vector<int> list;
    for (int i = 0; i < count; ++i) list.push_back(i);
    // For a count of 4 the list 0, 1, 2, 3 gets four swaps, which takes eight draws. A count of
    // zero or less gives an empty list and draws nothing.
    Transpose(list);
    return list;
}

// ---- function buttons, quitting ----------------------------------------------------------

// The device traces the quit request itself.
void GameManager::GameQuit() { Device::Quit(); }

void GameManager::FunctionBtnActive(bool active) {
    if (!functionBtn) return Log::Error("GameManager: no functionBtn");
    functionBtn->ActiveBackBtn(active);
    functionBtn->ActiveHomeBtn(active);
}

void GameManager::FunctionBtnChangePos(bool oriPos) {
    if (!functionBtn) return Log::Error("GameManager: no functionBtn");
    functionBtn->ChangePos(oriPos);
}

void GameManager::FunctionBtnChangeCanvas(bool main) {
    if (!functionBtn) return Log::Error("GameManager: no functionBtn");
    functionBtn->ChangeCanvas(main);
}

// ---- effects and the celebration ---------------------------------------------------------

void GameManager::OpenResult() { StartSequence(Co_ResultAniStart()); }

Sequence GameManager::Co_ResultAniStart() {
    // Whether the clip's host resolves is asked now, in the background, for the end.
    const std::string clipHost = NextClipHost();
    Device::LookUpHost(clipHost);
    for (const char* music : {"Game1BGM", "Game2BGM", "Game3BGM"}) SoundManager::StopAudio(music);
    for (const char* sound : {"Result1", "Result2", "Result3"}) SoundManager::PlayAudio(sound);

    // The delays add up in 32-bit floats, as the celebration has always timed them.
    float delay = 0.0f;
    // Thirty bursts, the first at once and the last after about 2.9 seconds. PlayFX starts a
    // sequence of its own for each, so the loop does not wait for them.
    for (int k = 0; k < 30; ++k) {
        const float x = Random::Range(-5.0f, 5.0f);
        const float y = Random::Range(2.0f, 4.0f);
        PlayFX(FXName::RESULT, Vec3{x, y, 0.0f}, delay);
        delay += 0.1f;
    }

    // Raised before the wait, so that RemoveAllFX can tell a celebration was cut short and give
    // the buttons back.
    celebrating_ = true;
    float duration = 0.0f;
    if (ResultAni) {
        ResultAni->gameObject().SetActive(true);
        ResultAni->SetAnimation(0, "animation", false);
        // Without ResultAni the duration stays 0, and the sequence still goes on to unlock the
        // buttons and leave.
        duration = ResultAni->Duration("animation");
    } else {
        Log::Error("GameManager: no ResultAni");
    }
    co_await Wait::Seconds{duration};

    // Lowered before RemoveAllFX below, whose branch for an interrupted celebration is then
    // skipped; the same restoring is done here.
    celebrating_ = false;
    FunctionBtnActive(true);
    SetButtonInActive(false);
    // This also stops this sequence; the rest of this step still runs.
    RemoveAllFX();
    // No co_await may be added from here on: the sequence is already stopped and would not be
    // resumed.
    if (ResultAni) ResultAni->gameObject().SetActive(false);
    const bool reachable = Device::HostReachable(clipHost);
    // A router without a way out: a route, but the service's name does not resolve.
    if (!reachable && Device::NetworkReachable()) Log::Info("GameManager: " + clipHost + " cannot be reached; no clip this time");
    if (!reachable) {
        // Without a clip the game steps back at once, the same step YoutubeFinish takes after a
        // clip.
        if (GameBase* game = CurrentGame("Co_ResultAniStart")) game->OnClickBackBtn();
    } else {
        YoutubePlay();
    }
}

void GameManager::PlayFX(FXName name, Vec3 pos, float delay) { StartSequence(Co_PlayFX(name, pos, delay)); }

Sequence GameManager::Co_PlayFX(FXName name, Vec3 pos, float delay) {
    co_await Wait::Seconds{delay};
    // Template and parent are checked only after the delay, so a missing one is reported when the
    // effect is due, not when it is requested.
    const int index = static_cast<int>(name);
    if (index < 0 || index >= static_cast<int>(FXList.size()) || !FXList[static_cast<std::size_t>(index)]) {
        Log::Error("GameManager.PlayFX: no effect template " + ValueName(name));
        co_return;
    }
    if (!FXParent) {
        Log::Error("GameManager.PlayFX: no FXParent");
        co_return;
    }
    // Placing the copy under FXParent is what lets RemoveAllFX find and destroy it.
    GameObject& copy = scene().Instantiate(*FXList[static_cast<std::size_t>(index)], FXParent, true);
    copy.SetPosition(pos);
    Trace::Emit(TraceEvent("fx").Add("name", ValueName(name)).Add("pos", pos));
}

void GameManager::LeaveGame(bool closingLocked) {
    RemoveAllFX();
    if (closingLocked) {
        // RemoveAllFX has restored the buttons only if a celebration was running; this covers a
        // lock the game took before that.
        FunctionBtnActive(true);
        SetButtonInActive(false);
    }
}

void GameManager::RemoveAllFX() {
    // Reaches further than effects: a running clip countdown or a pending step back after a failed
    // clip is stopped too, and nothing here starts it again.
    StopAllSequences();
    if (celebrating_) {
        // Cut short (a game closed or restarted): never leave the game locked with its buttons gone.
        celebrating_ = false;
        FunctionBtnActive(true);
        SetButtonInActive(false);
        if (ResultAni) ResultAni->gameObject().SetActive(false);
    }
    // Comes after the buttons are restored, so a missing parent skips only the destroying of
    // copies.
    if (!FXParent) return;
    for (const auto& child : FXParent->Children()) scene().Destroy(*child);
}

// ---- the reward clip ---------------------------------------------------------------------

GameObject* GameManager::VideoContainer() const { return YTPlayer ? YTPlayer->gameObject().Parent() : nullptr; }

void GameManager::YoutubePlay() {
    // Set before Play, because YoutubeLoadFailed ignores reports while the flag is down, and a
    // failure may be reported early.
    SetYoutubePlaying(true);
    FunctionBtnChangeCanvas(false);
    if (GameObject* container = VideoContainer()) container->SetActive(true);
    if (!YTPlayer || !YTList) {
        Log::Error("GameManager.YoutubePlay: no YTPlayer or YTList");
        return;
    }
    YTPlayer->Play(YTList->GetRandomURL());
}

// Does not stop the clip at once: it starts the countdown of the clip's play time and stops the
// player when that has passed.
void GameManager::StopYoutube() { StartSequence(Co_StopYoutube()); }

Sequence GameManager::Co_StopYoutube() {
    // Read before the wait, while the list still stands at this clip; YoutubeFinish moves it on.
    const float seconds = YTList ? static_cast<float>(YTList->GetRandomTime()) : 0.0f;
    co_await Wait::Seconds{seconds};
    if (YTPlayer) YTPlayer->Stop();
    YoutubeFinish();
}

void GameManager::YoutubeLoadFailed() {
    // A report arriving after the player has already left the clip must not make the game step
    // back again.
    if (!_YoutubePalying) return;
    // A clip that broke off after it began must not also step back when its play time is over.
    StopAllSequences();
    StartSequence(Co_YoutubeLoadFailed());
}

Sequence GameManager::Co_YoutubeLoadFailed() {
    co_await Wait::Seconds{FAILED_CLIP_SECONDS};
    YoutubeFinish();
}

std::string GameManager::NextClipHost() const {
    if (!YTList) return {};
    std::string why;
    const auto link = ParseVideoLink(YTList->GetRandomURL(), why);
    // A link that does not parse gives an empty host, just as a missing list does; the reason in
    // why is dropped.
    return link ? link->host : std::string();
}

void GameManager::YoutubeFinish() {
    SetYoutubePlaying(false);
    // The list moves on when a clip ends, not when one starts, so NextClipHost and YoutubePlay see
    // the same link within one celebration.
    if (YTList) YTList->NextURL();
    if (GameObject* container = VideoContainer()) container->SetActive(false);
    SoundManager::PlayBGM("SelectBGM");
    FunctionBtnChangeCanvas(true);
    if (GameBase* game = CurrentGame("YoutubeFinish")) game->OnClickBackBtn();
}

void GameManager::YoutubeFinishGoHome() {
    // Only the clip's own state is undone; music, buttons and closing the game are left to
    // ClickHomeButton.
    SetYoutubePlaying(false);
    if (YTList) YTList->NextURL();
    if (GameObject* container = VideoContainer()) container->SetActive(false);
}

// ---- --check-scene -----------------------------------------------------------------------

void GameManager::CheckNames(std::vector<std::string>& problems) const {
    const std::string self = gameObject().Path() + ": GameManager.";
    if (FXList.size() != 8) problems.push_back(self + "FXList: needs one template per effect (8)");
    // The cast also takes indices past the last effect: an empty FXList[8] is reported as no
    // template for 8.
    for (std::size_t i = 0; i < FXList.size(); ++i)
        if (!FXList[i]) problems.push_back(self + "FXList[" + std::to_string(i) + "]: no template for " +
                                           ValueName(static_cast<FXName>(i)));
    // Only the length is checked; an empty slot is allowed, since a game may not be built yet.
    if (Gamebases.size() != 3) problems.push_back(self + "Gamebases: needs three entries");
    if (!ResultAni || !ResultAni->HasAnimation("animation"))
        problems.push_back(self + "ResultAni: no animation \"animation\"");
    std::vector<std::string> backgrounds;
    for (BGName b : {BGName::Copyright, BGName::Intro, BGName::MainLobby, BGName::DrawBG})
        backgrounds.push_back("BG/" + ValueName(b));
    // Covers packages 0 to 4; with the four fixed backgrounds that makes nine images to look for.
    for (int p = 0; p < 5; ++p) backgrounds.push_back("BG/" + ValueName(static_cast<::PackageType>(p)) + "BG");
    for (const auto& path : backgrounds)
        if (!Resources::LoadImage(path)) problems.push_back(self + "BG: no image \"" + path + "\"");
    // These catalogues are all the sound manager will ever know.
    for (std::size_t i = 0; i < AudioObject.size(); ++i)
        if (!AudioObject[i]) problems.push_back(self + "AudioObject[" + std::to_string(i) + "]: no catalogue");
    for (const std::string& id : GameSoundIds()) {
        // One catalogue holding the sound is enough, and empty slots, already reported above, are
        // passed over.
        const bool found = std::any_of(AudioObject.begin(), AudioObject.end(),
                                       [&](const Share::AudioObject* c) { return c && c->Has(id); });
        if (!found) problems.push_back(self + "AudioObject: no sound \"" + id + "\"");
    }
}
