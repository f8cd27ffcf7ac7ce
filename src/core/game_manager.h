#pragma once
// The hub: the chosen package and the open game, back and home, backgrounds, effects, the result
// celebration and the reward clip.
#include <string>
#include <utility>
#include <vector>

#include "core/enums.h"
#include "core/game_base.h"
#include "platform/scene/game_object.h"
#include "platform/base/random.h"
#include "platform/flow/sequence.h"
#include "platform/base/vec.h"

class MainLobby;
class FunctionBtn;
class SkeletonAnimation;
class Image;
class YoutubeList;
class VideoPlayer;
namespace Share {
class AudioObject;
}

class GameManager : public Component {
public:
    static Ref<GameManager> instance;
    // Callers treat a null result as possible and test it before use.
    static GameManager* Instance();

    MainLobby* mainLobby = nullptr;
    FunctionBtn* functionBtn = nullptr;
    std::vector<GameBase*> Gamebases;  // by GameType value; null where a game is not built yet
    SkeletonAnimation* ResultAni = nullptr;
    Image* BG = nullptr;
    std::vector<GameObject*> FXList;  // templates by FXName value
    GameObject* FXParent = nullptr;
    VideoPlayer* YTPlayer = nullptr;  // its object's parent is the video container
    YoutubeList* YTList = nullptr;
    std::vector<Share::AudioObject*> AudioObject;

    template <class V>
    void Reflect(V& v) {
        v.Field("mainLobby", mainLobby);
        v.Field("functionBtn", functionBtn);
        v.Field("Gamebases", Gamebases);
        v.Field("ResultAni", ResultAni);
        v.Field("BG", BG);
        v.Field("FXList", FXList);
        v.Field("FXParent", FXParent);
        v.Field("YTPlayer", YTPlayer);
        v.Field("YTList", YTList);
        v.Field("AudioObject", AudioObject);
        v.Operation("FinishIntro", &GameManager::FinishIntro);
        v.Operation("OpenMainLobbyPackage", &GameManager::OpenMainLobbyPackage);
        v.Operation("OpenMainLobbyGameSelect", &GameManager::OpenMainLobbyGameSelect);
        v.Operation("SelectPackage", &GameManager::SelectPackage);
        v.Operation("OpenGame", &GameManager::OpenGame);
        v.Operation("ReStartGame", &GameManager::ReStartGame);
        v.Operation("CloseGame", &GameManager::CloseGame);
        v.Operation("ClickBackButton", &GameManager::ClickBackButton);
        v.Operation("ClickHomeButton", &GameManager::ClickHomeButton);
        v.Operation("BGChange", &GameManager::BGChange);
        v.Operation("BGChangeByPackage", &GameManager::BGChangeByPackage);
        v.Operation("GameQuit", &GameManager::GameQuit);
        v.Operation("FunctionBtnActive", &GameManager::FunctionBtnActive);
        v.Operation("FunctionBtnChangePos", &GameManager::FunctionBtnChangePos);
        v.Operation("FunctionBtnChangeCanvas", &GameManager::FunctionBtnChangeCanvas);
        v.Operation("OpenResult", &GameManager::OpenResult);
        v.Operation("RemoveAllFX", &GameManager::RemoveAllFX);
        v.Operation("SetButtonInActive", &GameManager::SetButtonInActive);
        v.Operation("YoutubePlay", &GameManager::YoutubePlay);
        v.Operation("StopYoutube", &GameManager::StopYoutube);
        v.Operation("YoutubeLoadFailed", &GameManager::YoutubeLoadFailed);
        v.Operation("YoutubeFinish", &GameManager::YoutubeFinish);
        v.Operation("YoutubeFinishGoHome", &GameManager::YoutubeFinishGoHome);
    }

    void Start() override;
    void Update() override;
    void CheckNames(std::vector<std::string>& problems) const override;

