/*
 * Keeps one number, the content's offset from its captured start along the scroll axis, and turns
 * presses, drags, wheel notches and direct requests into changes of it. Update compares that
 * offset with lastOffset_ to measure speed during a drag, and after the release spends that speed
 * as a glide. A gliding list found elsewhere than lastOffset_ counts as moved from outside and
 * stops. Offsets are meaningful only once CaptureStart has recorded the start position.
 */
#include "platform/input/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/base/log.h"
#include "platform/input/ui_hit.h"
#include "platform/scene/scene.h"

namespace {
constexpr float kGlideKeptPerSecond = 0.135f;  // share of the glide speed left after a second
constexpr float kGlideStopSpeed = 1;           // canvas units per second
}  // namespace

// Records the start only once, so a later call cannot mistake a scrolled position for it. Several
// entry points call it because content may still be null at Awake.
void ScrollList::CaptureStart() {
    if (started_ || !content) return;
    startLocal_ = content->LocalPosition();
    started_ = true;
    lastOffset_ = 0;
}

void ScrollList::Awake() {
    ClipToWindow();
    CaptureStart();
}
void ScrollList::Start() {
    ClipToWindow();
    CaptureStart();
}

// The content shows only inside the window, where it can be touched.
void ScrollList::ClipToWindow() {
    if (gameObject().rect) gameObject().rect->clipsChildren = true;
}
void ScrollList::OnDisable() { Halt(); }

void ScrollList::Halt() {
    dragging_ = false;
    held_ = false;
    velocity_ = 0;
}

void ScrollList::SetScrollEnabled(bool on) {
    scrollEnabled = on;
    if (!on) Halt();
}

float ScrollList::Offset() const {
    if (!content) return 0;
    const Vec3 p = content->LocalPosition() - startLocal_;
    return horizontal ? p.x : p.y;
}

void ScrollList::SetOffset(float offset) {
    if (!content) return;
    Vec3 p = content->LocalPosition();
    (horizontal ? p.x : p.y) = (horizontal ? startLocal_.x : startLocal_.y) + offset;
    content->SetLocalPosition(p);
}

float ScrollList::ScrollRange() const {
    const auto& rect = gameObject().rect;
    const float window = rect ? (horizontal ? rect->size.x : rect->size.y) : 0.0f;
    return std::max(0.0f, contentLength - window);
}

// With 800 units of content in a 500 unit window the range is 300, so a horizontal offset of -350
// becomes -300 and a vertical one of 350 becomes 300.
float ScrollList::Clamp(float offset) const {
    const float range = ScrollRange();
    return horizontal ? std::clamp(offset, -range, 0.0f) : std::clamp(offset, 0.0f, range);
}

float ScrollList::NormalizedPosition() const {
    const float range = ScrollRange();
    if (range <= 0 || !content) return 0;
    return std::clamp((horizontal ? -Offset() : Offset()) / range, 0.0f, 1.0f);
}

void ScrollList::SetNormalizedPosition(float p) {
    CaptureStart();
    if (!content) {
        Log::Error("scroll list " + gameObject().Path() + " has no content");
        return;
    }
    p = p >= 0 ? std::min(p, 1.0f) : 0.0f;  // NaN too
    const float range = ScrollRange();
    SetOffset(horizontal ? -p * range : p * range);
    velocity_ = 0;
    lastOffset_ = Offset();
}

// Subtracting the two converted points cancels the parent's position but keeps its scale and
// rotation. Callers must check content first.
float ScrollList::AxisDelta(Vec2 fromScreen, Vec2 toScreen) const {
    const Camera& cam = Camera::Main();
    Vec3 a = cam.ScreenToWorld(fromScreen), b = cam.ScreenToWorld(toScreen);
    if (const GameObject* parent = content->Parent()) {
        a = parent->InverseTransformPoint(a);
        b = parent->InverseTransformPoint(b);
    }
    return horizontal ? b.x - a.x : b.y - a.y;
}

// Measures from where the drag began instead of adding up steps, so after overshooting an end the
// content stays there until the finger comes back to where it reached it.
void ScrollList::Follow(Vec2 screen) { SetOffset(Clamp(pressOffset_ + AxisDelta(pressAt_, screen))); }

void ScrollList::OnPointerDown(const PointerEvent& e) {
    CaptureStart();
    if (!content) Log::Error("scroll list " + gameObject().Path() + " has no content");
    held_ = true;
    dragging_ = false;
    velocity_ = 0;  // a press catches a gliding list
    pressAt_ = e.screenPosition;
}

