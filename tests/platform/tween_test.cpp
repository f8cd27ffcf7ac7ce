/*
 * Checks tweens by starting them on one object under a parent, stepping the scene's clock by hand
 * and comparing position, scale, angle or colour with values worked out beforehand. A tween call
 * only registers the change, and values move as the scene steps, so each check depends on the time
 * stepped since the call. Many checks fall halfway through, where a wrong start value, space or
 * direction shows, and then past the end, where the value must rest on its target. Delays,
 * takeovers, loops, hiding, stopping and destruction are covered as changes to that same timeline.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "support/engine_scene.h"
#include "platform/scene/game_object.h"
#include "platform/graphics/image.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_system.h"

namespace {
constexpr float kTol = 1e-3f;

// The expectations are not fatal, so a mismatch reports each differing channel and the test goes
// on. Failures point at these lines rather than at the caller, which is why the table tests add a
// SCOPED_TRACE.
void ExpectNear(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, kTol);
    EXPECT_NEAR(actual.g, expected.g, kTol);
    EXPECT_NEAR(actual.b, expected.b, kTol);
    EXPECT_NEAR(actual.a, expected.a, kTol);
}

class TweenTest : public ::testing::Test {
protected:
    void Seconds(float s) { scene.StepSeconds(s); }
    // Must stay above the two references: members are initialised in declaration order, and parent
    // is made from scene, then obj from parent.
    Scene scene;
    GameObject& parent = scene.CreateRoot("Parent");
    GameObject& obj = parent.CreateChild("Obj");
};

TEST_F(TweenTest, TakesItsStartValueWhenItsDelayIsOver) {
    // Scale up, then after 0.2 s scale back.
    Tween::ScaleTo(obj, {2, 2, 2}, 0.2f);
    // Both calls are made while the scale is 1. Were the start value read at the call, this tween
    // would run from 1 to 1 and the third sample would be 1, not 1.5.
    Tween::ScaleTo(obj, {1, 1, 1}, 0.2f, {.delay = 0.2f});
    const float expected[] = {1.5f, 2, 1.5f, 1};
    for (const float e : expected) {
        Seconds(0.1f);
        ExpectNear(obj.LocalScale(), {e, e, e});
    }
    EXPECT_FALSE(Tween::IsTweening(obj));

    // A move made during the delay is where the tween starts from.
    Tween::MoveTo(obj, {4, 0, 0}, 0.5f, {.delay = 0.5f});
    Seconds(0.25f);
    obj.SetPosition({2, 0, 0});
    Seconds(0.25f);
    // The delay is just over, so the object is still where it was put. A quarter second later it
    // is halfway from 2 to 4, at 3; a start taken at the call would give 2.
    ExpectNear(obj.Position(), {2, 0, 0});
    Seconds(0.25f);
    ExpectNear(obj.Position(), {3, 0, 0});
}

// In both spaces the table expects the offset to be turned by the object's whole world rotation
// but never stretched by the parent's scale: under a parent doubled and turned by 90, {1, 0, 0}
// still moves one unit, along world y.
TEST_F(TweenTest, MoveByGoesAlongTheObjectsOwnAxesInWorldUnits) {
    const struct {
        const char* name;
        float parentTurn, parentScale, ownTurn;
        Vec3 offset;
        Space space;
        Vec3 worldDelta;
    } cases[] = {
        {"unturned", 0, 1, 0, {1, 2, 0}, Space::World, {1, 2, 0}},
        {"turned a quarter", 0, 1, 90, {1, 0, 0}, Space::World, {0, 1, 0}},
        {"under a turned parent", 90, 1, 0, {1, 0, 0}, Space::World, {0, 1, 0}},
        {"under a doubled parent", 0, 2, 0, {1, 0, 0}, Space::World, {1, 0, 0}},
        {"doubled and turned, in local space", 90, 2, 0, {1, 0, 0}, Space::Local, {0, 1, 0}},
        {"turned half round, in local space", 0, 1, 180, {1, 0.5f, 0}, Space::Local, {-1, -0.5f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parent.SetLocalPosition({3, -1, 0});
        parent.SetLocalEuler({0, 0, c.parentTurn});
        parent.SetLocalScale({c.parentScale, c.parentScale, 1});
        obj.SetLocalPosition({1, 1, 0});
        obj.SetLocalEuler({0, 0, c.ownTurn});
        // Read only after the parent is placed, since this is a world position: under the doubled
        // parent, local {1, 1} lies at {5, 1}.
        const Vec3 start = obj.Position();
        Tween::MoveBy(obj, c.offset, 0.5f, {.space = c.space});
        Seconds(0.25f);
        ExpectNear(obj.Position(), start + c.worldDelta * 0.5f);
        // Runs to 0.75 s, past the 0.5 s duration, so the end point is tested and no tween is left
        // over for the next case.
        Seconds(0.5f);
        ExpectNear(obj.Position(), start + c.worldDelta);
    }
}

TEST_F(TweenTest, RotateToTakesTheShortWayRound) {
    const struct {
        float from, to;
        float halfway;  // the angle halfway through, as the piece is seen (modulo a turn)
    } cases[] = {
        {350, 0, 355}, {10, 350, 0}, {0, 270, 315}, {90, 0, 45}, {720, 30, 15}, {-170, 170, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        obj.SetLocalEuler({0, 0, c.from});
        Tween::RotateTo(obj, {0, 0, c.to}, 1.0f, {.space = Space::Local});
        Seconds(0.5f);
        // The remainder brings the difference into -180 to 180, so whole turns do not count: 720
        // to 30 is a short way of 30 degrees, and its midpoint 735 matches 15.
        EXPECT_NEAR(std::remainder(obj.LocalEuler().z - c.halfway, 360.0f), 0, kTol) << obj.LocalEuler().z;
        Seconds(0.6f);
        EXPECT_FALSE(Tween::IsTweening(obj));
        // Compared without the modulo: 10 to 350 travels down through 0 to -10, yet must finish
        // reading 350.
        EXPECT_NEAR(obj.LocalEuler().z, c.to, kTol) << "it ends on the angle it was given";
    }
}

TEST_F(TweenTest, TargetsAreInWorldOrLocalSpaceAsAsked) {
    // A moved, doubled and turned parent makes world and local targets differ; a local angle of 90
    // is 120 in the world. With a plain parent, mixing up the spaces would go unnoticed.
    parent.SetLocalPosition({5, 0, 0});
    parent.SetLocalScale({2, 2, 1});
    parent.SetLocalEuler({0, 0, 30});
    const struct {
        const char* name;
        std::function<void(GameObject&)> start;
        std::function<void(const GameObject&)> check;
    } cases[] = {
        {"move to a world point", [](GameObject& o) { Tween::MoveTo(o, {1, 2, 0}, 0.5f, {.space = Space::World}); },
         [](const GameObject& o) { ExpectNear(o.Position(), {1, 2, 0}); }},
        {"move to a local point", [](GameObject& o) { Tween::MoveTo(o, {1, 2, 0}, 0.5f, {.space = Space::Local}); },
         [](const GameObject& o) { ExpectNear(o.LocalPosition(), {1, 2, 0}); }},
        {"turn to a world angle", [](GameObject& o) { Tween::RotateTo(o, {0, 0, 90}, 0.5f, {.space = Space::World}); },
         [](const GameObject& o) { EXPECT_NEAR(o.WorldRotationZ(), 90, kTol); }},
        {"turn to a local angle", [](GameObject& o) { Tween::RotateTo(o, {0, 0, 90}, 0.5f, {.space = Space::Local}); },
         [](const GameObject& o) { EXPECT_NEAR(o.LocalEuler().z, 90, kTol); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        obj.SetLocalPosition({0, 0, 0});
        obj.SetLocalEuler({0, 0, 0});
        c.start(obj);
        Seconds(0.6f);
        c.check(obj);
    }
}

TEST_F(TweenTest, ANewerTweenOfAPropertyTakesItOverWhenItStarts) {
    Tween::MoveTo(obj, {10, 0, 0}, 1);
    // Scale runs beside the two moves to show that a takeover concerns one property: it must still
    // reach 3 after its full second.
    Tween::ScaleTo(obj, {3, 3, 3}, 1);
    Seconds(0.5f);
    Tween::MoveTo(obj, {0, 0, 0}, 0.5f);
    Seconds(0.25f);
    // Half way back from where the older one had got to when this one started (5 and a frame).
    EXPECT_NEAR(obj.Position().x, 2.5f, 0.1f);
    Seconds(0.25f);
    ExpectNear(obj.Position(), {0, 0, 0});
    ExpectNear(obj.LocalScale(), {3, 3, 3});  // other properties run side by side
    Seconds(0.5f);
    ExpectNear(obj.Position(), {0, 0, 0});  // the older move ended
    EXPECT_FALSE(Tween::IsTweening(obj));

    // Still waiting for its delay, the newer one leaves the running one alone.
    Tween::MoveTo(obj, {8, 0, 0}, 1);
    // The first move reaches 4 when this delay ends, and the way back is then measured from 4,
    // giving 2 after another quarter second. The last step runs beyond the first move's own end,
    // where it would otherwise have set 8.
    Tween::MoveTo(obj, {0, 0, 0}, 0.5f, {.delay = 0.5f});
    Seconds(0.5f);
    ExpectNear(obj.Position(), {4, 0, 0});
    Seconds(0.25f);
    ExpectNear(obj.Position(), {2, 0, 0});
    Seconds(0.75f);
    ExpectNear(obj.Position(), {0, 0, 0});
}

TEST_F(TweenTest, PingPongGoesThereAndBackUntilStopped) {
    Tween::MoveTo(obj, {1, 0, 0}, 0.5f, {.pingPong = true});
    // The duration is one way, so a round trip takes a second and these eight samples cover two.
    const float xs[] = {0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f, 0};  // every quarter second
    for (const float x : xs) {
        Seconds(0.25f);
        EXPECT_NEAR(obj.Position().x, x, kTol);
    }
    // Leaves the turning point, so a stop that jumped to the start or the target would be seen.
    Seconds(0.1f);
    const Vec3 stoppedAt = obj.Position();
    EXPECT_TRUE(Tween::IsTweening(obj));
    Tween::Stop(obj);
    Seconds(1);
    ExpectNear(obj.Position(), stoppedAt);
}

// A pulse started again while it runs (a button made ready twice, a pen tapped twice) keeps
// swinging over its whole range; taking over from where it was would shrink it each time.
TEST_F(TweenTest, TheSameLoopStartedAgainWhileItRunsLeavesTheRunningOneAlone) {
    const Tween::Id first = Tween::ScaleTo(obj, {2, 2, 2}, 0.5f, {.pingPong = true, .space = Space::Local});
    // The scale is 1.6 here. A takeover would swing between 1.6 and 2, so the later samples of 1
    // prove the first loop kept its range and its timing.
    Seconds(0.3f);
    const Tween::Id again = Tween::ScaleTo(obj, {2, 2, 2}, 0.5f, {.pingPong = true, .space = Space::Local});
    EXPECT_EQ(again, first) << "the running one answers for it";
    const float scales[] = {2, 1.5f, 1, 1.5f, 2};  // from 0.5 s on, every quarter second
    Seconds(0.2f);
    for (const float s : scales) {
        ExpectNear(obj.LocalScale(), {s, s, s});
        Seconds(0.25f);
    }
    Tween::Stop(obj, again);
    EXPECT_FALSE(Tween::IsTweening(obj));

    // A bob moved by an offset does not creep along when started again half-way.
    Tween::MoveBy(obj, {0, 1, 0}, 0.5f, {.pingPong = true});
    Seconds(0.25f);
    Tween::MoveBy(obj, {0, 1, 0}, 0.5f, {.pingPong = true});
    Seconds(0.25f);
    EXPECT_NEAR(obj.Position().y, 1, kTol);
    Seconds(0.5f);
    // This is the telling check. A second loop begun at 0.5 would also have read 1 a moment ago,
    // but would now be at 1 again, coming down from 1.5.
    EXPECT_NEAR(obj.Position().y, 0, kTol);
    Tween::Stop(obj);

    // Another loop on the property still takes it over from where it is.
    obj.SetLocalScale({1, 1, 1});
    Tween::ScaleTo(obj, {2, 2, 2}, 0.5f, {.pingPong = true});
    Seconds(0.25f);
    // A different target makes this another loop, so it takes over at about 1.5 and swings between
    // there and 3.
    Tween::ScaleTo(obj, {3, 3, 3}, 0.5f, {.pingPong = true});
    Seconds(0.5f);
    ExpectNear(obj.LocalScale(), {3, 3, 3});
    Seconds(0.5f);
    EXPECT_NEAR(obj.LocalScale().x, 1.5f, 0.05f) << "back where it took over, within a frame";
}

TEST_F(TweenTest, StopLeavesEveryValueWhereItIsAndOnlyForThatObject) {
    GameObject& other = parent.CreateChild("Other");
    auto& image = obj.AddComponent<Image>();
    Tween::MoveTo(obj, {2, 0, 0}, 1);
    Tween::ScaleTo(obj, {3, 3, 3}, 1);
    Tween::AlphaTo(obj, 0, 1);
    Tween::MoveTo(obj, {9, 9, 0}, 1, {.delay = 5});
    Tween::MoveTo(other, {2, 0, 0}, 1);
    Seconds(0.5f);
    Tween::Stop(obj);
    EXPECT_FALSE(Tween::IsTweening(obj));
    // Long enough for the delayed move to have started and reached {9, 9, 0}, had Stop missed
    // tweens that are still waiting.
    Seconds(6);
    ExpectNear(obj.Position(), {1, 0, 0});
    ExpectNear(obj.LocalScale(), {2, 2, 2});
    EXPECT_NEAR(image.color.a, 0.5f, kTol);
    ExpectNear(other.Position(), {2, 0, 0});
}

// One tween stopped by its id; the recipes of what drives a property, started again afresh.
TEST_F(TweenTest, OneTweenStopsByItsIdAndARecipeStartsItAgain) {
    const Tween::Id move = Tween::MoveTo(obj, {2, 0, 0}, 1);
    Tween::ScaleTo(obj, {3, 3, 3}, 1, {.pingPong = true});
    Tween::ScaleTo(obj, {9, 9, 9}, 1, {.delay = 5});  // not driving yet
    Seconds(0.5f);
    Tween::Stop(obj, move);
    Seconds(0.5f);
    ExpectNear(obj.Position(), {1, 0, 0});
    ExpectNear(obj.LocalScale(), {3, 3, 3});

    const auto recipes = Tween::Driving(obj, TweenProperty::Scale);
    // Fatal, because recipes[0] is read below. The waiting scale tween is left out, hence one
    // recipe and not two.
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_TRUE(Tween::Driving(obj, TweenProperty::Position).empty());
    Tween::Stop(obj);
    obj.SetLocalScale({1, 1, 1});
    // The recipe carries target, duration and ping-pong but no progress: from 1 it is at 2 after
    // half a second, and at 2 again after 1.5 s, where a one-way tween would rest at 3.
    Tween::Start(obj, recipes[0]);
    Seconds(0.5f);
    ExpectNear(obj.LocalScale(), {2, 2, 2});
    Seconds(1.0f);
    ExpectNear(obj.LocalScale(), {2, 2, 2});  // on its way back: it still ping-pongs
}

TEST_F(TweenTest, IsTweeningCountsTweensStillWaitingForTheirDelay) {
    EXPECT_FALSE(Tween::IsTweening(obj));
    Tween::MoveTo(obj, {1, 0, 0}, 0.5f, {.delay = 1});
    EXPECT_TRUE(Tween::IsTweening(obj));
    Seconds(0.5f);
    EXPECT_TRUE(Tween::IsTweening(obj));
    ExpectNear(obj.Position(), {0, 0, 0});
    // 1.4 s in all, just short of the 1.5 s that delay and duration make together; the next step
    // passes it.
    Seconds(0.9f);
    EXPECT_TRUE(Tween::IsTweening(obj));
    Seconds(0.2f);
    EXPECT_FALSE(Tween::IsTweening(obj));
    ExpectNear(obj.Position(), {1, 0, 0});
}

TEST_F(TweenTest, AHiddenObjectsTweensPauseAndGoOnWhereTheyWere) {
    // Hiding the parent must pause the child's tweens just as hiding the object itself does.
    for (GameObject* hidden : {&obj, &parent}) {
        SCOPED_TRACE(hidden->Name());
        obj.SetPosition({0, 0, 0});
        Tween::MoveTo(obj, {1, 0, 0}, 1);
        Tween::ScaleTo(obj, {2, 2, 2}, 0.5f, {.delay = 0.5f});
        Seconds(0.25f);
        hidden->SetActive(false);
        Seconds(1);
        ExpectNear(obj.Position(), {0.25f, 0, 0});
        EXPECT_TRUE(Tween::IsTweening(obj));
        hidden->SetActive(true);
        Seconds(0.25f);
        ExpectNear(obj.Position(), {0.5f, 0, 0});
        ExpectNear(obj.LocalScale(), {1, 1, 1});  // its delay paused too
        Seconds(0.25f);
        ExpectNear(obj.Position(), {0.75f, 0, 0});
        ExpectNear(obj.LocalScale(), {1.5f, 1.5f, 1.5f});
        Seconds(0.5f);
        EXPECT_FALSE(Tween::IsTweening(obj));
        // The second pass expects growth from 1 again, but this one ends at 2.
        obj.SetLocalScale({1, 1, 1});
    }
}

TEST_F(TweenTest, ColourAndAlphaActOnTheObjectsFirstGraphic) {
    auto& first = obj.AddComponent<Image>();
    auto& second = obj.AddComponent<Image>();
    first.color = {0, 0, 1, 1};
    second.color = {0, 1, 0, 1};
    Tween::ColorTo(obj, {1, 0, 0, 1}, 1);
    GameObject& faded = parent.CreateChild("Faded");
    auto& fadedImage = faded.AddComponent<Image>();
    fadedImage.color = {0.2f, 0.4f, 0.6f, 1};
    // Only the alpha may change; red, green and blue must come through untouched.
    Tween::AlphaTo(faded, 0, 1);
    Seconds(0.5f);
    ExpectNear(first.color, {0.5f, 0, 0.5f, 1});
    ExpectNear(second.color, {0, 1, 0, 1});
    ExpectNear(fadedImage.color, {0.2f, 0.4f, 0.6f, 0.5f});
    Seconds(0.5f);
    ExpectNear(first.color, {1, 0, 0, 1});
    ExpectNear(fadedImage.color, {0.2f, 0.4f, 0.6f, 0});

    // Nothing to tint: logged, and nothing else happens.
    LogCapture log;
    GameObject& bare = parent.CreateChild("Bare");
    Tween::ColorTo(bare, {1, 0, 0, 1}, 0.5f);
    EXPECT_NO_THROW(Seconds(0.1f));
    EXPECT_TRUE(log.HasError("Parent/Bare"));
    EXPECT_FALSE(Tween::IsTweening(bare));
}

TEST(EaseTest, CurvesHaveTheirShape) {
    const struct {
        Ease ease;
        float t, value;
    } cases[] = {
        {Ease::Linear, 0, 0},     {Ease::Linear, 0.25f, 0.25f}, {Ease::Linear, 1, 1},
        {Ease::OutCirc, 0, 0},    {Ease::OutCirc, 0.5f, std::sqrt(0.75f)}, {Ease::OutCirc, 1, 1},
        {Ease::OutBack, 0, 0},    {Ease::OutBack, 0.6f, 1.09935f},          {Ease::OutBack, 1, 1},
        {Ease::OutBack, -1, 0},   {Ease::OutCirc, 2, 1},  // outside [0, 1]: held at the ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Tween::Evaluate(c.ease, c.t), c.value, 1e-4f);
    }
    EXPECT_GT(Tween::Evaluate(Ease::OutBack, 0.6f), 1.05f) << "easeOutBack overshoots";
}

TEST_F(TweenTest, AnEasedTweenFollowsItsCurve) {
    Tween::ScaleTo(obj, {2, 2, 2}, 1, {.ease = Ease::OutBack});
    Seconds(0.6f);
    // The scale spans 1 to 2, so it equals 1 plus the curve's value; values above 1 must not be
    // cut off at the target.
    EXPECT_NEAR(obj.LocalScale().x, 1 + 1.09935f, kTol) << "overshoots the target";
    Seconds(0.4f);
    EXPECT_NEAR(obj.LocalScale().x, 2, kTol);
    Tween::MoveTo(obj, {1, 0, 0}, 1, {.ease = Ease::OutCirc});
    Seconds(0.5f);
    EXPECT_NEAR(obj.Position().x, std::sqrt(0.75f), kTol);
}

TEST_F(TweenTest, ADestroyedObjectsTweensEnd) {
    Tween::MoveTo(obj, {1, 0, 0}, 1);
    Tween::ScaleTo(parent, {2, 2, 2}, 1);
    scene.Destroy(obj);
    EXPECT_NO_THROW(Seconds(0.1f));
    // Counted after a step, with only the parent's tween left: the child's has gone with its
    // object.
    EXPECT_EQ(scene.System<TweenSystem>().Count(), 1u);
    EXPECT_TRUE(Tween::IsTweening(parent));
}
}  // namespace
