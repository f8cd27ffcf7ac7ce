/*
 * Drives a SkeletonAnimation component through a Scene in quarter-second steps and checks which
 * animation plays, at what time, and what the posed parts look like. The fixture writes a sprite
 * atlas and the kBot JSON into an assets folder, loads them as shared skeleton data and hands that
 * to the component. Tests then choose animations with SetAnimation and AddAnimation, advance the
 * scene and read the state back. The component must have its skeleton before an animation is
 * chosen, since names are looked up in it at the call. Later tests cover traces, logged errors,
 * name checks and the messages for malformed skeleton files.
 */
#include "platform/anim/skeleton_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/anim/skeleton_data.h"
#include "platform/base/trace.h"
#include "support/render_fixture.h"

namespace {
using render_fixture::AssetsScope;
using render_fixture::WritePartsAtlas;

// "Bot": a body with an arm and a hat; "idle" bobs the body, "wave" turns the arm and fades the hat.
constexpr const char* kBot = R"({
  "bones": [
    {"name": "root", "parent": "", "sprite": ""},
    {"name": "body", "parent": "root", "sprite": "Parts/body", "x": 0, "y": 0, "order": 1},
    {"name": "arm", "parent": "body", "sprite": "Parts/arm", "x": 20, "y": 10, "order": 2},
    {"name": "hat", "parent": "body", "sprite": "Parts/hat", "x": 0, "y": 20, "rot": 0, "sx": 1, "sy": 1, "order": 0}
  ],
  "animations": {
    "idle": {"duration": 1, "bones": {"body": [{"t": 0, "y": 0}, {"t": 0.5, "y": 10}, {"t": 1, "y": 0}]}},
    "wave": {"duration": 2, "bones": {
      "arm": [{"t": 0, "rot": 0, "sprite": "Parts/arm"}, {"t": 1, "rot": 90, "sprite": "Parts/hat"}, {"t": 2, "rot": 0}],
      "hat": [{"t": 0, "alpha": 0}, {"t": 2, "alpha": 1}]}},
    "blink": {"duration": 0.5}
  }
})";

// Members are destroyed in reverse order, so the scene and its components go first, then the
// skeleton reference, then the assets and the log capture. obj and anim are borrowed pointers into
// the scene.
class SkeletonTest : public ::testing::Test {
protected:
    // The atlas has to be on disk before the skeleton is loaded, because loading fails when a bone
    // names a sprite the atlas lacks. A failed ASSERT here also keeps the test body from running
    // with a null anim.
    void SetUp() override {
        const auto& d = assets.dir;
        WritePartsAtlas(d);
        d.Write("skeletons/Bot.json", kBot);
        std::string error;
        bot = SkeletonDataRef::FromSceneName("Bot", error);
        ASSERT_TRUE(bot) << error;
        obj = &scene.CreateRoot("Bot");
        anim = &obj->AddComponent<SkeletonAnimation>();
        anim->skeleton = bot;
    }
    // 0.25 is exact in binary, so four steps add up to exactly 1 s and comparisons at a key or at
    // an animation's end do not depend on rounding.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene.Step(0.25f);
    }

    LogCapture log;
    AssetsScope assets;
    SkeletonDataRef bot;
    Scene scene;
    GameObject* obj = nullptr;
    SkeletonAnimation* anim = nullptr;
};

