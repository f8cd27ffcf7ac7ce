/*
 * Turns pointer events into a drag and leaves the verdict to the ChangeManager. Press opens a
 * numbered press, Drag starts one frame loop for it, and Release asks for the final check. The
 * sign of the target splits the behaviour: the car (zero or more) is also checked in each frame of
 * a drag, while a house piece (negative) is checked on release and changes scale when picked up
 * and sent home.
 */
#include "games/shape/change_object.h"

#include <array>
#include <utility>

#include "games/shape/change_manager.h"
#include "platform/input/box_collider.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/graphics/image.h"
#include "platform/input/input.h"
#include "platform/base/log.h"
#include "platform/tween/tween.h"
#include "sound/sound_manager.h"

namespace {
constexpr float kScaleTweenTime = 0.2f;

Vec3 Uniform(float s) { return {s, s, s}; }

// A screen point on the plane at the piece's depth, so the piece keeps its own z.
Vec3 WorldAt(Vec2 screen, float depth) { return Camera::Main().ScreenToWorldPoint({screen.x, screen.y, depth}); }

struct Tint {
    const char* name;
    int r, g, b;
};
constexpr std::array<Tint, 5> kTints{{
    {"yellow", 255, 217, 0},
    {"red", 255, 59, 59},
    {"blue", 0, 165, 255},
    {"green", 105, 224, 58},
    {"white", 255, 244, 227},
}};
}  // namespace

ChangeObject::SizeClass ChangeObject::ClassOf(Vec2 size) {
    // Large is tested first: 250 x 80 is large, not small.
    if (size.x >= 250 || size.y >= 250) return SizeClass::Large;
    // One short side is enough: 100 x 200 is small. Medium therefore needs both sides above 100
    // and below 250.
    if (size.x <= 100 || size.y <= 100) return SizeClass::Small;
    return SizeClass::Medium;
}

float ChangeObject::ScaleOf(SizeClass c) {
    switch (c) {
        case SizeClass::Large: return 0.5f;
        case SizeClass::Medium: return 1.0f;
        case SizeClass::Small: return 1.5f;
    }
    return 1.0f;
}

float ChangeObject::StartScaleOf(SizeClass c) {
    switch (c) {
        case SizeClass::Large: return 1.2f;
        case SizeClass::Medium: return 1.5f;
        case SizeClass::Small: return 2.2f;
    }
    return 1.5f;
}

// Scales the 0 to 255 parts to 0 to 1, so "red" becomes about 1, 0.23, 0.23. An unknown name gives
// white.
Color ChangeObject::TintOf(const std::string& colorName) {
    for (const Tint& t : kTints)
        if (colorName == t.name) return {t.r / 255.0f, t.g / 255.0f, t.b / 255.0f, 1.0f};
    return Color::White();
}

void ChangeObject::Awake() { _FirstPos = gameObject().Position(); }

void ChangeObject::Init(ChangeManager* manager, int targetNum) {
    // Ends an old drag loop before _Correct is reset below, since that flag may be all that keeps
    // the loop from moving the piece.
    ClearPress();
    _Manager = manager;
    _TargetNum = targetNum;
    _Correct = false;
    _BoxCol = gameObject().GetComponent<BoxCollider2D>();
    // A house piece can be taken at once; the car stays locked until the manager enables it.
    ActiveBoxCollider(targetNum < 0);
    // Home is wherever the piece stands now, so it must be in place before Init.
    _FirstPos = gameObject().Position();
    if (targetNum < 0) Tween::ScaleTo(gameObject(), Uniform(GetStartScale()), kScaleTweenTime);
}

ChangeObject::SizeClass ChangeObject::OwnSizeClass() const {
    const Image* image = gameObject().GetComponent<Image>();
    if (!image || !image->sprite) {
        Log::Error("ChangeObject: " + gameObject().Path() + " has no sprite to size it by");
        return ClassOf({});
    }
    return ClassOf(image->sprite.Size());
}

float ChangeObject::GetScale() const { return ScaleOf(OwnSizeClass()); }
float ChangeObject::GetStartScale() const { return StartScaleOf(OwnSizeClass()); }

