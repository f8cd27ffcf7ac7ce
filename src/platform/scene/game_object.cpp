/*
 * Implements the scene tree, where a parent owns its children and each child points back at it,
 * while objects without a parent are looked up in the scene's root list. Only the local position,
 * rotation and scale are stored; world values are worked out by walking up the parents on each
 * call. Changes of activity travel the other way, from the object that changed down to the
 * components below it.
 */
#include "platform/scene/game_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/scene.h"
#include "platform/base/trace.h"

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
}

// The right-hand side is applied first, so parent * local maps local points to the world. With a
// parent scaled by 2 at x 10 and a child at x 3, tx becomes 2 * 3 + 10 = 16.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty, tz + o.tz};
}

Affine Affine::Inverse() const {
    const float det = a * d - b * c;
    // Dividing by such a determinant would give infinities or huge numbers. This result sends
    // every x and y to the constant (-tx, -ty) instead, and only z is truly undone.
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, -tx, -ty, -tz};  // collapsed scale: no inverse
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is undone after the inverse scale and rotation: scale 2 at x 10 gives ia 0.5 and
    // tx -5, so 16 maps back to 8 - 5 = 3.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), -tz};
}

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Children first, then components, so no component outlives what it may point to below.
    children_.clear();
    components_.clear();
}

// Starts at this object and puts each ancestor in front, giving "Root/A/B". The root's name is
// included, whereas FindChild expects a path without its starting object. Siblings may share a
// name, so a path need not be unique.
std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* p = parent_; p; p = p->parent_) path = p->name_ + "/" + path;
    return path;
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    const bool parentActive = !parent_ || parent_->ActiveInHierarchy();
    // Set before the notices go out, so a handler that asks ActiveInHierarchy sees the new state.
    // Under a hidden parent the flag is stored but no component is told, since nothing changed on
    // screen.
    active_ = active;
    if (Trace::Enabled()) Trace::Emit(TraceEvent(active ? "show" : "hide").Add("path", Path()));
    if (parentActive) HierarchyActivityChanged(active);
}

void GameObject::HierarchyActivityChanged(bool nowActive) {
    // Indexed, with the size read again on each pass, because a handler that adds components can
    // reallocate the vector and invalidate iterators.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (nowActive) {
            c.OnEnable();
        } else {
            // Stopped before OnDisable, so a sequence that OnDisable itself starts is not ended by
            // this call.
            scene_->Sequences().StopOwner(&c);
            c.OnDisable();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_) children_[i]->HierarchyActivityChanged(nowActive);
}

// Takes the path one part at a time and follows the first child with a matching name, without
// going back: if two children are called "A" and only the second holds "B", "A/B" is not found. An
// empty path gives this object.
GameObject* GameObject::FindChild(std::string_view pathBelow) const {
    const GameObject* cur = this;
    while (!pathBelow.empty()) {
        const auto slash = pathBelow.find('/');
        const std::string_view part = pathBelow.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        pathBelow = slash == std::string_view::npos ? std::string_view{} : pathBelow.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
    const auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Ownership is moved out first, as erasing a filled slot would destroy the child. The caller
    // must then keep the pointer or the object dies with it.
    auto owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (const GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Activity and world values are read while the old parent is still linked, because detaching
    // clears parent_.
    const bool wasActive = ActiveInHierarchy();
    const Affine world = WorldMatrix();
    const float worldRot = WorldRotationZ();
    const Vec3 worldScale = LossyScale();

    std::unique_ptr<GameObject> self = parent_ ? parent_->DetachChild(this) : scene_->DetachRoot(this);
    if (!self) return;
    parent_ = parent;
    if (parent) parent->children_.push_back(std::move(self));
    else scene_->AdoptRoot(std::move(self));

    if (worldPositionStays) {
        const Affine parentWorld = parent ? parent->WorldMatrix() : Affine{};
        const Vec3 local = parentWorld.Inverse().Apply({world.tx, world.ty, world.tz});
        localPosition_ = local;
        const float parentRot = parent ? parent->WorldRotationZ() : 0.0f;
        // Angles along the chain simply add up, so a world angle of 90 under a parent at 30 leaves
        // 60 as the local one.
        localEuler_.z = worldRot - parentRot;
        const Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        // Under a parent scaled to zero no local scale can restore the world scale, so the world
        // value is stored undivided.
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    const bool nowActive = ActiveInHierarchy();
    // Comes last, so handlers see the new parent and transform. Moving between two visible parents
    // sends no notices.
    if (wasActive != nowActive) HierarchyActivityChanged(nowActive);
}

namespace {
using Siblings = std::vector<std::unique_ptr<GameObject>>;
Siblings::iterator FindIn(Siblings& list, const GameObject* o) {
    return std::find_if(list.begin(), list.end(), [o](const auto& c) { return c.get() == o; });
}
}  // namespace

std::size_t GameObject::SiblingIndex() const {
    Siblings& list = parent_ ? parent_->children_ : scene_->roots_;
    return static_cast<std::size_t>(FindIn(list, this) - list.begin());
}

void GameObject::SetSiblingIndex(std::size_t index) {
    Siblings& list = parent_ ? parent_->children_ : scene_->roots_;
    const auto it = FindIn(list, this);
    if (it == list.end()) return;
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    // The index counts places after the object has been taken out: moving A to 1 in [A, B, C]
    // gives [B, A, C].
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), std::move(self));
}

GameObject& GameObject::CreateChild(std::string name) {
    children_.push_back(std::make_unique<GameObject>(*scene_, std::move(name)));
    children_.back()->parent_ = this;
    return *children_.back();
}

// Only the z angle takes part. The first two numbers are the scaled x axis and the next two the
// scaled y axis; 90 degrees with x scale 2 turns the x axis into about (0, 2).
Affine GameObject::LocalMatrix() const {
    const float r = localEuler_.z * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * localScale_.x, sn * localScale_.x, -sn * localScale_.y, cs * localScale_.y,
            localPosition_.x, localPosition_.y, localPosition_.z};
}

Affine GameObject::WorldMatrix() const { return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix(); }

Vec3 GameObject::Position() const {
    const Affine m = WorldMatrix();
    return {m.tx, m.ty, m.tz};
}

void GameObject::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

// Multiplies the scales axis by axis and leaves rotation out of account.
Vec3 GameObject::LossyScale() const {
    Vec3 s = localScale_;
    for (const GameObject* p = parent_; p; p = p->parent_) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

// The sum is in degrees and is not wrapped, so 200 under 200 gives 400.
float GameObject::WorldRotationZ() const {
    float r = localEuler_.z;
    for (const GameObject* p = parent_; p; p = p->parent_) r += p->localEuler_.z;
    return r;
}

Vec3 GameObject::TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }

Vec3 GameObject::InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    components_.push_back(std::move(component));
    Component& c = *components_.back();
    // While the scene is loading neither call is made here. Otherwise activity is checked after
    // Awake, so a component that hides its object in Awake gets no OnEnable from here.
    if (!scene_->Loading()) {
        c.Awake();
        if (ActiveInHierarchy()) c.OnEnable();
    }
}
