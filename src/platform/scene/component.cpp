/*
 * Ties a component to its owner's scene, which runs its sequences and holds its delayed calls.
 * Both are registered under the component's own address, and the destructor uses that address to
 * withdraw them.
 */
#include "platform/scene/component.h"

#include <string>

#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"
#include "platform/base/log.h"
#include "platform/scene/scene.h"

// Pending work holds a pointer to this component, so it must go before the memory does. A
// component without an owner has nothing registered.
Component::~Component() {
    if (gameObject_) {
        gameObject_->scene().Sequences().StopOwner(this);
        gameObject_->scene().DropDelayedCalls(*this);
    }
}

// Needs an owner; callers here check gameObject_ first.
Scene& Component::scene() const { return gameObject_->scene(); }

// Returns a reference, so the fallback name is static and outlives the call.
const std::string& Component::ClassName() const {
    static const std::string unknown = "Component";
    const ComponentType* t = ComponentRegistry::Instance().Find(*this);
    return t ? t->name : unknown;
}

bool Component::IsActive() const { return gameObject_ && gameObject_->ActiveInHierarchy(); }

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!IsActive()) {
        Log::Error("cannot start a sequence on hidden object " + (gameObject_ ? gameObject_->Path() : std::string("?")));
        return {};
    }
    return scene().Sequences().Start(this, std::move(sequence));
}

void Component::StopAllSequences() {
    if (gameObject_) scene().Sequences().StopOwner(this);
}

void Component::Invoke(std::function<void()> fn, float seconds) {
    if (!gameObject_) {
        Log::Error("cannot delay a call on a component that belongs to no object");
        return;
    }
    // An empty function is dropped silently, since calling it later would throw.
    if (!fn) return;
    scene().AddDelayedCall(*this, std::move(fn), seconds);
}

void Component::Invoke(std::string_view operation, float seconds) {
    if (!gameObject_) {
        Log::Error("cannot delay " + std::string(operation) + " on a component that belongs to no object");
        return;
    }
    // The class prefix limits the later lookup to this class. The name is looked up only when the
    // delay ends, so an unknown operation is logged then.
    std::string op = ClassName() + "." + std::string(operation);
    scene().AddDelayedCall(
        *this, [this, op] { InvokeOperation(gameObject(), op, BindArg{}); }, seconds);
}
