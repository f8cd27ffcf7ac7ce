#pragma once
// A scroll list: dragging moves its content along one axis within bounds; scrolling can be
// switched off. The content's children are laid out by the scene.
#include "platform/component.h"
#include "platform/vec.h"

class GameObject;

class ScrollList : public Component {
public:
    GameObject* content = nullptr;
    bool horizontal = true;
    bool scrollEnabled = true;
    float contentLength = 0;  // canvas units of content along the axis
    float dragThreshold = 12;  // screen pixels before a press counts as a drag

    template <class V>
    void Reflect(V& v) {
        v.Field("content", content);
        v.Field("horizontal", horizontal);
        v.Field("scrollEnabled", scrollEnabled);
        v.Field("contentLength", contentLength);
        v.Field("dragThreshold", dragThreshold);
    }
    bool WantsPointer() const override { return true; }
    void Start() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Update() override;

    void SetScrollEnabled(bool on) { scrollEnabled = on; }
    // 0 = at the start, 1 = at the end.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float p);
    bool Dragging() const { return dragging_; }

private:
    Vec3 startLocal_{};
    bool started_ = false;
    bool dragging_ = false;
    Vec2 pressAt_{};
    float pressOffset_ = 0;
    float velocity_ = 0;
};
