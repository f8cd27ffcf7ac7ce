/*
 * These tests start coroutine sequences on components, step a Scene by hand and compare what the
 * coroutines recorded with exact expectations. StartSequence runs a coroutine up to its first
 * wait, and later steps of the scene resume it. The coroutines report through pointers to event
 * lists, tick counts and frame numbers owned by the test, so those must outlive the sequence. A
 * shared count of live coroutine frames shows whether a sequence that ended, was stopped or threw
 * has also freed its frames.
 */
#include "platform/flow/sequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/engine_scene.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace {
using Events = std::vector<std::string>;
// The expected frame numbers rest on this step: half a second is 30 steps, so another value would
// shift the tables below.
constexpr float kDt = 1.0f / 60;
// Marks a wait that has not ended; no frame counter here comes near it.
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

// Empty on purpose: starting and stopping sequences both come from Component.
class Host : public Component {};

// Counts live coroutine frames: a stopped sequence must free its frames, nested ones too.
struct Guard {
    // Counts only once the coroutine body reaches the declaration, so a sequence that is refused
    // before its first step adds nothing.
    explicit Guard(int* alive) : alive_(alive) { ++*alive_; }
    // Runs when the body ends, when an exception leaves it, and when a suspended coroutine is
    // destroyed, since its locals go with its frame.
    ~Guard() { --*alive_; }
    // A copy would count down twice after counting up once.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    int* alive_;
};

// The strings are taken by value because the second one is read after the wait, when a caller's
// temporary would be gone.
Sequence Co_Note(Events* ev, std::string before, std::string after) {
    ev->push_back(before);
    co_await Wait::NextFrame{};
    ev->push_back(after);
}

// Has no end of its own, so only stopping it brings the alive count back down. The first tick
// comes in the first step after the start, so n steps give n ticks.
Sequence Co_Ticks(int* ticks, int* alive) {
    Guard g(alive);
    for (;;) {
        co_await Wait::NextFrame{};
        ++*ticks;
    }
}

// The tree is Root > Mid > Obj with Sibling beside Mid, and the host sits on Obj. The members must
// keep this order, as each initialiser uses one declared above it.
class SequenceTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
    Scene scene;
    GameObject& root = scene.CreateRoot("Root");
    GameObject& mid = root.CreateChild("Mid");
    GameObject& obj = mid.CreateChild("Obj");
    GameObject& sibling = root.CreateChild("Sibling");
    Host& host = obj.AddComponent<Host>();
    Events ev;
    int alive = 0;
};

TEST_F(SequenceTest, RunsAtOnceUpToItsFirstWait) {
    const SequenceHandle h = host.StartSequence(Co_Note(&ev, "before", "after"));
    EXPECT_EQ(ev, (Events{"before"}));
    EXPECT_FALSE(h.Done());
    Frames(1);
    EXPECT_EQ(ev, (Events{"before", "after"}));
    EXPECT_TRUE(h.Done());
}

enum class WaitKind { Seconds, Realtime, NextFrame, Until };

// Writes the frame number only after the wait, so the result stays at the caller's marker while
// the sequence is suspended. The condition captures the scene pointer and frame by value.
Sequence Co_WaitOnce(Scene* scene, WaitKind kind, float seconds, std::uint64_t untilFrame, std::uint64_t* resumedAt) {
    switch (kind) {
        case WaitKind::Seconds: co_await Wait::Seconds{seconds}; break;
        case WaitKind::Realtime: co_await Wait::Realtime{seconds}; break;
        case WaitKind::NextFrame: co_await Wait::NextFrame{}; break;
        case WaitKind::Until:
            co_await Wait::Until{[scene, untilFrame] { return scene->Clock().frame >= untilFrame; }};
            break;
    }
    *resumedAt = scene->Clock().frame;
}

