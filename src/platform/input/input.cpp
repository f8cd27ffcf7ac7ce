#include "platform/input/input.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/input/box_collider.h"
#include "platform/input/focus.h"
#include "platform/input/scroll_list.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/input/ui_hit.h"

namespace {
struct Edge {
    Vec2 at;
    bool down;
};

// The one pointer and the back key; one of the engine's singletons.
struct InputState {
    Vec2 position{};
    bool held = false;        // as fed
    std::vector<Edge> edges;  // presses and releases fed since the last dispatch, in order
    bool backFed = false;
    bool backThisFrame = false;
    bool dispatchedHeld = false;  // as the dispatcher last saw it
    Ref<GameObject> uiTarget;
    Ref<GameObject> pressedCollider;
    Vec2 lastDragAt{};
    float wheel = 0;  // notches fed since the last dispatch
};

InputState& State() {
    static InputState state;
    return state;
}

// A quick tap can press and release between two frames; keep a few such edges, not a backlog.
constexpr std::size_t kMaxEdges = 16;

bool Reachable(const Ref<GameObject>& ref) {
    const GameObject* o = ref.get();
    return o && !o->Destroyed() && o->ActiveInHierarchy();
}

// Every component of the object gets the event; a handler may hide or destroy the object, so
// the rest are reached only while it is still there.
void Send(GameObject& obj, const std::function<void(Component&)>& fn) {
    std::vector<Ref<Component>> components;
    components.reserve(obj.Components().size());
    for (const auto& c : obj.Components()) components.emplace_back(c.get());
    for (const auto& ref : components)
        if (Component* c = ref.get(); c && c->IsActive()) fn(*c);
}

bool IsSelfOrAncestor(const GameObject& candidate, const GameObject& of) {
    for (const GameObject* o = &of; o; o = o->Parent())
        if (o == &candidate) return true;
    return false;
}

void MouseDown(InputState& s, BoxCollider2D& collider) {
    s.pressedCollider = &collider.gameObject();
    Send(collider.gameObject(), [](Component& c) { c.OnMouseDown(); });
    // A press its handler refused (the collider went off, the object went away) has no drags.
    if (!Reachable(s.pressedCollider) || !collider.enabled) s.pressedCollider = {};
}

void Press(InputState& s, Scene& scene, Vec2 at) {
    s.uiTarget = {};
    s.pressedCollider = {};
    const Vec2 world = Camera::Main().ScreenToWorld(at).xy();
    if (GameObject* hit = RaycastUI(scene, at)) {
        if (GameObject* target = PointerTargetOf(*hit)) {
            s.uiTarget = target;
            s.lastDragAt = at;
            Send(*target, [at](Component& c) { c.OnPointerDown(PointerEvent{at}); });
            // A target that no longer wants the pointer after its press refused it.
            if (!Reachable(s.uiTarget) || PointerTargetOf(*target) != target) s.uiTarget = {};
            return;
        }
        // The UI swallows the press, unless the image hit is the drawing of the collider's
        // own object (a piece with its image, or the image's child overlay).
        if (BoxCollider2D* col = Physics2D::OverlapPoint(scene, world); col && IsSelfOrAncestor(col->gameObject(), *hit))
            MouseDown(s, *col);
        return;
    }
    if (BoxCollider2D* col = Physics2D::OverlapPoint(scene, world)) MouseDown(s, *col);
}

void DragUI(InputState& s, Vec2 at) {
    if (!Reachable(s.uiTarget) || at == s.lastDragAt) return;
    s.lastDragAt = at;
    Send(*s.uiTarget.get(), [at](Component& c) { c.OnDrag(PointerEvent{at}); });
}

void Wheel(Scene& scene, Vec2 at, float notches) {
    for (GameObject* o = RaycastUI(scene, at); o; o = o->Parent())
        if (auto* list = o->GetComponent<ScrollList>(); list && list->IsActive()) return list->Wheel(notches);
}

void Release(InputState& s, Vec2 at) {
    DragUI(s, at);
    if (Reachable(s.uiTarget)) Send(*s.uiTarget.get(), [at](Component& c) { c.OnPointerUp(PointerEvent{at}); });
    s.uiTarget = {};
    // The release belongs to the press, wherever it happens.
    if (Reachable(s.pressedCollider)) Send(*s.pressedCollider.get(), [](Component& c) { c.OnMouseUp(); });
    s.pressedCollider = {};
}
}  // namespace

namespace Input {
Vec2 PointerPosition() { return State().position; }
bool PointerHeld() { return State().held; }
bool BackPressed() { return State().backThisFrame; }

void FeedPointer(Vec2 screen, bool held) {
    InputState& s = State();
    s.position = screen;
    if (held == s.held) return;
    s.held = held;
    if (s.edges.size() >= kMaxEdges) s.edges.erase(s.edges.begin(), s.edges.begin() + 2);  // a press and its release
    s.edges.push_back({screen, held});
}

void FeedBack() { State().backFed = true; }

void FeedWheel(float notches) {
    if (std::isfinite(notches)) State().wheel += notches;
}

void Dispatch(Scene& scene) {
    // The keys' focus acts through the pointer and the back key, so it goes first.
    Focus::Step(scene);
    InputState& s = State();
    s.backThisFrame = std::exchange(s.backFed, false);
    const std::vector<Edge> edges = std::exchange(s.edges, {});
    if (const float notches = std::exchange(s.wheel, 0.0f); notches != 0) Wheel(scene, s.position, notches);
    bool pressedNow = false;
    for (const Edge& e : edges) {
        if (e.down && !s.dispatchedHeld) {
            s.dispatchedHeld = true;
            pressedNow = true;
            Press(s, scene, e.at);
        } else if (!e.down && s.dispatchedHeld) {
            s.dispatchedHeld = false;
            Release(s, e.at);
        }
    }
    // Held on from an earlier frame: UI drags when the pointer moved, collider drags every frame.
    if (s.dispatchedHeld && !pressedNow) {
        DragUI(s, s.position);
        if (Reachable(s.pressedCollider)) Send(*s.pressedCollider.get(), [](Component& c) { c.OnMouseDrag(); });
    }
}

void Reset() {
    State() = InputState{};
    Focus::Reset();
}
}  // namespace Input
