/*
 * Runs the shape-building game from opening to close. Init picks the slots and atlas of the chosen
 * package, resets the scene objects and starts Co_StartGame, which unlocks the car after a short
 * wait. A dragged piece is judged by CheckPosition, which snaps an accepted one onto its pool and
 * starts the move sequence for the car or the house piece. StartHouseObj builds the house piece
 * numbered _HouseNum and lights the outlines one after another. The package number doubles as the
 * car's colour number and indexes the parallel scene lists. Close has to run between two Inits,
 * because it empties what Init fills.
 */
#include "games/shape/change_manager.h"

#include <array>
#include <string>

#include "core/game_manager.h"
#include "games/shape/change_object.h"
#include "games/shape/change_object_data.h"
#include "platform/input/box_collider.h"
#include "platform/graphics/image.h"
#include "platform/base/log.h"
#include "platform/scene/scene.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/base/trace.h"
#include "platform/tween/tween.h"
#include "sound/sound_manager.h"

namespace {
// The position is the colour number shared with the pools and outlines. The words are also parts
// of animation and sound names: number 2 gives "blue_s", "blue_tutorial" and "blue_Tutorial", so a
// changed word needs art and audio of the same name.
constexpr std::array<const char*, 5> kColorNames{"yellow", "red", "blue", "green", "white"};
constexpr float kOutLineStep = 0.1f;
constexpr float kCarUnlockDelay = 1.0f;

// The object's path is built only when tracing is on, so an ordinary run pays for nothing but the
// test.
void EmitSpawn(const GameObject& obj) {
    if (Trace::Enabled()) Trace::Emit(TraceEvent("spawn").Add("path", obj.Path()));
}
}  // namespace

// Serves the Entry template and also the atlas list, whose elements are values rather than
// pointers and so cannot go through Entry. It only logs; the caller decides how to carry on.
void ChangeManager::MissingEntry(const char* field, int i) {
    Log::Error(std::string("ChangeManager: ") + field + "[" + std::to_string(i) + "] is missing");
}

// A null spine is skipped, so callers can pass an unset scene reference without testing it first.
void ChangeManager::SetShown(const SkeletonAnimation* spine, bool shown) {
    if (spine) spine->gameObject().SetActive(shown);
}

// Numbers outside 0 to 4 give an empty string. The range test has to precede the cast to size_t,
// which would turn -1 into a huge index.
std::string ChangeManager::GetColorName(int colorNum) {
    if (colorNum < 0 || colorNum >= static_cast<int>(kColorNames.size())) return {};
    return kColorNames[static_cast<std::size_t>(colorNum)];
}

// Counts on from WATER_YELLOW: number 3 gives the value three after it. This holds while the five
// effects from WATER_YELLOW on stay consecutive and in the order of kColorNames. A number outside
// 0 to 4 falls back to RESULT.
FXName ChangeManager::GetFXName(int colorNum) {
    if (colorNum < 0 || colorNum > 4) return FXName::RESULT;
    return static_cast<FXName>(colorNum + static_cast<int>(FXName::WATER_YELLOW));
}

// The result points at a member list, so it is borrowed and must not be freed. The switch has no
// default branch, which lets the compiler warn when a new package is added without a list here.
const std::vector<GameObject*>* ChangeManager::HouseSlotsOf(PackageType package) const {
    switch (package) {
        case PackageType::tuvak: return &TuvakPos;
        case PackageType::orvel: return &OrvelPos;
        case PackageType::quindo: return &QuindoPos;
        case PackageType::sabrel: return &SabrelPos;
        case PackageType::fennik: return &FennikPos;
        case PackageType::NONE: break;
    }
    return nullptr;
}

// A missing game manager gives -1 silently, while a manager without a valid package also logs.
// Callers test for a negative result before they use the number as an index or turn it back into a
// package.
int ChangeManager::PackageNum() const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return -1;
    if (!IsPackage(gm->PackageType())) {
        Log::Error("ChangeManager: no package chosen (" + ValueName(gm->PackageType()) + ")");
        return -1;
    }
    return static_cast<int>(gm->PackageType());
}