// The delay selects the start time on the current animation's clock: above zero it is that time
// itself, at zero the end, below zero the end plus the delay. With idle lasting 1 s, -0.3 means
// 0.7; the step that reaches 0.75 therefore starts wave at 0.05. A delay of 1.5 outlasts idle, so
// idle is still current at 1.25 and wave stands at 0.25 when the clock reads 1.75.
TEST_F(SkeletonTest, AQueuedAnimationStartsAfterItsDelayOrAtTheEnd) {
    struct Case {
        const char* why;
        bool currentLoops;
        float delay;
        int stepsBefore;  // steps of 0.25 s at which the first animation still plays
        int stepsAfter;   // ... and at which the queued one has started
        float timeAfter;  // the queued one's time then: the overshoot carries over
    } cases[] = {
        {"a positive delay counts from the current one's start", true, 0.6f, 2, 3, 0.15f},
        {"no delay: at the end of a single play", false, 0, 3, 5, 0.25f},
        {"a negative delay: that long before the end", false, -0.3f, 2, 3, 0.05f},
        {"a looping animation is replaced at its end", true, 0, 3, 5, 0.25f},
        {"a delay past the end holds the last frame until then", false, 1.5f, 5, 7, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Setting idle again replaces the wave left by the previous case and restarts the time at
        // zero, which keeps the cases independent although they share one component.
        anim->SetAnimation(0, "idle", c.currentLoops);
        anim->AddAnimation(0, "wave", false, c.delay);
        Steps(c.stepsBefore);
        EXPECT_EQ(anim->CurrentAnimation(), "idle");
        EXPECT_EQ(anim->QueuedCount(), 1u);
        // Both step counts are measured from the start of the case, so only the difference is
        // still to run.
        Steps(c.stepsAfter - c.stepsBefore);
        EXPECT_EQ(anim->CurrentAnimation(), "wave");
        EXPECT_FALSE(anim->CurrentLoops());
        EXPECT_NEAR(anim->CurrentTime(), c.timeAfter, 1e-5f);
        EXPECT_EQ(anim->QueuedCount(), 0u);
    }
}

TEST_F(SkeletonTest, QueuedEntriesChainAndSetAnimationClearsTheQueue) {
    anim->SetAnimation(0, "idle", false);    // 1 s
    anim->AddAnimation(0, "wave", false, 0);  // at 1.0, lasts 2 s
    anim->AddAnimation(0, "blink", true, 0.5f);  // 0.5 s after wave began: at 1.5
    Steps(5);
    EXPECT_EQ(anim->CurrentAnimation(), "wave");
    EXPECT_NEAR(anim->CurrentTime(), 0.25f, 1e-5f);
    Steps(2);
    EXPECT_EQ(anim->CurrentAnimation(), "blink");
    EXPECT_TRUE(anim->CurrentLoops());
    EXPECT_NEAR(anim->CurrentTime(), 0.25f, 1e-5f);

    // Puts an entry in the queue so that the next SetAnimation has something to drop.
    anim->AddAnimation(0, "idle", false, 0);
    anim->SetAnimation(0, "wave", true);
    EXPECT_EQ(anim->QueuedCount(), 0u);
    EXPECT_EQ(anim->CurrentTime(), 0.0f) << "a set animation starts at its beginning";
    // Five seconds is two and a half rounds of wave. Had the queued idle survived, it would have
    // taken over at the end of the first round, at 2 s.
    Steps(20);
    EXPECT_EQ(anim->CurrentAnimation(), "wave");
}

// With no current animation the delay runs from the call itself: nothing plays at 0.25 s, and at
// 0.75 s wave is 0.25 past its start at 0.5.
TEST_F(SkeletonTest, WithNothingPlayingAQueuedAnimationWaitsOnlyItsDelay) {
    anim->AddAnimation(0, "wave", false, 0.5f);
    Steps(1);
    EXPECT_EQ(anim->CurrentAnimation(), "");
    Steps(2);
    EXPECT_EQ(anim->CurrentAnimation(), "wave");
    EXPECT_NEAR(anim->CurrentTime(), 0.25f, 1e-5f);

    // No step is made after this AddAnimation, so the animation has to start inside the call and
    // not on the next update.
    SkeletonAnimation& other = scene.CreateRoot("Other").AddComponent<SkeletonAnimation>();
    other.skeleton = bot;
    other.AddAnimation(0, "blink", false, 0);
    EXPECT_EQ(other.CurrentAnimation(), "blink") << "no delay and nothing before it: at once";
}

// The two scales multiply. First 2 steps * 0.25 * 2 gives 1.0; with the clock at half speed each
// step adds 0.25 * 0.5 * 2 = 0.25, which brings the time to 1.5. A changed scale affects later
// steps and leaves the time already played alone.
TEST_F(SkeletonTest, TimeFollowsTheClockTimesTheTimeScale) {
    anim->timeScale = 2;
    anim->SetAnimation(0, "wave", false);
    Steps(2);
    EXPECT_NEAR(anim->CurrentTime(), 1.0f, 1e-6f);
    scene.Clock().timeScale = 0.5f;
    Steps(2);
    EXPECT_NEAR(anim->CurrentTime(), 1.5f, 1e-6f);
}

// A failed lookup must leave the current animation, its loop flag and the queue as they were, and
// must not emit a trace event. The valid calls come first so that there is state to disturb.
TEST_F(SkeletonTest, UnknownNamesAreLoggedAndChangeNothing) {
    std::vector<TraceEvent> events;
    const auto previous = Trace::SetWriter([&](const TraceEvent& e) { events.push_back(e); });
    anim->SetAnimation(0, "idle", true);
    anim->AddAnimation(0, "wave", false, 3);
    // Drops what the valid setup calls recorded, so whatever is found afterwards comes from the
    // failing calls.
    events.clear();
    log.errors.clear();

    anim->SetAnimation(0, "nope", false);
    anim->AddAnimation(0, "gone", true, 0);
    EXPECT_EQ(anim->Duration("missing"), 0.0f);
    // The writer captures the local events vector by reference, so it is replaced before that
    // vector goes out of scope.
    Trace::SetWriter(previous);

    EXPECT_EQ(log.errors, (std::vector<std::string>{"Animation not found: nope", "Animation not found: gone", "Animation not found: missing"}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(anim->CurrentAnimation(), "idle");
    EXPECT_TRUE(anim->CurrentLoops());
    EXPECT_EQ(anim->QueuedCount(), 1u);
    EXPECT_EQ(anim->Duration("wave"), 2.0f);
    // The skeleton data marks an unknown name with -1, while the component's Duration turns the
    // same case into a logged error and 0.
    EXPECT_EQ(bot.Duration("missing"), -1.0f);

    // A component without a skeleton takes the same path as an unknown name: it logs the error and
    // plays nothing.
    SkeletonAnimation& empty = scene.CreateRoot("NoSkeleton").AddComponent<SkeletonAnimation>();
    empty.SetAnimation(0, "idle", true);
    EXPECT_EQ(empty.CurrentAnimation(), "");
    EXPECT_TRUE(log.HasError("Animation not found: idle"));
}

// A child object is used so that the traced path shows the whole chain from the root, "Bot/Arm",
// and not just the object's own name.
TEST_F(SkeletonTest, EverySetAndQueueIsTraced) {
    std::vector<TraceEvent> events;
    const auto previous = Trace::SetWriter([&](const TraceEvent& e) { events.push_back(e); });
    GameObject& child = obj->CreateChild("Arm");
    SkeletonAnimation& sk = child.AddComponent<SkeletonAnimation>();
    sk.skeleton = bot;
    sk.SetAnimation(0, "idle", true);
    sk.AddAnimation(0, "wave", false, 0.5f);
    // Restored ahead of the ASSERTs, which return early on failure and would otherwise leave a
    // writer holding a reference to a dead vector.
    Trace::SetWriter(previous);

    ASSERT_EQ(events.size(), 2u);
    const struct {
        const char* name;
        bool loop, queued;
    } expected[] = {{"idle", true, false}, {"wave", false, true}};
    for (std::size_t i = 0; i < 2; ++i) {
        const TraceEvent& e = events[i];
        EXPECT_EQ(e.ev, "anim");
        // Find returns a pointer that is dereferenced below, so all four members must be present
        // before their values are read.
        ASSERT_TRUE(e.Find("path") && e.Find("name") && e.Find("loop") && e.Find("queued"));
        EXPECT_EQ(std::get<std::string>(*e.Find("path")), "Bot/Arm");
        EXPECT_EQ(std::get<std::string>(*e.Find("name")), expected[i].name);
        EXPECT_EQ(std::get<bool>(*e.Find("loop")), expected[i].loop);
        EXPECT_EQ(std::get<bool>(*e.Find("queued")), expected[i].queued);
    }
}

// The start animation is assigned after AddComponent and still plays, so it is picked up during
// stepping, not when the component is added.
TEST_F(SkeletonTest, TheStartAnimationPlaysUnlessTheGameChoseFirst) {
    anim->startAnimation = "idle";
    anim->startLoop = false;
    Steps(1);
    EXPECT_EQ(anim->CurrentAnimation(), "idle");
    EXPECT_FALSE(anim->CurrentLoops());

    SkeletonAnimation& chosen = scene.CreateRoot("Chosen").AddComponent<SkeletonAnimation>();
    chosen.skeleton = bot;
    chosen.startAnimation = "idle";
    // Chosen before this component's first step. The start animation must then be skipped, or it
    // would overwrite what the game asked for.
    chosen.SetAnimation(0, "wave", true);
    Steps(1);
    EXPECT_EQ(chosen.CurrentAnimation(), "wave");
}

// CheckNames appends to the list it is given and does not clear it, which is why the count goes
// from 0 to 1 to 2 over the three calls.
TEST_F(SkeletonTest, CheckNamesReportsAMissingSkeletonOrStartAnimation) {
    std::vector<std::string> problems;
    anim->startAnimation = "idle";
    anim->CheckNames(problems);
    EXPECT_TRUE(problems.empty());
    anim->startAnimation = "dance";
    anim->CheckNames(problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"dance\""), std::string::npos) << problems[0];
    // The object and its skeleton are both called Bot here, so this holds whichever of the two the
    // message names.
    EXPECT_NE(problems[0].find("Bot"), std::string::npos);
    SkeletonAnimation& none = scene.CreateRoot("None").AddComponent<SkeletonAnimation>();
    none.CheckNames(problems);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[1].find("None"), std::string::npos);
}

// Where a part's sprite pivot lands in skeleton units.
Vec2 Origin(const SkeletonAnimation::Part& p) { return {p.matrix.tx, p.matrix.ty}; }

// Parts come sorted by draw order, so the indices below stay 0 hat, 1 body, 2 arm whatever sprite
// a bone shows at the moment. Positions include the parents: with the body raised to 5, the arm's
// own y of 10 lands at 15.
TEST_F(SkeletonTest, PartsFollowTheKeysAndTheBoneChain) {
    // The setup pose: drawn by order (hat 0, body 1, arm 2), bones without a sprite left out.
    std::vector<SkeletonAnimation::Part> parts = anim->Parts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].sprite.Name(), "hat");
    EXPECT_EQ(parts[1].sprite.Name(), "body");
    EXPECT_EQ(parts[2].sprite.Name(), "arm");
    EXPECT_EQ(Origin(parts[2]), (Vec2{20, 10}));

    anim->SetAnimation(0, "idle", false);
    Steps(1);  // 0.25 s: halfway up to y = 10
    parts = anim->Parts();
    EXPECT_NEAR(Origin(parts[1]).y, 5, 1e-4f);
    EXPECT_NEAR(Origin(parts[2]).y, 15, 1e-4f) << "the arm rides on the body";
    Steps(4);  // 1.25 s: a single play holds its last frame
    EXPECT_NEAR(Origin(anim->Parts()[1]).y, 0, 1e-4f);
    anim->SetAnimation(0, "idle", true);
    Steps(5);  // 1.25 s looping: 0.25 into the second round
    EXPECT_NEAR(Origin(anim->Parts()[1]).y, 5, 1e-4f);

    anim->SetAnimation(0, "wave", false);
    // Numeric keys are interpolated and sprite keys are not. At 0.75 the turn is 0.75 * 90 = 67.5
    // and the hat's alpha is 0.75 / 2 = 0.375, while the arm keeps its first sprite until the key
    // at 1.0 is reached.
    Steps(3);  // 0.75 s: the arm at 67.5 degrees, its sprite not yet switched
    parts = anim->Parts();
    EXPECT_EQ(parts[2].sprite.Name(), "arm");
    // The matrix's a and b hold the turned x axis, so atan2 gives the angle. Root and body are not
    // turned, which makes it the arm's own rotation.
    EXPECT_NEAR(std::atan2(parts[2].matrix.b, parts[2].matrix.a) * 180 / 3.14159265f, 67.5f, 1e-3f);
    EXPECT_NEAR(parts[0].alpha, 0.375f, 1e-5f);
    Steps(1);  // 1.0 s: the sprite key switches it
    parts = anim->Parts();
    EXPECT_EQ(parts[2].sprite.Name(), "hat");
    EXPECT_NEAR(parts[0].alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(parts[1].alpha, 1.0f, 1e-6f) << "an unkeyed alpha stays at its setup";
}

