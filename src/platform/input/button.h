#pragma once
// A UI button: fires its binding on release over the button that was pressed. A press that
// turns into a drag of a scroll list does not fire.
#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"

class Button : public Component {
public:
    Binding onClick;
    bool interactable = true;

    template <class V>
    void Reflect(V& v) {
        v.Field("onClick", onClick);
        v.Field("interactable", interactable);
    }
    bool WantsPointer() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void Click();  // what a release over the button does
    // Whether the last press ended in a click; false while a press is held.
    bool Clicked() const { return clicked_; }

private:
    bool pressed_ = false;
    bool clicked_ = false;
    bool cancelled_ = false;
    Vec2 pressAt_{};
};