// Each case gets a new scene, so the frame number equals the number of steps taken. At double
// speed a step adds 2/60 s of game time and half a second takes 15 steps; at half speed it takes
// 60. Realtime waits ignore the scale and take 30 either way.
TEST(SequenceWaitTest, EachWaitEndsInItsFrame) {
    const struct {
        const char* name;
        WaitKind kind;
        float seconds;
        float timeScale;
        std::uint64_t untilFrame;
        std::uint64_t frame;  // kNever: not within two seconds
    } cases[] = {
        {"zero seconds", WaitKind::Seconds, 0, 1, 0, 1},
        {"negative seconds", WaitKind::Seconds, -2, 1, 0, 1},
        {"half a second", WaitKind::Seconds, 0.5f, 1, 0, 30},
        {"half a second at half speed", WaitKind::Seconds, 0.5f, 0.5f, 0, 60},
        {"half a second at double speed", WaitKind::Seconds, 0.5f, 2, 0, 15},
        {"game time standing still", WaitKind::Seconds, 0.1f, 0, 0, kNever},
        {"real half second at half speed", WaitKind::Realtime, 0.5f, 0.5f, 0, 30},
        {"real half second with game time still", WaitKind::Realtime, 0.5f, 0, 0, 30},
        {"real zero seconds", WaitKind::Realtime, 0, 1, 0, 1},
        {"next frame", WaitKind::NextFrame, 0, 1, 0, 1},
        {"until frame 5", WaitKind::Until, 0, 1, 5, 5},
        {"until a condition already true", WaitKind::Until, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Host& host = scene.CreateRoot("Obj").AddComponent<Host>();
        scene.Clock().timeScale = c.timeScale;
        std::uint64_t resumedAt = kNever;
        host.StartSequence(Co_WaitOnce(&scene, c.kind, c.seconds, c.untilFrame, &resumedAt));
        EXPECT_EQ(resumedAt, kNever) << "a wait never ends in the frame it began";
        // 120 steps are two seconds. The loop ends as soon as the wait does; with game time
        // standing still it runs out and leaves the marker in place.
        for (int i = 0; i < 120 && resumedAt == kNever; ++i) scene.Step(kDt);
        EXPECT_EQ(resumedAt, c.frame);
    }
}

// Starts a sequence from its Update in frame 2.
class StartsInUpdate : public Component {
public:
    // Takes a factory, not a finished Sequence, so that the coroutine is created during the Update
    // that starts it.
    explicit StartsInUpdate(std::function<Sequence()> make) : make_(std::move(make)) {}
    void Update() override {
        if (scene().Clock().frame == 2) StartSequence(make_());
    }

private:
    std::function<Sequence()> make_;
};

TEST(SequenceWaitTest, AWaitBegunDuringAFrameEndsInALaterFrame) {
    for (const WaitKind kind : {WaitKind::Seconds, WaitKind::NextFrame, WaitKind::Until}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Scene scene;
        std::uint64_t resumedAt = kNever;
        scene.CreateRoot("Obj").AddComponent<StartsInUpdate>(
            [&] { return Co_WaitOnce(&scene, kind, 0, 0, &resumedAt); });
        for (int i = 0; i < 4; ++i) scene.Step(kDt);
        // The zero-second wait and the condition are already satisfied in frame 2, where they
        // begin. Resuming them there would give 2; the rule is that they wait for a later frame.
        EXPECT_EQ(resumedAt, 3u);
    }
}

// The reference is tested after the wait, so the text tells whether the object exists at the
// moment of resuming. A null reference reads as gone.
Sequence Co_AtEndOfFrame(Scene* scene, Events* ev, Ref<GameObject> doomed) {
    co_await Wait::EndOfFrame{};
    ev->push_back("end of frame " + std::to_string(scene->Clock().frame) + (doomed ? ", doomed still there" : ", doomed gone"));
}

// Calls the stages of one frame separately, so that marks can be put in the event list between
// them.
TEST_F(SequenceTest, EndOfFrameComesAfterTheTimersAndBeforeDestruction) {
    GameObject& doomed = scene.CreateRoot("Doomed");
    host.StartSequence(Co_AtEndOfFrame(&scene, &ev, &doomed));
    scene.BeginFrame(kDt, kDt);
    scene.RunUpdate();
    // Destruction is only requested here: the object must still be there at the end-of-frame
    // stage, and is gone once EndFrame has run.
    scene.Destroy(doomed);
    scene.RunTimers();
    ev.push_back("timers done");
    scene.RunEndOfFrame();
    ev.push_back("end of frame done");
    scene.EndFrame();
    EXPECT_EQ(ev, (Events{"timers done", "end of frame 1, doomed still there", "end of frame done"}));
    EXPECT_EQ(scene.Find("Doomed"), nullptr);
}

// Starts an end-of-frame wait from its Update in one chosen frame, as a screen capture does.
class Capturer : public Component {
public:
    void Update() override {
        // Unlike the other waits, this one may end in the frame it began, because the end of the
        // frame still lies ahead of Update. The null reference makes the text end in "doomed
        // gone".
        if (scene().Clock().frame == 3) StartSequence(Co_AtEndOfFrame(&scene(), events, nullptr));
    }
    Events* events = nullptr;
};

TEST_F(SequenceTest, EndOfFrameWaitStartedInUpdateEndsThatSameFrame) {
    obj.AddComponent<Capturer>().events = &ev;
    Frames(4);
    EXPECT_EQ(ev, (Events{"end of frame 3, doomed gone"}));
}

Sequence Co_Sleep(float seconds, Events* ev, std::string name) {
    co_await Wait::Seconds{seconds};
    ev->push_back(name + " done");
}

// Waits on the handle of a sequence started separately. Awaiting a Sequence directly, as Co_Middle
// does, runs it as a nested part of the caller instead.
Sequence Co_Follow(SequenceHandle other, Events* ev, Scene* scene) {
    co_await WaitFor{other};
    ev->push_back("follower at " + std::to_string(scene->Clock().frame));
}

TEST_F(SequenceTest, WaitsForAnotherStartedSequenceToEnd) {
    const SequenceHandle sleeper = host.StartSequence(Co_Sleep(0.5f, &ev, "sleeper"));
    const SequenceHandle follower = host.StartSequence(Co_Follow(sleeper, &ev, &scene));
    // Half a second is 30 steps, so after 29 the sleeper is one short and neither sequence has
    // recorded anything.
    Frames(29);
    EXPECT_TRUE(ev.empty());
    Frames(2);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0], "sleeper done");
    // Both frames are accepted: the follower may notice the end in the sleeper's last frame or in
    // the one after.
    EXPECT_TRUE(ev[1] == "follower at 30" || ev[1] == "follower at 31") << ev[1];
    EXPECT_TRUE(follower.Done());

    // Nothing to wait for (over, or never started): it goes on at once.
    ev.clear();
    host.StartSequence(Co_Follow(sleeper, &ev, &scene));
    host.StartSequence(Co_Follow(SequenceHandle{}, &ev, &scene));
    // The clock stands at 29 + 2 = 31 and no step follows, so both entries were written inside
    // StartSequence.
    EXPECT_EQ(ev, (Events{"follower at 31", "follower at 31"}));
}

