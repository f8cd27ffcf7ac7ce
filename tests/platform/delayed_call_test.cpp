/*
 * Tests calls that a component schedules with Invoke, either as a callable or by operation name.
 * Scenes are stepped by hand at a fixed 1/60 s, so a delay turns into an exact frame number that
 * the scheduled callbacks record. The cases cover hidden and destroyed objects, time scale, firing
 * order and calls that throw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/engine_scene.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"

namespace {
constexpr float kDt = 1.0f / 60;

class CoreTimed : public Component {
public:
    void Ring() { ++rings; }
    template <class V>
    void Reflect(V& v) {
        // Gives Ring the name under which Invoke("Ring", ...) finds it.
        v.Operation("Ring", &CoreTimed::Ring);
    }
    int rings = 0;
};

// Calls Invoke(fn, 0) from its Update in one chosen frame.
class InvokesFromUpdate : public Component {
public:
    void Update() override {
        // Frame 2 is picked so that the call is made while a step is running; a zero delay must
        // then fire in frame 3, not later in frame 2.
        if (scene().Clock().frame == 2) Invoke([this] { firedAt = scene().Clock().frame; }, 0);
    }
    std::uint64_t firedAt = 0;
};

class DelayedCallTest : public ::testing::Test {
protected:
    // Runs once before this suite's first test. DelayedCallTimingTest is a suite of its own and
    // does not run it; it uses only the callable form of Invoke.
    static void SetUpTestSuite() { RegisterComponent<CoreTimed>("CoreTimed"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
    // Invokes a call that records the frame it fires in.
    void Arm(float seconds) {
        timed.Invoke(
            [this] {
                firedAt = scene.Clock().frame;
                ++fired;
            },
            seconds);
    }
    // Must stay declared before the references below, whose initialisers create their objects in
    // it.
    Scene scene;
    GameObject& parent = scene.CreateRoot("Parent");
    GameObject& obj = parent.CreateChild("Obj");
    CoreTimed& timed = obj.AddComponent<CoreTimed>();
    std::uint64_t firedAt = 0;
    int fired = 0;
};

TEST(DelayedCallTimingTest, FiresAfterItsDelayInGameTimeEvenWhileHidden) {
    enum class Hidden { No, Itself, Parent };
    const struct {
        const char* name;
        Hidden hidden;
        float timeScale;
        std::uint64_t frame;
    } cases[] = {
        {"shown", Hidden::No, 1, 30},
        {"hidden itself", Hidden::Itself, 1, 30},
        {"hidden through its parent", Hidden::Parent, 1, 30},
        {"at double speed", Hidden::No, 2, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        GameObject& parent = scene.CreateRoot("Parent");
        GameObject& obj = parent.CreateChild("Obj");
        CoreTimed& timed = obj.AddComponent<CoreTimed>();
        // Delays count scaled time: at scale 2 each step adds 1/30 s, so 0.5 s is reached in frame
        // 15 instead of 30.
        scene.Clock().timeScale = c.timeScale;
        std::uint64_t firedAt = 0;
        int fired = 0;
        timed.Invoke(
            [&] {
                firedAt = scene.Clock().frame;
                ++fired;
            },
            0.5f);
        // Hidden only after Invoke, so the call is already pending when its object goes inactive.
        if (c.hidden == Hidden::Itself) obj.SetActive(false);
        if (c.hidden == Hidden::Parent) parent.SetActive(false);
        // Runs well past the due frame, so a call that fired twice would show in the count.
        for (int i = 0; i < 60; ++i) scene.Step(kDt);
        EXPECT_EQ(firedAt, c.frame);
        EXPECT_EQ(fired, 1);
    }
}

TEST_F(DelayedCallTest, ZeroOrNegativeDelayFiresInTheNextFrame) {
    for (const float delay : {0.0f, -1.0f}) {
        SCOPED_TRACE(delay);
        fired = 0;
        // Frames add up over the loop, so the expected frame is taken relative to now.
        const std::uint64_t now = scene.Clock().frame;
        Arm(delay);
        EXPECT_EQ(fired, 0) << "never at once";
        Frames(3);
        EXPECT_EQ(fired, 1);
        EXPECT_EQ(firedAt, now + 1);
    }
    // Set during a frame, it waits for the next one.
    Scene fresh;
    auto& fromUpdate = fresh.CreateRoot("Obj").AddComponent<InvokesFromUpdate>();
    for (int i = 0; i < 4; ++i) fresh.Step(kDt);
    EXPECT_EQ(fromUpdate.firedAt, 3u);
}

TEST_F(DelayedCallTest, DroppedWhenTheObjectIsDestroyed) {
    for (const bool destroyParent : {false, true}) {
        SCOPED_TRACE(destroyParent ? "parent destroyed" : "own object destroyed");
        GameObject& doomedParent = scene.CreateRoot("DoomedParent");
        GameObject& doomed = doomedParent.CreateChild("Doomed");
        CoreTimed& doomedTimed = doomed.AddComponent<CoreTimed>();
        int doomedFired = 0;
        doomedTimed.Invoke([&doomedFired] { ++doomedFired; }, 0.5f);
        doomedTimed.Invoke("Ring", 0.5f);  // would touch the freed component
        Arm(0.5f);                          // a survivor's call still fires
        // The calls are due after 30 frames. Destroying at 10 leaves them pending, and the 60
        // frames that follow pass the due time.
        Frames(10);
        scene.Destroy(destroyParent ? doomedParent : doomed);
        Frames(60);
        EXPECT_EQ(doomedFired, 0);
        EXPECT_EQ(scene.Find("DoomedParent/Doomed"), nullptr);
        // The fixture's count is not reset between rounds: the survivor's call brings it to 1,
        // then to 2.
        EXPECT_EQ(fired, destroyParent ? 2 : 1);
        // Removes the parent left over from the first round, so the next round starts without an
        // older DoomedParent.
        if (!destroyParent) scene.Destroy(doomedParent);
        Frames(1);
    }
}

TEST_F(DelayedCallTest, InvokesAnOperationByName) {
    LogCapture log;
    timed.Invoke("Ring", 0.1f);
    timed.Invoke("NoSuchOperation", 0.1f);
    // 0.1 s is six frames of 1/60 s: nothing rings after five, and the sixth rings once.
    Frames(5);
    EXPECT_EQ(timed.rings, 0);
    Frames(1);
    EXPECT_EQ(timed.rings, 1);
    EXPECT_TRUE(log.HasError("NoSuchOperation"));
    Frames(10);
    EXPECT_EQ(timed.rings, 1);
}

TEST_F(DelayedCallTest, CallsDueInOneFrameFireInTheOrderOfTheirDueTimes) {
    std::vector<std::string> order;
    // Both delays are shorter than one step of about 0.0167 s, so all three calls fall due in
    // frame 1. The earlier due time goes first, and equal times keep the order in which they were
    // set.
    timed.Invoke([&] { order.push_back("later"); }, 0.016f);
    timed.Invoke([&] { order.push_back("sooner"); }, 0.01f);
    timed.Invoke([&] { order.push_back("sooner, set second"); }, 0.01f);
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"sooner", "sooner, set second", "later"}));
}

TEST_F(DelayedCallTest, AThrowingCallIsLoggedAndTheOthersStillFire) {
    LogCapture log;
    // Set before Arm with the same delay, so it fires first; the armed call then proves that the
    // exception did not stop the rest.
    timed.Invoke([] { throw std::runtime_error("boom"); }, 0);
    Arm(0);
    EXPECT_NO_THROW(Frames(1));
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(log.HasError("boom"));
}
}  // namespace
