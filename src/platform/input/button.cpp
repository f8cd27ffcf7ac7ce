/*
 * Arms on press, decides on release whether that was a click, and passes each pointer event to the
 * nearest scroll list above the button, whose drag cancels the click.
 */
#include "platform/input/button.h"

#include "platform/scene/game_object.h"
#include "platform/input/scroll_list.h"
#include "platform/input/ui_hit.h"

namespace {
// A button inside a scroll list passes the pointer on, so a drag that starts on it scrolls.
ScrollList* EnclosingList(const GameObject& obj) {
    for (const GameObject* o = obj.Parent(); o; o = o->Parent())
        if (auto* list = o->GetComponent<ScrollList>()) return list;
    return nullptr;
}
}  // namespace

void Button::OnPointerDown(const PointerEvent& e) {
    pressed_ = interactable;
    cancelled_ = false;
    clicked_ = false;
    pressAt_ = e.screenPosition;
    if (ScrollList* list = EnclosingList(gameObject())) list->OnPointerDown(e);
}

void Button::OnDrag(const PointerEvent& e) {
    ScrollList* list = EnclosingList(gameObject());
    if (!list) return;
    list->OnDrag(e);
    // Stays set until the release, so moving back onto the button does not revive the click.
    if (list->Dragging()) cancelled_ = true;
}

void Button::OnPointerUp(const PointerEvent& e) {
    const bool fire = pressed_ && !cancelled_ && ScreenPointInRect(gameObject(), e.screenPosition);
    pressed_ = false;
    cancelled_ = false;
    clicked_ = fire;
    if (ScrollList* list = EnclosingList(gameObject())) list->OnPointerUp(e);
    // Runs last, so the binding finds the press state cleared and Clicked() already true.
    if (fire) Click();
}

void Button::Click() {
    if (!interactable) return;
    onClick.Invoke();
}