Sequence Co_Child(Events* ev, int frames, int* alive) {
    Guard g(alive);
    ev->push_back("child starts");
    for (int i = 0; i < frames; ++i) co_await Wait::NextFrame{};
    ev->push_back("child ends");
}

Sequence Co_Middle(Events* ev, int* alive) {
    Guard g(alive);
    co_await Co_Child(ev, 3, alive);
    ev->push_back("middle goes on");
}

Sequence Co_Parent(Events* ev, int* alive) {
    Guard g(alive);
    ev->push_back("parent starts");
    co_await Co_Middle(ev, alive);
    ev->push_back("parent goes on");
    co_await Co_Child(ev, 0, alive);  // no waits: runs through inline
    ev->push_back("parent ends");
}

// Three coroutines are nested after the start, hence alive is 3. Steps 1 and 2 only advance the
// child's loop; step 3 ends it, and the middle, the parent and the second child all run on within
// that same step.
TEST_F(SequenceTest, AwaitingAChildRunsItAsANestedStep) {
    const SequenceHandle h = host.StartSequence(Co_Parent(&ev, &alive));
    EXPECT_EQ(ev, (Events{"parent starts", "child starts"}));
    EXPECT_EQ(alive, 3);
    Frames(2);
    EXPECT_EQ(ev.size(), 2u);
    Frames(1);
    EXPECT_EQ(ev, (Events{"parent starts", "child starts", "child ends", "middle goes on", "parent goes on", "child starts",
                          "child ends", "parent ends"}));
    EXPECT_TRUE(h.Done());
    EXPECT_EQ(alive, 0);
}

