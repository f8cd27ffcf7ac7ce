#pragma once
// The one scene: its objects, the frame loop's phases, sequences, delayed calls, and the systems
// (tweens) that rooms above it attach.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component_registry.h"
#include "platform/flow/frame_clock.h"
#include "platform/scene/game_object.h"
#include "platform/flow/sequence_scheduler.h"

// A per-scene service from a room above the scene (the tweens): advanced each frame after the
// sequences and delayed calls, told when an object goes away.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void Advance() = 0;
    virtual void Forget(const GameObject& obj) = 0;
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the game runs in; components reach it through their object, static services
    // (singleton lookups, the sound carrier) through here.
    static Scene* Active();
    void MakeActive();

    // Objects.
    GameObject& CreateRoot(std::string name);
    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
    GameObject* Find(std::string_view path) const;   // "Root/Child/..."
    GameObject* FindByName(std::string_view name) const;  // first in hierarchy order, shown or not
    // Templates live under an inactive root and are copied by Instantiate.
    GameObject& Templates();
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr, bool worldPositionStays = true);
    void Destroy(GameObject& obj);  // at the end of the frame

    template <class T>
    T* FindObjectOfType() const {  // first component on an object shown in the hierarchy
        T* found = nullptr;
        Visit([&](GameObject& o) {
            if (found || !o.ActiveInHierarchy()) return;
            for (const auto& c : o.Components())
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    return;
                }
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeHidden = false) const {
        std::vector<T*> out;
        Visit([&](GameObject& o) {
            if (!includeHidden && !o.ActiveInHierarchy()) return;
            for (const auto& c : o.Components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        });
        return out;
    }
    // Depth first, hierarchy order, templates excluded.
    void Visit(const std::function<void(GameObject&)>& fn) const;

    // Time.
    FrameClock& Clock() { return clock_; }
    const FrameClock& Clock() const { return clock_; }
    SequenceScheduler& Sequences() { return sequences_; }
    // The scene's system of type T, made with the scene's clock on first use.
    template <class T>
    T& System() {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        auto made = std::make_unique<T>(clock_);
        T& ref = *made;
        systems_.push_back(std::move(made));
        return ref;
    }

    void AddDelayedCall(const Component& owner, std::function<void()> fn, float seconds);
    void DropDelayedCalls(const Component& owner);

    // The frame, in order: BeginFrame (clock), input (the app), RunUpdate, RunTimers, render
    // (the app), RunEndOfFrame, present (the app), EndFrame (destruction).
    void BeginFrame(float dt, float realDt);
    void RunUpdate();
    void RunTimers();
    void RunEndOfFrame();
    void EndFrame();
    // All phases without rendering: what tests and undrawn headless frames use.
    void Step(float dt);
    void StepSeconds(float seconds, float dt = 1.0f / 60.0f);

    // While loading, Awake waits until the loader has filled every field.
    bool Loading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

private:
    friend class GameObject;
    std::unique_ptr<GameObject> DetachRoot(GameObject* root);
    void AdoptRoot(std::unique_ptr<GameObject> root);
    std::unique_ptr<GameObject> CloneTree(const GameObject& original, RemapTable& table);

    struct DelayedCall {
        const Component* owner;
        std::function<void()> fn;
        double due;
        std::uint64_t frameSet;
    };
    void DestroyNow(GameObject& obj);

    FrameClock clock_;
    SequenceScheduler sequences_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::unique_ptr<GameObject> templates_;
    std::vector<DelayedCall> delayed_;
    std::vector<Ref<GameObject>> toDestroy_;
    bool loading_ = false;
};
