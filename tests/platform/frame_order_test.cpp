/*
 * Pins the order in which a scene runs its work within a frame and when components hear about it.
 * Small components append a line to a shared event list from their hooks, the test advances the
 * scene with Step, and the list is compared as a whole, so both order and repetition count. The
 * cases cover update against sequences, delayed calls and tweens, the first Start, show and hide
 * notices through a hierarchy, and destruction at the end of a frame. The destruction test also
 * runs one frame phase by phase to look at the state between phases.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/base/trace.h"
#include "platform/tween/tween.h"

namespace {
using Events = std::vector<std::string>;
constexpr float kDt = 1.0f / 60;

std::string Fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Notes every hook as "<name> <hook>".
class Recorder : public Component {
public:
    // The list belongs to the test; several recorders write to the same one, which keeps their
    // notices in true order.
    Recorder(Events* ev, std::string name) : ev_(ev), name_(std::move(name)) {}
    void Awake() override { Note("awake"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }

private:
    void Note(const char* hook) { ev_->push_back(name_ + " " + hook); }
    Events* ev_;
    std::string name_;
};

// Keeps the order and strips the name. rfind with position 0 is a prefix test, and the added space
// stops "A" from matching a longer name that begins with A.
Events Of(const Events& all, const std::string& name) {
    Events out;
    for (const auto& e : all)
        if (e.rfind(name + " ", 0) == 0) out.push_back(e.substr(name.size() + 1));
    return out;
}

// Logs the position as Update sees it, which reveals whether the tween has already moved the
// object in this frame.
class XReporter : public Component {
public:
    explicit XReporter(Events* ev) : ev_(ev) {}
    void Update() override { ev_->push_back("update x=" + Fmt(gameObject().Position().x)); }

private:
    Events* ev_;
};

// Started before a Step, it resumes inside that same Step, after Update. It holds a plain pointer,
// so the object has to live until then.
Sequence Co_ReportX(Events* ev, GameObject* obj) {
    co_await Wait::NextFrame{};
    ev->push_back("sequence x=" + Fmt(obj->Position().x));
}

// The tween covers 1 unit in two frames. All three readers still see 0.00 in the first frame
// although x is 0.5 after it, so tweens move last. In the second frame the update line is the
// final entry, so the sequence and the delayed call did not run again.
TEST(FrameOrderTest, UpdateComesBeforeSequencesThenDelayedCallsThenTweens) {
    Scene scene;
    Events ev;
    GameObject& obj = scene.CreateRoot("Obj");
    auto& reporter = obj.AddComponent<XReporter>(&ev);
    reporter.StartSequence(Co_ReportX(&ev, &obj));
    // A delay of 0 does not call at once: the line appears only within the Step, after the
    // sequence's.
    reporter.Invoke([&] { ev.push_back("delayed x=" + Fmt(obj.Position().x)); }, 0);
    Tween::MoveTo(obj, {1, 0, 0}, 2 * kDt);
    scene.Step(kDt);
    EXPECT_EQ(ev, (Events{"update x=0.00", "sequence x=0.00", "delayed x=0.00"}));
    EXPECT_NEAR(obj.Position().x, 0.5f, 1e-4f);
    scene.Step(kDt);
    EXPECT_EQ(ev.back(), "update x=0.50");
}

// A component on a hidden object gets Awake but neither OnEnable nor Start until the object is
// first shown. Hiding and showing it again repeats OnEnable but not Start.
TEST(FrameOrderTest, StartRunsOnceBeforeTheFirstUpdateOfAShownComponent) {
    Scene scene;
    Events ev;
    GameObject& shown = scene.CreateRoot("Shown");
    GameObject& hidden = scene.CreateRoot("Hidden");
    hidden.SetActive(false);
    shown.AddComponent<Recorder>(&ev, "A");
    hidden.AddComponent<Recorder>(&ev, "B");
    for (int i = 0; i < 3; ++i) scene.Step(kDt);
    EXPECT_EQ(Of(ev, "A"), (Events{"awake", "enable", "start", "update", "update", "update"}));
    EXPECT_EQ(Of(ev, "B"), (Events{"awake"}));

    hidden.SetActive(true);
    for (int i = 0; i < 2; ++i) scene.Step(kDt);
    hidden.SetActive(false);
    scene.Step(kDt);
    hidden.SetActive(true);
    scene.Step(kDt);
    EXPECT_EQ(Of(ev, "B"), (Events{"awake", "enable", "start", "update", "update", "disable", "enable", "update"}));

    // Added during a frame: awake at once, start and update from the next frame on.
    ev.clear();
    // Adds its recorder in the middle of the update phase; the flag limits that to one, as Update
    // runs every frame.
    struct Adder : Component {
        explicit Adder(Events* e) : ev(e) {}
        void Update() override {
            if (!added) gameObject().AddComponent<Recorder>(ev, "C");
            added = true;
        }
        Events* ev;
        bool added = false;
    };
    shown.AddComponent<Adder>(&ev);
    scene.Step(kDt);
    EXPECT_EQ(Of(ev, "C"), (Events{"awake", "enable"}));
    scene.Step(kDt);
    EXPECT_EQ(Of(ev, "C"), (Events{"awake", "enable", "start", "update"}));
}

// A component is told only when its effective state changes, that is, its object and all ancestors
// being active, and not when a flag merely flips.
TEST(FrameOrderTest, ShowAndHideNoticesFollowTheHierarchy) {
    Scene scene;
    Events ev;
    GameObject& root = scene.CreateRoot("Root");
    GameObject& mid = root.CreateChild("Mid");
    GameObject& leaf = mid.CreateChild("Leaf");
    mid.AddComponent<Recorder>(&ev, "mid");
    leaf.AddComponent<Recorder>(&ev, "leaf");
    ev.clear();
    // The steps build on each other and cannot be reordered. The leaf is switched off while the
    // root is hidden, for example, so showing the root wakes only the middle object.
    const struct {
        const char* step;
        std::function<void()> act;
        Events notices;
    } steps[] = {
        {"hide the root", [&] { root.SetActive(false); }, {"mid disable", "leaf disable"}},
        {"hide the leaf under a hidden root", [&] { leaf.SetActive(false); }, {}},
        {"show the root", [&] { root.SetActive(true); }, {"mid enable"}},
        {"show the leaf", [&] { leaf.SetActive(true); }, {"leaf enable"}},
        {"show the leaf again", [&] { leaf.SetActive(true); }, {}},
        {"hide the middle", [&] { mid.SetActive(false); }, {"mid disable", "leaf disable"}},
        {"move the leaf under the shown root", [&] { leaf.SetParent(&root); }, {"leaf enable"}},
        {"move the leaf under the hidden middle", [&] { leaf.SetParent(&mid, false); }, {"leaf disable"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        ev.clear();
        s.act();
        EXPECT_EQ(ev, s.notices);
    }
}

// Marks an object for destruction from its Update in frame 2.
class Destroyer : public Component {
public:
    explicit Destroyer(GameObject* target) : target_(target) {}
    void Update() override {
        // The frame check also keeps later frames from using target_, which is gone by then.
        if (scene().Clock().frame == 2) scene().Destroy(*target_);
    }

private:
    GameObject* target_;
};

// Marks another object when it is disabled, as game code tidying up after itself does.
class DestroysOnDisable : public Component {
public:
    explicit DestroysOnDisable(GameObject* other) : other_(other) {}
    // The target's own destruction triggers this, so the other object is marked while the scene is
    // already destroying.
    void OnDisable() override { scene().Destroy(*other_); }

private:
    GameObject* other_;
};

TEST(FrameOrderTest, DestructionWaitsForTheEndOfTheFrame) {
    Scene scene;
    Events ev, traced;
    // The writer captures a local list by reference, so the previous writer has to be put back
    // before the test returns.
    const auto previous = Trace::SetWriter([&](const TraceEvent& e) {
        if (e.ev == "destroy") traced.push_back(std::get<std::string>(*e.Find("path")));
    });
    GameObject& killer = scene.CreateRoot("Killer");
    GameObject& target = scene.CreateRoot("Target");
    GameObject& companion = scene.CreateRoot("Companion");
    killer.AddComponent<Destroyer>(&target);
    target.AddComponent<Recorder>(&ev, "target");
    target.AddComponent<DestroysOnDisable>(&companion);
    const Ref<GameObject> ref(&target);
    ev.clear();

    scene.Step(kDt);
    // The second frame is run by hand, because Step would hide the moment between marking and
    // removal. Until EndFrame the target can still be found and the Ref still holds.
    scene.BeginFrame(kDt, kDt);
    scene.RunUpdate();
    EXPECT_EQ(Of(ev, "target"), (Events{"start", "update", "update"})) << "marked in this frame, it still updates";
    scene.RunTimers();
    scene.RunEndOfFrame();
    EXPECT_EQ(scene.Find("Target"), &target);
    EXPECT_TRUE(ref);
    scene.EndFrame();
    EXPECT_EQ(scene.Find("Target"), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene.Find("Companion"), nullptr) << "marked while the frame's destruction ran";
    EXPECT_EQ(Of(ev, "target"), (Events{"start", "update", "update", "disable"}));
    // The companion is marked by the target's OnDisable, yet goes in the same EndFrame, after the
    // target.
    EXPECT_EQ(traced, (Events{"Target", "Companion"}));
    scene.Step(kDt);
    EXPECT_EQ(Of(ev, "target").size(), 4u);
    Trace::SetWriter(previous);
}
}  // namespace