    ::PackageType PackageType() const { return _PackageType; }
    ::GameType GameType() const { return _GameType; }
    bool ButtonInActive() const { return _ButtonInActive; }
    // The drawing game passes true before the pause that leads to the celebration and does not
    // pass false itself.
    void SetButtonInActive(bool inActive);
    bool YoutubePlaying() const { return _YoutubePalying; }

    void FinishIntro();
    void OpenMainLobbyPackage();
    void OpenMainLobbyGameSelect();
    void SelectPackage(::PackageType packageType);
    void OpenGame(int gameNum);
    void ReStartGame();
    void CloseGame();
    void ClickBackButton();
    void ClickHomeButton();
    void BGChange(BGName bgName);
    // The drawing game calls this on its back button, to undo the BGChange it made when a picture
    // was picked.
    void BGChangeByPackage();

    // YoutubeList::Init uses the returned values as array indices without a range check, so each
    // must lie in 0..count-1.
    std::vector<int> GetRandomIndexList(int count);
    // Works on a copy, so the caller's vector keeps its order. An empty vector comes back empty
    // without a random draw.
    template <class T>
    std::vector<T> ShuffleFromArray(const std::vector<T>& array) const {
        std::vector<T> list(array);
        Transpose(list);
        return list;
    }

    void GameQuit();
    // The drawing game switches these buttons together with its pens around a capture, and turns
    // them off before the celebration.
    void FunctionBtnActive(bool active);
    void FunctionBtnChangePos(bool oriPos);
    void FunctionBtnChangeCanvas(bool main);

    void OpenResult();
    Sequence Co_ResultAniStart();
    void PlayFX(FXName name, Vec3 pos, float delay);
    Sequence Co_PlayFX(FXName name, Vec3 pos, float delay);
    void RemoveAllFX();
    // A game closing: its effects go, and the back and home buttons come back when its closing
    // had locked them and the celebration has not taken over yet.
    void LeaveGame(bool closingLocked);

    // How long the still picture of a clip that cannot be loaded shows before the game steps back.
    static constexpr float FAILED_CLIP_SECONDS = 3.0f;

    void YoutubePlay();
    void StopYoutube();
    Sequence Co_StopYoutube();
    // The video player, through a notification bound in the scene, when the clip cannot be
    // loaded or breaks off: the game steps back as after a finished clip, FAILED_CLIP_SECONDS later.
    void YoutubeLoadFailed();
    Sequence Co_YoutubeLoadFailed();
    void YoutubeFinish();
    void YoutubeFinishGoHome();

private:
    // n random transpositions; a is drawn before b and the order of draws matters for replays.
    template <class T>
    static void Transpose(std::vector<T>& list) {
        // A list of n entries takes 2n draws, and an empty one takes none because the loop does
        // not run. With {10, 20, 30} and the draws (0,2), (1,1), (2,0) the list becomes {30, 20,
        // 10}, stays so, and ends as {10, 20, 30}: a swap with itself is allowed, and the first
        // order can come back.
        const int n = static_cast<int>(list.size());
        for (int i = 0; i < n; ++i) {
            // Both draws index the list directly, so they must stay below n.
            const int a = Random::Range(0, n);
            const int b = Random::Range(0, n);
            std::swap(list[static_cast<std::size_t>(a)], list[static_cast<std::size_t>(b)]);
        }
    }

    // The open game, or null with an error line when there is none to reach.
    GameBase* CurrentGame(const char* operation) const;
    void SetPackageType(::PackageType p);
    void SetGameType(::GameType g);
    void SetYoutubePlaying(bool playing);
    void EmitState() const;
    void SetBG(const std::string& resourcePath);
    GameObject* VideoContainer() const;
    // The host of the clip the next play takes; empty for a local file.
    std::string NextClipHost() const;

    ::PackageType _PackageType = ::PackageType::NONE;
    ::GameType _GameType = ::GameType::NONE;
    bool _ButtonInActive = false;
    bool _YoutubePalying = false;
    // The celebration is on screen: whatever stops it early must give the buttons back.
    bool celebrating_ = false;
};