// The list holds Ref handles, so an index within range can still give null. That case and an index
// outside the list end in the same error line.
ChangeObject* ChangeManager::PieceInPlay() const {
    if (_HouseNum >= 0 && _HouseNum < static_cast<int>(_HouseObjectList.size()))
        if (ChangeObject* piece = _HouseObjectList[static_cast<std::size_t>(_HouseNum)].get()) return piece;
    Log::Error("ChangeManager: no house piece " + std::to_string(_HouseNum) + " in play");
    return nullptr;
}

// A Co_OutLineDelay still under way would light its remaining outlines again after this, unless
// outLineRun_ has been bumped first.
void ChangeManager::HideOutLines() {
    for (GameObject* outline : OutLines)
        if (outline) outline->SetActive(false);
}

void ChangeManager::PlayFX(FXName name, Vec3 pos, float delay) {
    // Started on the game manager, so its RemoveAllFX ends a pending one.
    if (GameManager* gm = GameManager::Instance()) gm->PlayFX(name, pos, delay);
}

// Both early returns come before anything is changed, so a failed Init neither shows the
// controller nor starts a sequence.
void ChangeManager::Init() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const PackageType package = gm->PackageType();
    const std::vector<GameObject*>* slots = HouseSlotsOf(package);
    if (!slots) {
        // Nothing to build for this package: the game stays closed.
        Log::Error("ChangeManager.Init: no house for package " + ValueName(package) + "; the game stays closed");
        return;
    }
    const int k = static_cast<int>(package);

    gameObject().SetActive(true);
    _HouseNum = 0;

    // Added in the first game and kept for later ones: Close hides this object but does not
    // destroy it, so a second component is not needed.
    if (!_ObjectData) _ObjectData = &gameObject().AddComponent<ChangeObjectData>();
    _ObjectData->Init();

    SetShown(CarSpine, false);
    SetShown(CarUpSpine, false);
    SetShown(TutorialSpine, false);
    SetShown(TextSpine, false);
    if (ShadowObj) ShadowObj->SetActive(false);
    for (const SkeletonAnimation* waiting : CarWaitingSpine) SetShown(waiting, false);

    for (GameObject* outline : OutLines) {
        if (!outline) continue;
        // Attached once; it keeps its place in the fade loop from game to game.
        if (!Tween::IsTweening(*outline)) Tween::AlphaTo(*outline, 0.0f, 1.0f, {.ease = Ease::Linear, .pingPong = true});
        outline->SetActive(false);
    }

    // Passing k as the target ties the car to the one pool of its colour.
    if (CarObject) CarObject->Init(this, k);
    else Log::Error("ChangeManager: CarObject is missing");

    if (k < static_cast<int>(PackageAtlas.size())) _SelectAtlas = PackageAtlas[static_cast<std::size_t>(k)];
    else MissingEntry("PackageAtlas", k);

    // Appended rather than assigned, so the list must be empty here. With three slots, a second
    // Init without a Close in between would leave six entries.
    _HouseMakePosList.insert(_HouseMakePosList.end(), slots->begin(), slots->end());
    _HouseRandomPosList = gm->ShuffleFromArray(HousePos);

    StartSequence(Co_StartGame());
}

Sequence ChangeManager::Co_StartGame() {
    Share::SoundManager::StopAudio("SelectBGM");
    Share::SoundManager::PlayBGM("Game1BGM");

    const int k = PackageNum();
    if (k < 0) co_return;
    const std::string package = ValueName(static_cast<PackageType>(k));
    if (CarSpine) {
        SetShown(CarSpine, true);
        CarSpine->SetAnimation(0, package + "_" + "standing", true);
    }
    if (CarUpSpine) {
        SetShown(CarUpSpine, true);
        CarUpSpine->gameObject().SetLocalPosition({-3000, 2000, 0});
        CarUpSpine->SetAnimation(0, package + "_" + "up", false);
    }
    const std::string color = GetColorName(k);
    if (TextSpine) {
        SetShown(TextSpine, true);
        TextSpine->SetAnimation(0, color + "_s", false);
        // The looping "_n" animation is queued with the length of "_s" as its delay, so it takes
        // over when the opening animation has played once.
        TextSpine->AddAnimation(0, color + "_n", true, TextSpine->Duration(color + "_s"));
    }
    if (TutorialSpine) {
        SetShown(TutorialSpine, true);
        TutorialSpine->SetAnimation(0, color + "_tutorial", true);
    }

    // Closing the game during this wait ends the sequence, so the car's collider is not switched
    // on in a closed game.
    co_await Wait::Seconds{kCarUnlockDelay};

    if (CarObject) CarObject->ActiveBoxCollider(true);
}

