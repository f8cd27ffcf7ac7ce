/*
 * Owns the trees of game objects and carries them through the phases of a frame. BeginFrame moves
 * clock_, and the later phases read it: RunUpdate runs components, RunTimers resumes sequences,
 * fires delayed calls and advances the systems, and EndFrame frees what Destroy queued.
 * Instantiate copies a tree with CloneTree, whose RemapTable then redirects references inside the
 * copy before anything in it wakes. DestroyNow clears what the sequences, delayed calls and
 * systems hold on a subtree before its memory goes.
 */
#include "platform/scene/scene.h"

#include <algorithm>
#include <exception>

#include "platform/scene/component_registry.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"

namespace {
Scene*& ActiveScene() {
    static Scene* active = nullptr;
    return active;
}
}  // namespace

// Only the first scene takes the active slot by itself; a later one needs MakeActive while the
// slot is filled.
Scene::Scene() : sequences_(clock_) {
    if (!ActiveScene()) ActiveScene() = this;
}

// Objects go first, while the other members and Active() still stand for their destructors. By
// member order alone, delayed_ would be gone before them.
Scene::~Scene() {
    roots_.clear();
    templates_.reset();
    if (ActiveScene() == this) ActiveScene() = nullptr;
}

Scene* Scene::Active() { return ActiveScene(); }
void Scene::MakeActive() { ActiveScene() = this; }

GameObject& Scene::CreateRoot(std::string name) {
    roots_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    return *roots_.back();
}

// Ownership moves out before the erase, which would otherwise free the object. Null means it was
// no root. DestroyNow ignores the result, and that frees the tree.
std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* root) {
    const auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> root) { roots_.push_back(std::move(root)); }

GameObject* Scene::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    // "Hud/Score/Text" splits into "Hud" and "Score/Text". Several roots may share the first name;
    // each is tried until one holds the rest.
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (templates_ && first == templates_->Name()) return templates_->FindChild(rest);
    for (const auto& r : roots_)
        if (r->Name() == first)
            if (GameObject* o = r->FindChild(rest)) return o;
    return nullptr;
}

