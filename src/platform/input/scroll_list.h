#pragma once
// A scroll list: dragging moves its content along one axis within bounds; scrolling can be
// switched off. The content's children are laid out by the scene.
// The list's own rect is the visible window (its content is drawn and touched only there): the content (contentLength canvas units from its
// start position) may move until its far end meets the window's far edge, never beyond either
// end. Horizontal content moves left to reveal more, vertical content moves up. After a drag
// the content glides on briefly, slowing by game time.
#include "platform/scene/component.h"
#include "platform/base/vec.h"

class GameObject;

class ScrollList : public Component {
public:
    GameObject* content = nullptr;
    bool horizontal = true;
    bool scrollEnabled = true;
    float contentLength = 0;  // canvas units of content along the axis
    // How far a press may wander, as a share of the screen height, and still be a tap; never
    // less than the touch slop. A child's finger wobbles.
    float dragThreshold = 0.02f;
    static constexpr float kTouchSlopPixels = 8;
    static constexpr float kWheelStep = 150;  // canvas units per notch of a mouse wheel

    template <class V>
    void Reflect(V& v) {
        v.Field("content", content);
        v.Field("horizontal", horizontal);
        v.Field("scrollEnabled", scrollEnabled);
        v.Field("contentLength", contentLength);
        v.Field("dragThreshold", dragThreshold, Range{0, 1});  // a share of the screen's height
    }
    bool WantsPointer() const override { return true; }
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Update() override;

    // A mouse wheel over the list: positive notches move on towards the end. Not while held.
    void Wheel(float notches);
    // Screen pixels a press moves before it counts as a drag, on the current screen.
    float DragThresholdPixels() const;
    // Switching off also ends a drag or glide under way.
    void SetScrollEnabled(bool on);
    // 0 = at the start, 1 = at the end.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float p);
    // Moves the content the least that shows the whole of `item` (one of its descendants) in the
    // window, within the content's bounds.
    void Reveal(const GameObject& item);
    bool Dragging() const { return dragging_; }
    // How far the content can move from its start, in its parent's units (0 when it fits).
    float ScrollRange() const;

private:
    void ClipToWindow();
    void CaptureStart();
    float Offset() const;  // along the axis, from the start position
    void SetOffset(float offset);
    float Clamp(float offset) const;
    float AxisDelta(Vec2 fromScreen, Vec2 toScreen) const;  // in the content's parent units
    void Follow(Vec2 screen);
    void Halt();

    Vec3 startLocal_{};
    bool started_ = false;
    bool dragging_ = false;
    bool held_ = false;
    Vec2 pressAt_{};     // where the press began; where the drag began once it has
    float pressOffset_ = 0;
    float velocity_ = 0;  // content units per second, for the glide
    float lastOffset_ = 0;  // as the previous Update left it
};