void ChangeObject::ActiveBoxCollider(bool active) {
    if (!_BoxCol) _BoxCol = gameObject().GetComponent<BoxCollider2D>();
    if (!_BoxCol) {
        Log::Error("ChangeObject: " + gameObject().Path() + " has no BoxCollider2D");
        return;
    }
    _BoxCol->enabled = active;
}

void ChangeObject::CorrectAnswer() {
    _Correct = true;
    ActiveBoxCollider(false);
}

void ChangeObject::PosMove(Vec3 movePos) {
    // Zero is a signal here, so a jump to the exact origin cannot be asked for. A house piece also
    // grows back to its start scale, undoing the shrink of the press.
    if (movePos == Vec3{}) {
        gameObject().SetPosition(_FirstPos);
        if (_TargetNum < 0) Tween::ScaleTo(gameObject(), Uniform(GetStartScale()), kScaleTweenTime);
        return;
    }
    gameObject().SetPosition(movePos);
}

void ChangeObject::ChangeColor(const std::string& colorName) {
    Image* image = gameObject().GetComponent<Image>();
    if (!image) {
        Log::Error("ChangeObject: " + gameObject().Path() + " has no Image to tint");
        return;
    }
    image->color = TintOf(colorName);
}

bool ChangeObject::WantsPointer() const {
    const BoxCollider2D* collider = _BoxCol ? _BoxCol : gameObject().GetComponent<BoxCollider2D>();
    return collider && collider->enabled;
}

void ChangeObject::ClearPress() {
    ++press_;  // ends a drag loop that is still running
    pressed_ = false;
    dragging_ = false;
}

void ChangeObject::OnMouseDown() { Press(Input::PointerPosition()); }

void ChangeObject::Press(Vec2 screen) {
    if (!_BoxCol || !_BoxCol->enabled) return;  // locked or placed
    ++press_;
    pressScreen_ = screen;
    pressed_ = true;
    dragging_ = false;
    StartSequence(Co_Press());
}

void ChangeObject::Drag() {
    // Drag events repeat while the pointer moves; the flag lets the first one start the loop.
    if (!pressed_ || dragging_) return;
    dragging_ = true;
    StartSequence(Co_Drag(press_));
}

void ChangeObject::Release() {
    if (!pressed_) return;
    // Cleared first, so a second release event for the same press does nothing.
    pressed_ = false;
    StartSequence(Co_Release());
}

Sequence ChangeObject::Co_Press() {
    if (_TargetNum < 0) Tween::ScaleTo(gameObject(), Uniform(GetScale()), kScaleTweenTime);
    Share::SoundManager::PlayAudio("Change_Drag");
    if (_Manager) _Manager->OffTutorial();
    co_await Wait::NextFrame{};
}

Sequence ChangeObject::Co_Drag(std::uint32_t press) {
    const float depth = Camera::Main().WorldToScreenPoint(gameObject().Position()).z;
    // Keeps the gap between piece and pointer. A piece at x = 3 gripped at x = 2 has an offset of
    // 1, so a pointer at 5 puts it at 6 and it does not jump to the pointer.
    const Vec3 grabOffset = gameObject().Position() - WorldAt(pressScreen_, depth);
    while (Input::PointerHeld() && press == press_) {
        // Once the piece is accepted the loop idles until the pointer is up, leaving its position
        // to the manager.
        if (!_Correct) {
            gameObject().SetPosition(WorldAt(Input::PointerPosition(), depth) + grabOffset);
            if (_TargetNum >= 0 && _Manager) _Manager->CheckPosition(_TargetNum, *this, false);
        }
        co_await Wait::NextFrame{};
    }
    // A newer press may have a drag of its own by now, and an outdated loop must not clear its
    // flag.
    if (press == press_) dragging_ = false;
}

Sequence ChangeObject::Co_Release() {
    // A car accepted during the drag is skipped here, or letting go would start its animation
    // twice.
    if (!_Correct && _Manager) _Manager->CheckPosition(_TargetNum, *this, true);
    co_await Wait::NextFrame{};
}