// Indexes with a fresh size() let fn add children or roots during the walk, where growth would
// invalidate iterators. Additions at the end are visited too. fn must not free the object it is
// given, as its children are read afterwards.
void Scene::Visit(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        fn(o);
        for (std::size_t i = 0; i < o.Children().size(); ++i) walk(*o.Children()[i]);
    };
    for (std::size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

GameObject* Scene::FindByName(std::string_view name) const {
    GameObject* found = nullptr;
    Visit([&](GameObject& o) {
        // Visit can't stop early, so the guard keeps a later match from replacing the first.
        if (!found && o.Name() == name) found = &o;
    });
    return found;
}

// Made on first use and kept outside roots_, so Visit and RunUpdate pass it by while Find can
// still reach it.
GameObject& Scene::Templates() {
    if (!templates_) {
        templates_ = std::make_unique<GameObject>(*this, "Templates");
        templates_->active_ = false;
    }
    return *templates_;
}

// Records each original object and copied component with its copy in table. The result has no
// owner in the scene yet and nothing in it has been woken.
std::unique_ptr<GameObject> Scene::CloneTree(const GameObject& original, RemapTable& table) {
    auto copy = std::make_unique<GameObject>(*this, original.Name());
    table[&original] = copy.get();
    copy->active_ = original.active_;
    copy->localPosition_ = original.localPosition_;
    copy->localEuler_ = original.localEuler_;
    copy->localScale_ = original.localScale_;
    copy->rect = original.rect;
    for (const auto& c : original.Components()) {
        const ComponentType* type = ComponentRegistry::Instance().Find(*c);
        if (!type) {
            Log::Error("cannot copy an unregistered component on " + original.Path());
            continue;
        }
        auto cc = type->clone(*c);
        cc->gameObject_ = copy.get();
        table[c.get()] = cc.get();
        copy->components_.push_back(std::move(cc));
    }
    for (const auto& ch : original.Children()) {
        auto cch = CloneTree(*ch, table);
        cch->parent_ = copy.get();
        copy->children_.push_back(std::move(cch));
    }
    return copy;
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent, bool worldPositionStays) {
    RemapTable table;
    auto copy = CloneTree(original, table);
    // The move into the parent's list or roots_ empties copy, but the object stays at the same
    // address, so this reference remains good.
    GameObject& ref = *copy;
    // The copy starts where the original stands in the world, or at the original's local
    // placement under the new parent.
    const Affine world = original.WorldMatrix();
    const float worldRot = original.WorldRotationZ();
    const Vec3 worldScale = original.LossyScale();
    copy->parent_ = parent;
    if (parent) parent->children_.push_back(std::move(copy));
    else roots_.push_back(std::move(copy));
    if (worldPositionStays) {
        ref.SetPosition({world.tx, world.ty, world.tz});
        const float parentRot = parent ? parent->WorldRotationZ() : 0.0f;
        // Only z is corrected: world 90 under a parent at 30 gives local 60. x and y keep the
        // copied local values.
        ref.localEuler_.z = worldRot - parentRot;
        const Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        // World scale 6 under a parent scale of 2 gives 3; under 0 it stays 6 instead of dividing
        // by zero.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        ref.localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    // Point references inside the copy at the copies, then wake everything up.
    std::vector<Component*> created;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        for (const auto& c : o.Components()) created.push_back(c.get());
        for (const auto& ch : o.Children()) collect(*ch);
    };
    collect(ref);
    for (Component* c : created)
        if (const ComponentType* type = ComponentRegistry::Instance().Find(*c)) type->remap(*c, table);
    if (Trace::Enabled()) Trace::Emit(TraceEvent("spawn").Add("path", ref.Path()));
    // Separate loops let every copied component finish Awake before the first OnEnable, and
    // IsActive then reflects what Awake changed. Awake also runs on hidden objects.
    for (Component* c : created) c->Awake();
    for (Component* c : created)
        if (c->IsActive()) c->OnEnable();
    return ref;
}

// destroyed_ is not set yet, so the object keeps running until EndFrame, and two calls in one
// frame queue it twice.
void Scene::Destroy(GameObject& obj) {
    if (obj.destroyed_) return;
    toDestroy_.emplace_back(&obj);
}

void Scene::DestroyNow(GameObject& obj) {
    if (obj.destroyed_) return;
    if (Trace::Enabled()) Trace::Emit(TraceEvent("destroy").Add("path", obj.Path()));
    // The disable notice goes out while the subtree is still whole and not yet marked destroyed.
    if (obj.ActiveInHierarchy()) obj.HierarchyActivityChanged(false);
    std::function<void(GameObject&)> forget = [&](GameObject& o) {
        o.destroyed_ = true;
        for (const auto& s : systems_) s->Forget(o);
        for (const auto& c : o.Components()) {
            sequences_.StopOwner(c.get());
            DropDelayedCalls(*c);
        }
        for (const auto& ch : o.Children()) forget(*ch);
    };
    forget(obj);
    // Dropping the owning pointer frees the subtree.
    if (obj.parent_) obj.parent_->DetachChild(&obj);
    else DetachRoot(&obj);
}

void Scene::AddDelayedCall(const Component& owner, std::function<void()> fn, float seconds) {
    // The due time is in game time, so timeScale stretches the wait. The frame number keeps a call
    // with zero seconds from firing in the frame that set it.
    delayed_.push_back({&owner, std::move(fn), clock_.gameTime + seconds, clock_.frame});
}

void Scene::DropDelayedCalls(const Component& owner) {
    std::erase_if(delayed_, [&](const DelayedCall& d) { return d.owner == &owner; });
}

void Scene::BeginFrame(float dt, float realDt) {
    clock_.frame += 1;
    // A dt of 0.02 at timeScale 0.5 moves gameTime by 0.01, while realTime follows realDt
    // unscaled.
    clock_.deltaTime = dt * clock_.timeScale;
    clock_.realDeltaTime = realDt;
    clock_.gameTime += clock_.deltaTime;
    clock_.realTime += realDt;
}

void Scene::RunUpdate() {
    // A snapshot, since Start and Update may add or remove objects. Components added meanwhile
    // wait for the next frame; the checks below skip those gone or switched off.
    std::vector<Ref<Component>> active;
    Visit([&](GameObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (const auto& c : o.Components()) active.emplace_back(c.get());
    });
    for (const auto& ref : active) {
        Component* c = ref.get();
        if (!c || !c->IsActive() || c->gameObject().destroyed_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            // Start may have switched its own component off.
            if (!c->IsActive()) continue;
        }
        c->Update();
    }
}

void Scene::RunTimers() {
    sequences_.ResumeDue();
    // Due calls leave delayed_ before any runs, because a call may add or drop entries there.
    std::vector<DelayedCall> due;
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        // gameTime is a running sum and can land a hair below the due time; the tolerance saves
        // the call from waiting another frame.
        if (it->frameSet < clock_.frame && clock_.gameTime + 1e-7 >= it->due) {
            due.push_back(std::move(*it));
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    // Calls that fall due in the same frame fire in the order of their due times.
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& p, const DelayedCall& q) { return p.due < q.due; });
    for (auto& call : due) {
        // A throwing call is reported and the frame goes on, as with sequences.
        try {
            call.fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("delayed call ended by an exception: ") + e.what());
        } catch (...) {
            Log::Error("delayed call ended by an exception");
        }
    }
    for (const auto& s : systems_) s->Advance();
}

void Scene::RunEndOfFrame() { sequences_.ResumeEndOfFrame(); }

void Scene::EndFrame() {
    // OnDisable of a destroyed object may mark more objects; those go in this frame too. The
    // pass limit stops a component that keeps marking new objects from hanging the frame.
    for (int pass = 0; pass < 16 && !toDestroy_.empty(); ++pass) {
        // Marks made during this pass land in the emptied list, not the one being walked. What is
        // left after the last pass waits for the next EndFrame.
        auto pending = std::move(toDestroy_);
        toDestroy_.clear();
        for (const auto& ref : pending)
            if (GameObject* o = ref.get()) DestroyNow(*o);
    }
}

void Scene::Step(float dt) {
    BeginFrame(dt, dt);
    RunUpdate();
    RunTimers();
    RunEndOfFrame();
    EndFrame();
}

void Scene::StepSeconds(float seconds, float dt) {
    // Rounds to the nearest whole frame: 0.02 s at 1/60 gives 1.7, so one frame, and 0.005 s gives
    // none. dt must not be zero.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) Step(dt);
}
