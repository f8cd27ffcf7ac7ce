// What follows an accepted drop: the car's dive, each house piece's dive, and the house
// assembly. Every tween here is linear.
#include <string>

#include "core/game_manager.h"
#include "games/shape/change_manager.h"
#include "games/shape/change_object.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "sound/sound_manager.h"

namespace {
constexpr TweenOptions kLocal{.space = Space::Local};

// World space is the default, so a caller with a delayed local target has to name Space::Local.
TweenOptions Delayed(float delay, Space space = Space::World) { return {.delay = delay, .space = space}; }

// Moves only the local x; y and z stay as they are now.
void MoveLocalX(GameObject& obj, float x, float time, float delay = 0) {
    // y and z are read when the call is made, not when the delay ends, so the move returns to
    // these values if something shifts them meanwhile.
    const Vec3 p = obj.LocalPosition();
    Tween::MoveTo(obj, {x, p.y, p.z}, time, Delayed(delay, Space::Local));
}

// Moves the local x and y to those of `to`; z stays.
void MoveLocalXY(GameObject& obj, const GameObject& to, float time) {
    // The local position of `to` is reused in the parent frame of obj, so the two coincide only if
    // both parents have the same frame.
    const Vec3 target = to.LocalPosition();
    Tween::MoveTo(obj, {target.x, target.y, obj.LocalPosition().z}, time, kLocal);
}

// A move by along the piece's own axes, in the units of its frame (canvas units under the
// garden): a nudge that keeps the piece, and so its splash and shadow, on its pool.
void MoveByLocal(GameObject& obj, Vec3 offset, float time) {
    Tween::MoveTo(obj, obj.LocalPosition() + offset, time, kLocal);
}

void RotateZ(GameObject& obj, float z, float time, float delay) {
    // x and y keep the angles of this moment; only z turns, once the delay is over.
    const Vec3 e = obj.LocalEuler();
    Tween::RotateTo(obj, {e.x, e.y, z}, time, Delayed(delay));
}

Vec3 Uniform(float s) { return {s, s, s}; }
}  // namespace