// Can be called again once the tutorial is gone: the hiding is then skipped, but the outline of
// the car's colour is still switched on.
void ChangeManager::OffTutorial() {
    if (TutorialSpine && TutorialSpine->gameObject().ActiveSelf()) {
        SetShown(TutorialSpine, false);
        SetShown(TextSpine, false);
    }
    const int k = PackageNum();
    if (k < 0) return;
    if (GameObject* outline = Entry(OutLines, k, "OutLines")) outline->SetActive(true);
}

// Tests the pools in list order, not by nearness, with a short reach while dragging and a longer
// one on release. A piece 0.8 from a pool is ignored in mid-drag (reach 0.4) but accepted when let
// go (reach 1.2). A negative targetNum accepts any pool; otherwise the index of the pool must
// match. For target 2, a pool 1 within reach ends the search even if pool 2 is in reach as well.
void ChangeManager::CheckPosition(int targetNum, ChangeObject& changeObj, bool dragEnd) {
    const float reach = dragEnd ? CHECK_DISTANCE_DRAG_END : CHECK_DISTANCE_DRAG;
    const Vec3 piecePos = changeObj.gameObject().Position();
    for (int i = 0; i < static_cast<int>(CarStartPos.size()); ++i) {
        const GameObject* pool = Entry(CarStartPos, i, "CarStartPos");
        if (!pool) continue;
        const Vec3 poolPos = pool->Position();
        if (Vec3::Distance(piecePos, poolPos) > reach) continue;

        if (targetNum < 0) {
            // Makes the run number held by a waiting Co_OutLineDelay stale. Without it, a piece
            // accepted 0.15 s after the outlines began would still see the later ones light up.
            ++outLineRun_;
            changeObj.gameObject().SetPosition(poolPos);
            changeObj.CorrectAnswer();
            StartSequence(Co_HouseMoveAni());
            _SelectColorNum = i;
            Share::SoundManager::PlayAudio("Change_Drag");
            return;
        }
        // The first pool within reach decides: another colour blocks the drop.
        if (i != targetNum) break;
        changeObj.gameObject().SetPosition(poolPos);
        changeObj.CorrectAnswer();
        StartSequence(Co_CarMoveAni());
        _SelectColorNum = targetNum;
        Share::SoundManager::PlayAudio(GetColorName(targetNum) + "_Tutorial");
        return;
    }
    // Reached when no pool is in reach or another colour ended the search. In mid-drag nothing
    // happens and the drag goes on; on release the zero vector sends the piece home.
    if (dragEnd) changeObj.PosMove({});
}

// Builds the piece from code under the parent of HousePos[0], which therefore has to exist. The
// sprite name joins package and number, so piece 2 uses "<package>_house_2", the same form
// CheckNames tests. The image rectangle and the collider both take the sprite's size, so the touch
// area follows the art.
void ChangeManager::StartHouseObj() {
    const int k = PackageNum();
    if (k < 0) return;
    GameObject* spot = Entry(HousePos, 0, "HousePos");
    GameObject* parent = spot ? spot->Parent() : nullptr;
    if (!parent) {
        Log::Error("ChangeManager: HousePos[0] has no parent to hold the house pieces");
        return;
    }
    const int n = _HouseNum;
    const std::string spriteName = ValueName(static_cast<PackageType>(k)) + "_house_" + std::to_string(n);

    GameObject& obj = parent->CreateChild(std::to_string(n));
    ChangeObject& piece = obj.AddComponent<ChangeObject>();
    Image& image = obj.AddComponent<Image>();
    image.sprite = _SelectAtlas.GetSprite(spriteName);
    const Vec2 size = image.sprite.Size();
    obj.rect = UIRect{.size = size};
    BoxCollider2D& collider = obj.AddComponent<BoxCollider2D>();
    collider.size = size;
    obj.SetLocalPosition(HOUSE_FIRST_POS);
    obj.SetLocalScale({0, 0, 0});
    EmitSpawn(obj);

    // The overlay is a child of the piece, so it moves and scales with it. Its sprite is the
    // piece's name with "c" added, as in "<package>_house_2c".
    if (_ObjectData && _ObjectData->GetObjectData(n)) {
        GameObject& overlay = obj.CreateChild(spriteName + "c");
        Image& detail = overlay.AddComponent<Image>();
        detail.sprite = _SelectAtlas.GetSprite(spriteName + "c");
        overlay.rect = UIRect{.size = detail.sprite.Size()};
        overlay.SetLocalScale({1, 1, 1});
        overlay.SetLocalPosition({0, 0, 0});
        EmitSpawn(overlay);
    }

    // The target -1 is what makes CheckPosition accept this piece at any pool. Init comes after
    // the image and the collider have been added.
    piece.Init(this, -1);
    // PieceInPlay finds a piece by using _HouseNum as the index, so pieces must be added in number
    // order, one for each number.
    _HouseObjectList.emplace_back(&piece);
    StartSequence(Co_OutLineDelay());
}