// Ends its own sequence while its body is running. The frame must survive until the next
// suspension, because the rest of the step still uses the parameters and the guard.
Sequence Co_StopAtRoot(Host* host, Events* ev, int* alive, bool hide) {
    Guard g(alive);
    ev->push_back("a");
    if (hide) host->gameObject().SetActive(false);
    else host->StopAllSequences();
    ev->push_back("rest of the step");
    co_await Wait::NextFrame{};
    ev->push_back("resumed");
}

// The ways a child can give up control after the stop; at each of them the stop has to take
// effect.
enum class AfterStop { Wait, Return, AwaitAnother };

Sequence Co_StoppingChild(Host* host, Events* ev, int* alive, AfterStop after) {
    Guard g(alive);
    ev->push_back("child");
    host->StopAllSequences();
    ev->push_back("rest of the step");
    if (after == AfterStop::Wait) co_await Wait::NextFrame{};
    // After the stop not even the first step of this new child may run: the expected events
    // contain no "another child started".
    if (after == AfterStop::AwaitAnother) co_await Co_Note(ev, "another child started", "another child resumed");
    if (after != AfterStop::Return) ev->push_back("child resumed");
}

// Stays suspended in the await while the child stops everything. Even a child that returns
// normally must not bring it back.
Sequence Co_OuterOfStopping(Host* host, Events* ev, int* alive, AfterStop after) {
    Guard g(alive);
    ev->push_back("outer");
    co_await Co_StoppingChild(host, ev, alive, after);
    ev->push_back("outer resumed");
    co_await Wait::NextFrame{};
    ev->push_back("outer resumed later");
}