// Runs the car from its dive to its arrival, then hands over to StartHouseObj. The steps are timed
// by waits and not by callbacks, so each wait has to match the tweens and clips started before it.
Sequence ChangeManager::Co_CarMoveAni() {
    int k = PackageNum();
    if (k < 0 || !CarSpine) co_return;
    const std::string prefix = ValueName(static_cast<PackageType>(k)) + "_";

    CarSpine->SetAnimation(0, prefix + "down", false);
    const float dive = CarSpine->Duration(prefix + "down");
    HideOutLines();
    // The splash starts a quarter of a second before the dive clip ends: a clip of 1.5 s gives a
    // wait of 1.25 s.
    co_await Wait::Seconds{dive - 0.25f};

    Share::SoundManager::PlayAudio("Change_Water");
    Vec3 car = CarSpine->gameObject().Position();
    PlayFX(GetFXName(k), {car.x + 4, car.y - 1.2f, 0}, 0);
    co_await Wait::Seconds{0.7f};

    // Read again after the wait, so the shadow is placed by where the car is now.
    car = CarSpine->gameObject().Position();
    if (ShadowObj) {
        ShadowObj->SetActive(true);
        ShadowObj->SetPosition({car.x + 4, car.y - 1.1f, 0});
        // The delay equals the next wait, so the shadow sets off as the car is hidden and the
        // background starts to slide. Delay and move take 3.3 s, the same as the waits of 0.3 s
        // and 3 s that follow.
        Tween::MoveBy(*ShadowObj, {6, 0, 0}, 3, Delayed(0.3f));
    }
    co_await Wait::Seconds{0.3f};

    SetShown(CarSpine, false);
    Share::SoundManager::PlayAudio("Change_ShadowMove");
    if (BGObj) MoveLocalX(*BGObj, BG_MOVE_POS_FOR_CAR, 3);
    co_await Wait::Seconds{3.0f};

    if (ShadowObj) {
        // The move is due to end at about this moment. It is stopped so that nothing still drives
        // the shadow when the next dive places it again.
        Tween::Stop(*ShadowObj);
        ShadowObj->SetActive(false);
    }
    StartSequence(Share::SoundManager::Co_PlayAudios({"Change_Out", GetColorName(_SelectColorNum)}));
    // The package is asked for again after the waits. A negative number ends the sequence here,
    // and StartHouseObj is then not reached.
    if ((k = PackageNum()) < 0) co_return;
    // Stays 0 when there is no exit point or no CarUpSpine, so the wait below adds no time.
    float up = 0;
    if (const GameObject* exit = Entry(CarEndPos, k, "CarEndPos")) {
        const Vec3 e = exit->Position();
        if (CarUpSpine) {
            SetShown(CarUpSpine, true);
            CarUpSpine->gameObject().SetPosition(e);
            CarUpSpine->SetAnimation(0, prefix + "up", false);
            up = CarUpSpine->Duration(prefix + "up");
        }
        PlayFX(GetFXName(k), {e.x + 0.5f, e.y + 0.5f, 0}, 0.3f);
    }
    co_await Wait::Seconds{up};

    SetShown(CarUpSpine, false);
    float start = 0;
    if ((k = PackageNum()) < 0) co_return;
    if (SkeletonAnimation* waiting = Entry(CarWaitingSpine, k, "CarWaitingSpine")) {
        SetShown(waiting, true);
        waiting->gameObject().SetLocalPosition(CAR_WAITING_FIRST_POS);
        waiting->SetAnimation(0, "start", false);
        start = waiting->Duration("start");
        // The delay is the length of "start", so the looping "standing" follows once that clip has
        // played.
        waiting->AddAnimation(0, "standing", true, start);
    }
    StartSequence(Share::SoundManager::Co_DelayPlayAudio(GetColorName(k) + "_smile", 0.7f));
    co_await Wait::Seconds{start};

    // The slide back and the wait after it both last 1 s, so the house pieces begin with the
    // background at rest.
    if (BGObj) MoveLocalX(*BGObj, BG_ORIGNAL_POS, 1);
    co_await Wait::Seconds{1.0f};

    StartHouseObj();
}

// One run takes one house piece through its dive and out again, then starts the next piece or the
// assembly. PieceInPlay is asked again after the waits instead of keeping a pointer across them,
// and the steps that need the piece are skipped when it returns null.
Sequence ChangeManager::Co_HouseMoveAni() {
    HideOutLines();
    co_await Wait::Seconds{1.0f};

    if (ChangeObject* piece = PieceInPlay()) {
        Tween::ScaleTo(piece->gameObject(), Uniform(0), 0.3f);
        MoveByLocal(piece->gameObject(), {4, -1.5f, 0}, 0.3f);
    }
    // Slightly shorter than the 0.3 s shrink, so the splash begins just before the piece is gone.
    co_await Wait::Seconds{0.27f};

    const int c = _SelectColorNum;
    Share::SoundManager::PlayAudio("Change_Water");
    if (ChangeObject* piece = PieceInPlay()) PlayFX(GetFXName(c), piece->gameObject().Position(), 0);
    co_await Wait::Seconds{0.7f};

    const GameObject* under = Entry(HouseDesPos, _SelectColorNum, "HouseDesPos");
    if (ChangeObject* piece = PieceInPlay(); piece && ShadowObj) {
        const Vec3 p = piece->gameObject().Position();
        ShadowObj->SetActive(true);
        ShadowObj->SetPosition({p.x - 0.4f, p.y + 0.4f, 0});
        if (under) MoveLocalX(*ShadowObj, under->LocalPosition().x, 3, 0.3f);
    }
    co_await Wait::Seconds{0.3f};

    Share::SoundManager::PlayAudio("Change_ShadowMove");
    if (BGObj) MoveLocalX(*BGObj, BG_MOVE_POS_FOR_CAR, 3);
    // In effect a jump. The piece was scaled to zero earlier, so the change of place is not seen.
    if (ChangeObject* piece = PieceInPlay(); piece && under) MoveLocalXY(piece->gameObject(), *under, 0.001f);
    co_await Wait::Seconds{3.0f};

    if (ShadowObj) {
        Tween::Stop(*ShadowObj);
        ShadowObj->SetActive(false);
    }
    const std::string color = GetColorName(_SelectColorNum);
    StartSequence(Share::SoundManager::Co_PlayAudios({"Change_Out", color}));
    if (ChangeObject* piece = PieceInPlay()) {
        GameObject& obj = piece->gameObject();
        // Called while the piece is still at scale zero, before the tween below makes it grow
        // again.
        piece->ChangeColor(color);
        PlayFX(GetFXName(_SelectColorNum), obj.Position(), 0);
        Tween::ScaleTo(obj, Uniform(piece->GetScale()), 0.3f);
        if (const GameObject* exit = Entry(HouseEndPos, _SelectColorNum, "HouseEndPos")) MoveLocalXY(obj, *exit, 0.3f);
        // _HouseNum is still the index of this piece here. The delay lets the 0.3 s move to the
        // exit finish and leaves the piece there for another second; the move to rest ends after
        // 1.6 s, inside the 2 s wait below.
        if (const GameObject* rest = Entry(_HouseRandomPosList, _HouseNum, "resting spot"))
            Tween::MoveTo(obj, rest->Position(), 0.3f, Delayed(1.3f));
        // The piece rests at a random angle, which MakeHouse later turns back to 0.
        RotateZ(obj, Random::Range(0.0f, 360.0f), 0.3f, 1.3f);
    }
    ++_HouseNum;
    co_await Wait::Seconds{2.0f};

    // _HouseNum now counts the finished pieces. With five slots, a count of 4 starts another
    // piece, while 5 sends the background to the mirrored position and builds the house.
    const bool more = _HouseNum < static_cast<int>(_HouseMakePosList.size());
    if (BGObj) MoveLocalX(*BGObj, more ? BG_ORIGNAL_POS : -BG_ORIGNAL_POS, 1);
    co_await Wait::Seconds{1.0f};

    if (more) StartHouseObj();
    else MakeHouse();
}