// Lights the first outline at once and the others 0.1 s apart, so the fifth follows after about
// 0.4 s. Each start takes a new run number, which also stops an older run. The number is compared
// after every wait, before the next outline is touched.
Sequence ChangeManager::Co_OutLineDelay() {
    const std::uint32_t run = ++outLineRun_;
    for (std::size_t i = 0; i < OutLines.size(); ++i) {
        if (i > 0) co_await Wait::Seconds{kOutLineStep};
        if (run != outLineRun_) co_return;  // the piece was accepted: its dive keeps the outlines off
        if (OutLines[i]) OutLines[i]->SetActive(true);
    }
}

// Leaves the scene ready for another Init. The car and background belong to the scene and are put
// back in place, while the house pieces were created during play and are destroyed.
void ChangeManager::Close() {
    // Hiding ends every sequence started on the controller, the sound sequences too.
    gameObject().SetActive(false);
    ++outLineRun_;
    if (CarObject) {
        CarObject->ClearPress();
        CarObject->PosMove({});
    }
    if (ShadowObj) Tween::Stop(*ShadowObj);
    if (BGObj) {
        // The tween has to stop before the position is set, or it could go on moving the
        // background away from its starting place.
        Tween::Stop(*BGObj);
        BGObj->SetLocalPosition({BG_ORIGNAL_POS, 0, 0});
    }
    // The flag is passed on before it is cleared. It is still true when the game closes during the
    // wait in Co_OpenResult, and LeaveGame needs to know that the buttons were locked.
    if (GameManager* gm = GameManager::Instance()) gm->LeaveGame(resultPending_);
    resultPending_ = false;
    for (const Ref<ChangeObject>& piece : _HouseObjectList)
        if (ChangeObject* p = piece.get()) scene().Destroy(p->gameObject());
    _HouseObjectList.clear();
    _HouseRandomPosList.clear();
    _HouseMakePosList.clear();
}

void ChangeManager::OnClickBackBtn() {
    Close();
    if (GameManager* gm = GameManager::Instance()) gm->OpenMainLobbyGameSelect();
    Share::SoundManager::StopAudio("Game1BGM");
    Share::SoundManager::PlayBGM("SelectBGM");
}

// Locks the buttons first, then waits five seconds before the result. resultPending_ is true just
// for that wait, so a sequence cut short leaves it set for Close to read.
Sequence ChangeManager::Co_OpenResult() {
    GameManager* gm = GameManager::Instance();
    if (!gm) co_return;
    gm->FunctionBtnActive(false);
    gm->SetButtonInActive(true);
    resultPending_ = true;
    co_await Wait::Seconds{5.0f};
    resultPending_ = false;
    // The manager is fetched again because it may have gone during the wait. The result runs as
    // the manager's own sequence, so hiding this controller does not end it.
    if (GameManager* later = GameManager::Instance()) later->StartSequence(later->Co_ResultAniStart());
}

