#pragma once
// The base of everything attached to a scene object. The engine calls the hooks; the game
// overrides the ones it needs.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/flow/sequence.h"
#include "platform/base/vec.h"
#include "platform/scene/field_range.h"

class GameObject;
class Scene;

struct PointerEvent {
    Vec2 screenPosition;  // pixels, (0, 0) at the lower left
};

class Component {
public:
    Component() = default;
    // Copies (for spawning) carry the fields, never the owner or the running sequences.
    Component(const Component&) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *gameObject_; }
    Scene& scene() const;
    // The class name the scene file uses for this component.
    const std::string& ClassName() const;
    // Shown in the hierarchy, i.e. this frame's Update reaches it.
    bool IsActive() const;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}

    // UI rectangle events go to the nearest object, the one hit or an ancestor, with a component
    // that wants them.
    virtual bool WantsPointer() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // Box collider events: press, every held frame, release.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}

    // --check-scene: report names this component composes at run time that the assets lack.
    virtual void CheckNames(std::vector<std::string>& /*problems*/) const {}

    SequenceHandle StartSequence(Sequence sequence);
    void StopAllSequences();
    // Calls fn after `seconds` of game time, even while the object is hidden; dropped when the
    // object is destroyed.
    void Invoke(std::function<void()> fn, float seconds);
    // Calls an operation the scene can bind, by name, after `seconds`.
    void Invoke(std::string_view operation, float seconds);

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    bool started_ = false;
};