void ScrollList::OnDrag(const PointerEvent& e) {
    if (!held_ || !scrollEnabled || !content) return;
    if (!dragging_) {
        const Vec2 d = e.screenPosition - pressAt_;
        if (std::hypot(d.x, d.y) <= DragThresholdPixels()) return;
        // The content follows from here on, without jumping by the threshold.
        dragging_ = true;
        pressAt_ = e.screenPosition;
        pressOffset_ = Offset();
        lastOffset_ = pressOffset_;
        return;
    }
    Follow(e.screenPosition);
}

float ScrollList::DragThresholdPixels() const {
    return std::max(kTouchSlopPixels, dragThreshold * static_cast<float>(Camera::Main().ScreenHeight()));
}

void ScrollList::Wheel(float notches) {
    // The negated comparison turns away NaN along with zero.
    if (!scrollEnabled || !content || held_ || !(std::fabs(notches) > 0)) return;
    CaptureStart();
    velocity_ = 0;
    const float by = notches * kWheelStep;
    SetOffset(Clamp(Offset() + (horizontal ? -by : by)));
    lastOffset_ = Offset();
}

void ScrollList::OnPointerUp(const PointerEvent& e) {
    if (dragging_ && scrollEnabled && content) {
        Follow(e.screenPosition);
        // Follow has just moved the content; without this, Update would take the step for an
        // outside move and cancel the glide.
        lastOffset_ = Offset();
    }
    dragging_ = false;
    held_ = false;
}

void ScrollList::Update() {
    if (!content) return;
    const float dt = scene().Clock().deltaTime;
    if (dt <= 0) return;
    const float now = Offset();
    // The velocity closes a share dt * 10 of its gap to the measured speed: 10 units in 0.02 s is
    // 500 per second, which lifts a velocity of 0 to 100. The cap of 1 stops a long frame from
    // overshooting.
    if (dragging_) {
        // Smoothed speed of the finger, for the glide after release.
        velocity_ += ((now - lastOffset_) / dt - velocity_) * std::min(1.0f, dt * 10);
    } else if (velocity_ != 0) {
        // Switched off, or moved by someone else: the glide is over.
        if (!scrollEnabled || std::fabs(now - lastOffset_) > 1e-4f) {
            velocity_ = 0;
        } else {
            // Raising to dt makes the slowing independent of frame rate: 1000 units per second
            // falls to 135 after a second, however many frames it took.
            velocity_ *= std::pow(kGlideKeptPerSecond, dt);
            if (std::fabs(velocity_) < kGlideStopSpeed) {
                velocity_ = 0;
            } else {
                const float wanted = now + velocity_ * dt;
                const float next = Clamp(wanted);
                if (next != wanted) velocity_ = 0;  // reached an end
                SetOffset(next);
            }
        }
    }
    lastOffset_ = Offset();
}

void ScrollList::Reveal(const GameObject& item) {
    const GameObject& list = gameObject();
    if (!content || !list.rect || !content->Parent()) return;
    CaptureStart();
    // The item's extent along the axis, in the list's own units.
    float lo = 1e30f, hi = -1e30f;
    for (const Vec3& corner : WorldCorners(item)) {
        const Vec3 local = list.InverseTransformPoint(corner);
        lo = std::min(lo, horizontal ? local.x : local.y);
        hi = std::max(hi, horizontal ? local.x : local.y);
    }
    const RectBounds window = LocalRectBounds(*list.rect);
    const float winLo = horizontal ? window.xMin : window.yMin, winHi = horizontal ? window.xMax : window.yMax;
    float shift = 0;
    // In a window from -250 to 250, an item from 300 to 400 gives a shift of -150. An item longer
    // than the window has its low edge aligned.
    if (hi - lo > winHi - winLo || lo < winLo) shift = winLo - lo;
    else if (hi > winHi) shift = winHi - hi;
    if (shift == 0) return;
    // From the list's units into those of the content's parent, where the offset is counted.
    const GameObject& parent = *content->Parent();
    // The shift is a direction, so two points are converted and subtracted; where one list unit is
    // two parent units, 50 becomes 100.
    const Vec3 a = parent.InverseTransformPoint(list.TransformPoint({0, 0, 0}));
    const Vec3 b = parent.InverseTransformPoint(list.TransformPoint(horizontal ? Vec3{shift, 0, 0} : Vec3{0, shift, 0}));
    const float moved = horizontal ? b.x - a.x : b.y - a.y;
    // A drag still held would pull the content back to the finger at its next move.
    Halt();
    SetOffset(Clamp(Offset() + moved));
    lastOffset_ = Offset();
}