// Collects problems instead of stopping at the first, so one run reports everything wrong with the
// scene and its art. The names are composed the same way as in Co_StartGame and StartHouseObj and
// must change together with them.
void ChangeManager::CheckNames(std::vector<std::string>& problems) const {
    const auto need = [&](bool ok, const std::string& what) {
        if (!ok) problems.push_back("ChangeManager: " + what);
    };
    const auto fiveOf = [&](std::size_t count, const char* field) {
        need(count == 5, std::string(field) + " needs 5 entries, has " + std::to_string(count));
    };
    fiveOf(CarWaitingSpine.size(), "CarWaitingSpine");
    fiveOf(PackageAtlas.size(), "PackageAtlas");
    fiveOf(CarStartPos.size(), "CarStartPos");
    fiveOf(CarEndPos.size(), "CarEndPos");
    fiveOf(HouseDesPos.size(), "HouseDesPos");
    fiveOf(HouseEndPos.size(), "HouseEndPos");
    fiveOf(OutLines.size(), "OutLines");
    const auto anim = [&](const SkeletonAnimation* spine, const char* field, const std::string& name) {
        need(spine && spine->HasAnimation(name), std::string(field) + " has no animation " + name);
    };
    for (int k = 0; k < 5; ++k) {
        const std::string package = ValueName(static_cast<PackageType>(k));
        anim(CarSpine, "CarSpine", package + "_standing");
        anim(CarSpine, "CarSpine", package + "_down");
        anim(CarUpSpine, "CarUpSpine", package + "_up");
        const std::string color = GetColorName(k);
        anim(TextSpine, "TextSpine", color + "_s");
        anim(TextSpine, "TextSpine", color + "_n");
        anim(TutorialSpine, "TutorialSpine", color + "_tutorial");
        // A wrong list size has already been reported but does not end the check, so each index
        // still needs its own guard.
        if (k < static_cast<int>(CarWaitingSpine.size()))
            for (const char* name : {"start", "standing", "standing_to_clear", "clear"})
                anim(CarWaitingSpine[static_cast<std::size_t>(k)], "CarWaitingSpine", name);

        // The dereference relies on the package values 0 to 4 being exactly the five that
        // HouseSlotsOf knows.
        const std::vector<GameObject*>& slots = *HouseSlotsOf(static_cast<PackageType>(k));
        need(!slots.empty() && slots.size() <= ChangeObjectData::kPieces,
             package + " needs 1 to 5 house slots, has " + std::to_string(slots.size()));
        need(HousePos.size() >= slots.size(), "HousePos has fewer resting spots than " + package + " has pieces");
        if (k >= static_cast<int>(PackageAtlas.size())) continue;
        const Atlas& atlas = PackageAtlas[static_cast<std::size_t>(k)];
        for (int n = 0; n < static_cast<int>(slots.size()); ++n) {
            const std::string sprite = package + "_house_" + std::to_string(n);
            need(atlas.Has(sprite), "PackageAtlas[" + std::to_string(k) + "] has no sprite " + sprite);
            // The overlay sprite is required just for pieces the fixed table marks, matching the
            // test in StartHouseObj.
            if (ChangeObjectData::FixedEntry(k, n))
                need(atlas.Has(sprite + "c"), "PackageAtlas[" + std::to_string(k) + "] has no sprite " + sprite + "c");
        }
    }
    need(!HousePos.empty() && HousePos[0] && HousePos[0]->Parent(), "HousePos[0] needs a parent for the pieces");
}

// Pieces are offered only while they accept a press, but the pools are listed whether or not a
// piece is ready to be carried.
void ChangeManager::AddFocusTargets(std::vector<FocusTarget>& out) const {
    // A piece takes a press only while its collider is on (in play, not locked, not placed).
    if (CarObject && CarObject->WantsPointer()) out.push_back({&CarObject->gameObject(), FocusKind::Carry});
    for (const Ref<ChangeObject>& ref : _HouseObjectList)
        if (const ChangeObject* piece = ref.get(); piece && piece->WantsPointer()) out.push_back({&piece->gameObject(), FocusKind::Carry});
    // Held over a pool beyond the reach of a drag and within that of a drop: the piece goes in
    // when it is let go, as a finger's piece let go there does.
    const Vec3 hover{0, (CHECK_DISTANCE_DRAG + CHECK_DISTANCE_DRAG_END) * 0.5f, 0};
    // With reaches of 0.4 and 1.2 the hover offset is 0.8 on y, so a carried piece waits there
    // without being taken until it is released.
    for (GameObject* pool : CarStartPos)
        if (pool) out.push_back({pool, FocusKind::Drop, hover});
}