// Schedules the whole assembly and returns without waiting for it. Piece i goes to slot i after i
// times 0.4 s and travels for 0.4 s, so each one leaves as the one before lands: five pieces start
// at 0, 0.4, 0.8, 1.2 and 1.6 s, and the last arrives at 2 s.
void ChangeManager::MakeHouse() {
    for (std::size_t i = 0; i < _HouseObjectList.size(); ++i) {
        ChangeObject* piece = _HouseObjectList[i].get();
        const GameObject* slot = Entry(_HouseMakePosList, static_cast<int>(i), "house slot");
        if (!piece || !slot) continue;
        const float d = static_cast<float>(i) * 0.4f;
        GameObject& obj = piece->gameObject();
        Tween::ScaleTo(obj, Uniform(1.5f), 0.4f, Delayed(d));
        RotateZ(obj, 0, 0.4f, d);
        Tween::MoveTo(obj, slot->Position(), 0.4f, Delayed(d));
        StartSequence(Share::SoundManager::Co_DelayPlayAudio("Change_MakeHouse", d));
    }
    const int k = PackageNum();
    // Without a package the pieces still assemble, but Co_OpenResult is not started.
    if (k < 0) return;
    if (SkeletonAnimation* waiting = Entry(CarWaitingSpine, k, "CarWaitingSpine")) {
        waiting->SetAnimation(0, "standing_to_clear", false);
        waiting->AddAnimation(0, "clear", true, waiting->Duration("standing_to_clear"));
    }
    StartSequence(Share::SoundManager::Co_DelayPlayAudio(ValueName(static_cast<PackageType>(k)) + "_Select", 2.3f));
    if (SkeletonAnimation* waiting = Entry(CarWaitingSpine, k, "CarWaitingSpine")) {
        GameObject& w = waiting->gameObject();
        const Vec3 p = w.LocalPosition();
        // A jump after half a second that changes x and y and keeps the z read above.
        Tween::MoveTo(w, {CAR_WAITING_CLEAR_POS.x, CAR_WAITING_CLEAR_POS.y, p.z}, 0.001f, Delayed(0.5f, Space::Local));
    }
    StartSequence(Co_OpenResult());
}