// Each case must give an empty reference and an error containing the quoted fragment. LateParent
// fails although bone "b" exists, because a parent has to be listed before its children.
TEST_F(SkeletonTest, BadSkeletonFilesAreReportedNotFatal) {
    const struct {
        const char* name;
        const char* text;
        const char* error;
    } cases[] = {
        {"Missing", nullptr, "no skeleton \"Missing\""},
        {"Broken", "{\"bones\": [", "not valid JSON"},
        {"LateParent", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}], "animations": {}})", "parent \"b\""},
        {"NoSprite", R"({"bones": [{"name": "a", "sprite": "Parts/nope"}], "animations": {}})", "no sprite \"nope\" in atlas \"Parts\""},
        {"OddKey", R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"a": [{"t": 0, "scale": 2}]}}}})",
         "unknown key member \"scale\""},
        {"NoBone", R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "bones": {"zzz": []}}}})", "no bone \"zzz\""},
        {"NoDuration", R"({"bones": [], "animations": {"x": {"bones": {}}}})", "duration"},
        {"../Bot", nullptr, "unsafe skeleton name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases with a null text write no file: one tests an absent skeleton, the other a name
        // that is refused as a name.
        if (c.text) assets.dir.Write(std::string("skeletons/") + c.name + ".json", c.text);
        std::string error;
        const SkeletonDataRef ref = SkeletonDataRef::FromSceneName(c.name, error);
        EXPECT_FALSE(ref);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    // Loading Bot again yields the very same data object as SetUp did, so skeletons are shared by
    // name and the failed loads in between did not disturb that.
    EXPECT_EQ(SkeletonDataRef::FromSceneName("Bot", error).get(), bot.get()) << "read once";
    EXPECT_EQ(bot.Name(), "Bot");
}

}  // namespace
