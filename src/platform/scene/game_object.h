#pragma once
// Scene objects: a name, a shown flag, a place in the hierarchy, a transform, components.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/component.h"
#include "platform/base/vec.h"

class Scene;

// Size in the parent's units (canvas units under a canvas) and pivot as fractions, y up.
struct UIRect {
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    bool clipsChildren = false;  // children are drawn and hit only inside it (a scroll window)
};

// 2D affine placement; z passes through as an offset.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    Vec3 Apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    Affine operator*(const Affine& o) const;
    Affine Inverse() const;
};

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string Path() const;
    Scene& scene() const { return *scene_; }

    // Shown flag and shown-in-hierarchy.
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // For builders: sets the flag before any component has run, without notices.
    void InitActive(bool active) { active_ = active; }
    bool Destroyed() const { return destroyed_; }
    std::weak_ptr<const int> AliveToken() const { return alive_; }

    // Hierarchy.
    GameObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
    GameObject* Child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    std::size_t ChildCount() const { return children_.size(); }
    GameObject* FindChild(std::string_view pathBelow) const;  // "A/B" relative to this object
    void SetParent(GameObject* parent, bool worldPositionStays = true);  // becomes the last child
    // Place among the parent's children (or the roots), which is the UI's draw and hit order.
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);  // clamped to the last place
    GameObject& CreateChild(std::string name);

    // Transform.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Vec3 LocalEuler() const { return localEuler_; }
    void SetLocalEuler(Vec3 e) { localEuler_ = e; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 Position() const;  // world
    void SetPosition(Vec3 world);
    Vec3 LossyScale() const;
    float WorldRotationZ() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;

    // UI rectangle (only UI objects have one).
    std::optional<UIRect> rect;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    void Attach(std::unique_ptr<Component> component);

private:
    friend class Scene;
    void HierarchyActivityChanged(bool nowActive);
    std::unique_ptr<GameObject> DetachChild(GameObject* child);

    Scene* scene_;
    std::string name_;
    bool active_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

// A reference that knows when its object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : p_(p) {  // NOLINT: implicit on purpose, like a pointer
        if (p_) alive_ = ObjectOf(*p_).AliveToken();
    }
    T* get() const { return alive_.expired() ? nullptr : p_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    static const GameObject& ObjectOf(const GameObject& o) { return o; }
    static const GameObject& ObjectOf(const Component& c) { return c.gameObject(); }
    T* p_ = nullptr;
    std::weak_ptr<const int> alive_;
};
