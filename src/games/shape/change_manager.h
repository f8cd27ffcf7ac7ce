#pragma once
// The shape-building game: the car goes into the pool of its colour, then each house piece into
// any pool, and the coloured pieces build the house.
#include <cstdint>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/game_base.h"
#include "platform/scene/game_object.h"
#include "platform/graphics/sprite.h"
#include "platform/base/vec.h"
#include "platform/input/focus.h"

class ChangeObject;
class ChangeObjectData;
class GameManager;
class SkeletonAnimation;

class ChangeManager : public GameBase, public FocusSource {
public:
    static constexpr float CHECK_DISTANCE_DRAG = 0.4f;
    static constexpr float CHECK_DISTANCE_DRAG_END = 1.2f;
    static constexpr float BG_ORIGNAL_POS = 1200.0f;
    static constexpr float BG_MOVE_POS_FOR_CAR = -600.0f;
    static constexpr Vec3 HOUSE_FIRST_POS{-1700, 0, 0};
    static constexpr Vec3 CAR_WAITING_FIRST_POS{1320, 270, 0};
    static constexpr Vec3 CAR_WAITING_CLEAR_POS{1840, -200, 0};

    SkeletonAnimation* CarSpine = nullptr;
    SkeletonAnimation* CarUpSpine = nullptr;
    SkeletonAnimation* TutorialSpine = nullptr;
    SkeletonAnimation* TextSpine = nullptr;
    GameObject* BGObj = nullptr;
    GameObject* ShadowObj = nullptr;
    ChangeObject* CarObject = nullptr;
    std::vector<SkeletonAnimation*> CarWaitingSpine;  // by package
    std::vector<Atlas> PackageAtlas;                  // by package
    std::vector<GameObject*> CarStartPos;             // the pools, by colour
    std::vector<GameObject*> CarEndPos;               // by package
    std::vector<GameObject*> HousePos;                // resting spots; HousePos[0]'s parent holds the pieces
    std::vector<GameObject*> HouseDesPos;             // by colour
    std::vector<GameObject*> HouseEndPos;             // by colour
    std::vector<GameObject*> TuvakPos;
    std::vector<GameObject*> OrvelPos;
    std::vector<GameObject*> QuindoPos;
    std::vector<GameObject*> SabrelPos;
    std::vector<GameObject*> FennikPos;
    std::vector<GameObject*> OutLines;  // by colour

    template <class V>
    void Reflect(V& v) {
        v.Field("CarSpine", CarSpine);
        v.Field("CarUpSpine", CarUpSpine);
        v.Field("TutorialSpine", TutorialSpine);
        v.Field("TextSpine", TextSpine);
        v.Field("BGObj", BGObj);
        v.Field("ShadowObj", ShadowObj);
        v.Field("CarObject", CarObject);
        v.Field("CarWaitingSpine", CarWaitingSpine);
        v.Field("PackageAtlas", PackageAtlas);
        v.Field("CarStartPos", CarStartPos);
        v.Field("CarEndPos", CarEndPos);
        v.Field("HousePos", HousePos);
        v.Field("HouseDesPos", HouseDesPos);
        v.Field("HouseEndPos", HouseEndPos);
        v.Field("TuvakPos", TuvakPos);
        v.Field("OrvelPos", OrvelPos);
        v.Field("QuindoPos", QuindoPos);
        v.Field("SabrelPos", SabrelPos);
        v.Field("FennikPos", FennikPos);
        v.Field("OutLines", OutLines);
        v.Operation("Init", &ChangeManager::Init);
        v.Operation("Close", &ChangeManager::Close);
        v.Operation("OnClickBackBtn", &ChangeManager::OnClickBackBtn);
        v.Operation("OffTutorial", &ChangeManager::OffTutorial);
    }

    void Init() override;
    void Close() override;
    void OnClickBackBtn() override;
    Sequence Co_OpenResult() override;
    Sequence Co_StartGame();
    void OffTutorial();
    static std::string GetColorName(int colorNum);
    static FXName GetFXName(int colorNum);
    void CheckPosition(int targetNum, ChangeObject& changeObj, bool dragEnd);
    void StartHouseObj();
    Sequence Co_OutLineDelay();
    Sequence Co_CarMoveAni();
    Sequence Co_HouseMoveAni();
    void MakeHouse();

    void CheckNames(std::vector<std::string>& problems) const override;
    // For the keys: the piece in play is carried to the pools.
    void AddFocusTargets(std::vector<FocusTarget>& out) const override;

    // Run-time state, for the game's own checks and tests.
    const std::vector<Ref<ChangeObject>>& HouseObjectList() const { return _HouseObjectList; }
    const std::vector<GameObject*>& HouseRandomPosList() const { return _HouseRandomPosList; }
    const std::vector<GameObject*>& HouseMakePosList() const { return _HouseMakePosList; }
    int HouseNum() const { return _HouseNum; }
    int SelectColorNum() const { return _SelectColorNum; }
    ChangeObjectData* ObjectData() const { return _ObjectData; }

private:
    // The house-slot array of a package; null for anything but the five.
    const std::vector<GameObject*>* HouseSlotsOf(PackageType package) const;
    // The current package number, or -1 (with an error line) when there is none.
    int PackageNum() const;
    // The piece in play, or null with an error line.
    ChangeObject* PieceInPlay() const;
    void HideOutLines();
    static void SetShown(const SkeletonAnimation* spine, bool shown);
    // Entry i of a scene list, or null with an error line naming the field.
    template <class T>
    static T* Entry(const std::vector<T*>& list, int i, const char* field) {
        if (i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)])
            return list[static_cast<std::size_t>(i)];
        MissingEntry(field, i);
        return nullptr;
    }
    static void MissingEntry(const char* field, int i);
    void PlayFX(FXName name, Vec3 pos, float delay);

    std::vector<Ref<ChangeObject>> _HouseObjectList;
    std::vector<GameObject*> _HouseRandomPosList;
    std::vector<GameObject*> _HouseMakePosList;
    int _HouseNum = 0;
    int _SelectColorNum = 0;
    Atlas _SelectAtlas;
    ChangeObjectData* _ObjectData = nullptr;
    // Bumped when a piece is accepted or the game closes: a running outline sequence then stops.
    std::uint32_t outLineRun_ = 0;
    // The result has locked the buttons and waits for the celebration: a close gives them back.
    bool resultPending_ = false;
};