TEST_F(SequenceTest, StoppedFromItsOwnStepFinishesTheStepAndNeverResumes) {
    const struct {
        const char* name;
        std::function<Sequence(Host*, Events*, int*)> make;
        Events expected;
    } cases[] = {
        {"stop at the root", [](Host* h, Events* e, int* a) { return Co_StopAtRoot(h, e, a, false); }, {"a", "rest of the step"}},
        {"hide its own object", [](Host* h, Events* e, int* a) { return Co_StopAtRoot(h, e, a, true); }, {"a", "rest of the step"}},
        {"stop in a child that then waits",
         [](Host* h, Events* e, int* a) { return Co_OuterOfStopping(h, e, a, AfterStop::Wait); },
         {"outer", "child", "rest of the step"}},
        {"stop in a child that then returns",
         [](Host* h, Events* e, int* a) { return Co_OuterOfStopping(h, e, a, AfterStop::Return); },
         {"outer", "child", "rest of the step"}},
        {"stop in a child that then awaits another",
         [](Host* h, Events* e, int* a) { return Co_OuterOfStopping(h, e, a, AfterStop::AwaitAnother); },
         {"outer", "child", "rest of the step"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ev.clear();
        // The stop happens inside this call, since the first step runs before StartSequence
        // returns.
        const SequenceHandle h = host.StartSequence(c.make(&host, &ev, &alive));
        Frames(3);
        // Shows the object again for the case that hid it; a sequence that was merely paused would
        // then resume and add events.
        obj.SetActive(true);
        Frames(3);
        EXPECT_EQ(ev, c.expected);
        EXPECT_TRUE(h.Done());
        EXPECT_EQ(alive, 0) << "the stopped sequence's frames are freed";
    }
}

TEST_F(SequenceTest, HidingTheOwnerOrAnAncestorEndsItsSequences) {
    const struct {
        const char* name;
        GameObject* hidden;
        bool ends;
    } cases[] = {
        {"its own object", &obj, true},
        {"its parent", &mid, true},
        {"its grandparent", &root, true},
        {"a sibling of an ancestor", &sibling, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        const SequenceHandle h = host.StartSequence(Co_Ticks(&ticks, &alive));
        Frames(2);
        c.hidden->SetActive(false);
        Frames(2);
        c.hidden->SetActive(true);
        Frames(2);
        // Two ticks before hiding, two while hidden and two after showing make 6 for an unaffected
        // sequence. An ended one keeps its 2, so showing the object again does not revive it.
        EXPECT_EQ(ticks, c.ends ? 2 : 6);
        EXPECT_EQ(h.Done(), c.ends);
        // The sibling case leaves its sequence running, with a pointer to this iteration's tick
        // count, so it is stopped before that goes out of scope.
        host.StopAllSequences();
        EXPECT_EQ(alive, 0);
    }
}

TEST(SequenceDestroyTest, DestroyingTheOwnerOrAnAncestorEndsItsSequences) {
    for (const bool destroyParent : {false, true}) {
        SCOPED_TRACE(destroyParent ? "parent destroyed" : "own object destroyed");
        Scene scene;
        GameObject& parent = scene.CreateRoot("Parent");
        GameObject& obj = parent.CreateChild("Obj");
        Host& host = obj.AddComponent<Host>();
        int ticks = 0, alive = 0;
        const SequenceHandle h = host.StartSequence(Co_Ticks(&ticks, &alive));
        scene.Step(kDt);
        scene.Destroy(destroyParent ? parent : obj);
        scene.Step(kDt);  // destruction waits for the end of this frame
        // One tick from each step: the sequence still runs in the frame where its owner is waiting
        // to be destroyed.
        EXPECT_EQ(ticks, 2);
        scene.StepSeconds(0.1f);
        EXPECT_EQ(ticks, 2);
        EXPECT_TRUE(h.Done());
        EXPECT_EQ(alive, 0);
    }
}

Sequence Co_StopOther(Component* other, Events* ev) {
    co_await Wait::NextFrame{};
    co_await Wait::NextFrame{};
    other->StopAllSequences();
    ev->push_back("stopped the other");
    co_await Wait::NextFrame{};
    ev->push_back("went on");
}

TEST_F(SequenceTest, StopAllSequencesOfAnotherComponentEndsOnlyThose) {
    GameObject& other = scene.CreateRoot("Other");
    Host& victim = other.AddComponent<Host>();
    Host& neighbour = other.AddComponent<Host>();  // same object, its own sequences
    int victimTicks = 0, neighbourTicks = 0;
    const SequenceHandle v = victim.StartSequence(Co_Ticks(&victimTicks, &alive));
    neighbour.StartSequence(Co_Ticks(&neighbourTicks, &alive));
    host.StartSequence(Co_StopOther(&victim, &ev));
    Frames(5);
    // The victim was started before the stopper, and has had its second tick when the stopper
    // wakes from its second wait in frame 2.
    EXPECT_EQ(victimTicks, 2);
    EXPECT_TRUE(v.Done());
    EXPECT_EQ(neighbourTicks, 5);
    EXPECT_EQ(ev, (Events{"stopped the other", "went on"}));
    neighbour.StopAllSequences();
    EXPECT_EQ(alive, 0);
}

// Without the wait the exception arises inside StartSequence, with it inside a scene step.
// Unwinding destroys the guard either way.
Sequence Co_Throw(bool afterAWait, int* alive) {
    Guard g(alive);
    if (afterAWait) co_await Wait::NextFrame{};
    throw std::runtime_error("boom");
}

// Does not catch, so the child's exception ends this sequence too and the line after the await
// must not run.
Sequence Co_ThrowingChild(Events* ev, int* alive) {
    Guard g(alive);
    co_await Co_Throw(true, alive);
    ev->push_back("outer went on");
}

Sequence Co_ThrowingCondition(Events* ev) {
    co_await Wait::Until{[]() -> bool { throw std::runtime_error("boom"); }};
    ev->push_back("condition passed");
}

TEST_F(SequenceTest, AnExceptionIsLoggedAndEndsOnlyItsSequence) {
    const struct {
        const char* name;
        std::function<Sequence(Events*, int*)> make;
    } cases[] = {
        {"thrown at once", [](Events*, int* a) { return Co_Throw(false, a); }},
        {"thrown after a wait", [](Events*, int* a) { return Co_Throw(true, a); }},
        {"thrown in a nested child", [](Events* e, int* a) { return Co_ThrowingChild(e, a); }},
        {"thrown by a condition", [](Events* e, int*) { return Co_ThrowingCondition(e); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ev.clear();
        int ticks = 0;
        // A bystander on the same host: it must tick in all three frames although its neighbour
        // throws.
        host.StartSequence(Co_Ticks(&ticks, &alive));
        // Declared outside the macro, which puts its statement in a block of its own; the handle
        // is needed afterwards.
        SequenceHandle h;
        EXPECT_NO_THROW(h = host.StartSequence(c.make(&ev, &alive)));
        EXPECT_NO_THROW(Frames(3));
        EXPECT_TRUE(h.Done());
        EXPECT_TRUE(ev.empty());
        EXPECT_TRUE(log.HasError("boom"));
        EXPECT_EQ(ticks, 3) << "the frame and the other sequences go on";
        host.StopAllSequences();
        EXPECT_EQ(alive, 0);
    }
}

// The object is hidden only around the start. Showing it before the two frames proves that the
// sequence was refused, not postponed: even "ran", written before the first wait, is absent. The
// log names the host's own path, also when it was an ancestor that was hidden.
TEST_F(SequenceTest, StartingOnAHiddenObjectLogsAndDoesNothing) {
    Host loose;  // belongs to no object
    const struct {
        const char* name;
        GameObject* hidden;
        Host* host;
        const char* logged;
    } cases[] = {
        {"hidden itself", &obj, &host, "Root/Mid/Obj"},
        {"hidden through an ancestor", &root, &host, "Root/Mid/Obj"},
        {"on no object", nullptr, &loose, "hidden object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ev.clear();
        if (c.hidden) c.hidden->SetActive(false);
        const SequenceHandle h = c.host->StartSequence(Co_Note(&ev, "ran", "resumed"));
        if (c.hidden) c.hidden->SetActive(true);
        Frames(2);
        EXPECT_TRUE(ev.empty());
        EXPECT_TRUE(h.Done());
        EXPECT_TRUE(log.HasError(c.logged));
    }
}
}  // namespace

namespace {
// A condition that owns what it tests, in the named form the compiler handles correctly.
Sequence Co_UntilOwned(std::shared_ptr<int> flag, int* done) {
    // The condition is a local of the coroutine, so its copy of the shared pointer lives in the
    // coroutine frame until that is freed.
    Wait::Until set{[flag] { return *flag == 1; }};
    co_await set;
    ++*done;
}
}  // namespace

TEST_F(SequenceTest, ANamedConditionKeepsWhatItCapturesAliveAndReleasesIt) {
    auto flag = std::make_shared<int>(0);
    int done = 0;
    host.StartSequence(Co_UntilOwned(flag, &done));
    scene.Step(kDt);
    EXPECT_EQ(done, 0);
    // Only a lower bound is checked, because the coroutine's parameter holds a reference as well
    // as the capture.
    EXPECT_GT(flag.use_count(), 1) << "the waiting sequence holds the captured value";
    *flag = 1;
    scene.Step(kDt);
    EXPECT_EQ(done, 1);
    // The one owner left is the test's own pointer; parameter and capture went with the coroutine
    // frame.
    EXPECT_EQ(flag.use_count(), 1) << "the finished sequence released its capture once";
}
