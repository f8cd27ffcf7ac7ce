// What follows an accepted drop, step by step: waits, tweens, effects and sounds.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_manager.h"
#include "games/shape/change_manager.h"
#include "games/shape/change_object.h"
#include "platform/graphics/image.h"
#include "platform/anim/skeleton_animation.h"
#include "shape_fixture.h"

namespace shape_test {
namespace {

// Plays drops through the shape game frame by frame and checks the timed steps that follow each
// one. A test notes the time of the drop, samples what moves or changes on the way (background,
// shadow, tint, tilt) while frames run, then finds each later step in the recorded events and
// measures it with ExpectAfter, mostly from the step before. Measuring from step to step keeps the
// lateness of one wait from adding to the next. Samples are taken in the frame they belong to,
// because the background and what hangs on it keep scrolling.
constexpr double kFrame = 1.0 / 60.0;

// Waits as the frame loop keeps them: each ends at most a frame late.
void ExpectAfter(double from, double at, double wait, const char* what, int waits = 1) {
    // The 1e-4 absorbs rounding. A wait of 0.7 passes between 0.6999 and 0.7168 s. When several
    // waits run back to back, `waits` grants one frame for each, so 7 waits may be up to 0.117 s
    // late in all.
    EXPECT_GE(at - from, wait - 1e-4) << what;
    EXPECT_LE(at - from, wait + waits * kFrame + 1e-4) << what;
}

// Takes the first entry at or after `from`, so `times` must be in ascending order. The 1e-9 lets
// an event at the very moment of `from` count.
double First(const std::vector<double>& times, double from, const char* what) {
    for (double t : times)
        if (t >= from - 1e-9) return t;
    // The failure does not end the test. Returning `from` gives the checks that follow a usable
    // time to measure from.
    ADD_FAILURE() << "never: " << what;
    return from;
}

// Narrows the events to one object by its exact path, then leaves the search in time to First.
double FirstEvent(const std::vector<Event>& events, const std::string& path, double from, const char* what) {
    std::vector<double> times;
    for (const Event& e : events)
        if (e.Str("path") == path) times.push_back(e.t);
    return First(times, from, what);
}

using SequencesTest = ShapeGame;

TEST_F(SequencesTest, CarDivesSwimsAndComesOutAsTheWaitingCar) {
    OpenGame(PackageType::orvel);
    Run(1.1f);
    const Vec3 pool = PoolPos(1);
    Drag(cm->CarObject->gameObject(), pool);
    // The car can be accepted while it is still being dragged, so the drop is timed by the sound
    // of the acceptance and not by the end of Drag.
    const double t0 = First(SoundTimes("red_Tutorial"), 0, "the drop");
    EXPECT_EQ(cm->CarSpine->CurrentAnimation(), "orvel_down");
    for (GameObject* o : cm->OutLines) EXPECT_FALSE(o->ActiveSelf());

    // Sample the background while the whole sequence runs.
    std::vector<std::pair<double, float>> bg;
    // These keep positions from the frame in which something first appears. Read after the loop
    // they would be those of the end of the sequence.
    Vec3 shadowAtShow{}, exit{};
    bool shadowSeen = false, upSeen = false;
    // The window has to reach past the dive, the swim, the coming up, the "start" animation and
    // the last second before piece 0, as the events are looked up only afterwards.
    while (Now() < t0 + 9) {
        Frame();
        bg.emplace_back(Now(), cm->BGObj->LocalPosition().x);
        if (!shadowSeen && cm->ShadowObj->ActiveSelf()) shadowSeen = true, shadowAtShow = cm->ShadowObj->Position();
        // The exit scrolls with the background: where it is when the car comes up.
        if (!upSeen && !(cm->CarUpSpine->gameObject().LocalPosition() == Vec3{-3000, 2000, 0})) {
            // CarUpSpine is parked at (-3000, 2000) until it is needed, so the first frame in
            // which it stands elsewhere is the one in which the car comes up.
            upSeen = true;
            exit = cm->CarEndPos[1]->Position();
            EXPECT_LT(Vec3::Distance(cm->CarUpSpine->gameObject().Position(), exit), 1e-3f);
        }
    }
    const auto shows = Find("show");
    const auto hides = Find("hide");

    const float dive = cm->CarSpine->Duration("orvel_down");
    const double t1 = First(SoundTimes("Change_Water"), t0, "splash");
    // The splash is tied to the length of the animation: a dive of 1 s would splash after 0.75 s.
    ExpectAfter(t0, t1, dive - 0.25, "the splash comes as the car goes under");
    const auto fx = FxSince(t0);
    // One splash going in and one coming out. Stopping here on any other count protects the
    // indexing below.
    ASSERT_EQ(fx.size(), 2u);
    EXPECT_EQ(fx[0].Str("name"), "WATER_RED");
    ExpectAfter(t1, fx[0].t, 0, "an effect without delay still waits for the next frame");
    // The car's drawing stands at (-4, 1.2) from the piece, so the splash lands on the pool.
    EXPECT_LT(Vec3::Distance(fx[0].Pos(), {pool.x, pool.y, 0}), 1e-3f);

    const double t2 = FirstEvent(shows, cm->ShadowObj->Path(), t0, "shadow");
    ExpectAfter(t1, t2, 0.7, "shadow");
    EXPECT_LT(Vec3::Distance(shadowAtShow, {pool.x, pool.y + 0.1f, 0}), 1e-3f);

    const double t3 = First(SoundTimes("Change_ShadowMove"), t0, "swim");
    ExpectAfter(t2, t3, 0.3, "swim");
    // Equal times mean the same frame: the car is hidden as the swim starts, with no frame between
    // them.
    EXPECT_NEAR(FirstEvent(hides, cm->CarSpine->gameObject().Path(), t0, "car hidden"), t3, 1e-9);

    const double t4 = First(SoundTimes("Change_Out"), t0, "out");
    ExpectAfter(t3, t4, 3.0, "out");
    // Searching from t2 passes over any hide of the shadow from before it appeared.
    EXPECT_NEAR(FirstEvent(hides, cm->ShadowObj->Path(), t2, "shadow hidden"), t4, 1e-9);
    EXPECT_GT(First(SoundTimes("red"), t4, "colour narration"), t4) << "after Change_Out has played";
    EXPECT_EQ(fx[1].Str("name"), "WATER_RED");
    ExpectAfter(t4, fx[1].t, 0.3, "the car's second splash");
    // Compared with the exit as sampled when the car came up. The exit has scrolled on since, so
    // its present position would not match.
    EXPECT_LT(Vec3::Distance(fx[1].Pos(), {exit.x + 0.5f, exit.y + 0.5f, 0}), 1e-3f);

    const GameObject& waiting = cm->CarWaitingSpine[1]->gameObject();
    const double t5 = FirstEvent(shows, waiting.Path(), t0, "waiting car");
    ExpectAfter(t4, t5, cm->CarUpSpine->Duration("orvel_up"), "waiting car");
    // The car that came up and the waiting one change places in the same frame, so there is never
    // a frame with both or neither.
    EXPECT_NEAR(FirstEvent(hides, cm->CarUpSpine->gameObject().Path(), t4, "car up hidden"), t5, 1e-9);
    EXPECT_EQ(waiting.LocalPosition(), ChangeManager::CAR_WAITING_FIRST_POS);
    // It comes on with "start" once, then stands looping.
    std::vector<Event> waitingAnims;
    for (const Event& e : Find("anim"))
        if (e.Str("path") == waiting.Path()) waitingAnims.push_back(e);
    ASSERT_GE(waitingAnims.size(), 2u);
    EXPECT_EQ(waitingAnims[0].Str("name"), "start");
    EXPECT_NEAR(waitingAnims[0].t, t5, 1e-9);
    EXPECT_EQ(cm->CarWaitingSpine[1]->CurrentAnimation(), "standing");
    EXPECT_TRUE(cm->CarWaitingSpine[1]->CurrentLoops());
    ExpectAfter(t5, First(SoundTimes("red_smile"), t5, "smile"), 0.7, "smile");

    // The background scrolls to -600 with the swim and back to rest after "start".
    double scrollOut = -1, scrollBack = -1;
    // Both times stay -1 if the background never moves, which makes ExpectAfter fail. The return
    // counts only after t4: on the way out the background also stands between rest and -600, and
    // those frames would pass for the way back.
    for (const auto& [t, x] : bg) {
        if (scrollOut < 0 && x < ChangeManager::BG_ORIGNAL_POS - 1e-3f) scrollOut = t;
        if (scrollOut >= 0 && scrollBack < 0 && t > t4 && x > ChangeManager::BG_MOVE_POS_FOR_CAR + 1e-3f) scrollBack = t;
    }
    ExpectAfter(t3, scrollOut, 0, "scroll out");
    ExpectAfter(t5, scrollBack, cm->CarWaitingSpine[1]->Duration("start"), "scroll back");
    // Pieces are named by their index under the parent of the house positions, so "/0" is the
    // first piece.
    const double t7 = FirstEvent(Find("spawn"), cm->HousePos[0]->Parent()->Path() + "/0", t0, "piece 0");
    ExpectAfter(scrollBack, t7, 1.0, "piece 0");
    EXPECT_FLOAT_EQ(cm->BGObj->LocalPosition().x, ChangeManager::BG_ORIGNAL_POS);
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

TEST_F(SequencesTest, PieceDivesComesUpTintedAndRestsAtItsSpot) {
    OpenGame(PackageType::orvel);
    PlayCar();
    ChangeObject* piece = PieceInPlay();
    ASSERT_NE(piece, nullptr);
    GameObject& obj = piece->gameObject();
    const int c = 3;  // green
    const Vec3 pool = PoolPos(c);
    Drag(obj, pool);
    const double t0 = Now() - kFrame;  // the release
    // Earlier drags have played this sound too, so the last one is taken as the acceptance of this
    // piece.
    EXPECT_NEAR(SoundTimes("Change_Drag").back(), t0, 1e-6);
    for (GameObject* o : cm->OutLines) EXPECT_FALSE(o->ActiveSelf());

    Vec3 shadowAtShow{}, underAtOut{}, restAt{}, spotAt{};
    bool shadowSeen = false, sunk = false, out = false;
    Color tintAtOut{};
    std::vector<std::pair<double, Vec3>> path;
    // The steps add up to 1.27 + 0.7 + 0.3 + 3.0 + 3.0 = 8.27 s. With up to a frame of lateness
    // for each wait, 8.5 s still includes the next piece.
    while (Now() < t0 + 8.5) {
        // Recorded before the frame runs, so each entry pairs a time with the position reached by
        // then.
        path.emplace_back(Now(), obj.Position());
        Frame();
        const double t = Now() - t0;
        // The car's own run has already played Change_Out, so only one later than t0 belongs to
        // this piece.
        if (!out && !SoundTimes("Change_Out").empty() && SoundTimes("Change_Out").back() > t0)
            out = true, underAtOut = cm->HouseDesPos[c]->Position();
        // The dive runs from 1.0 to 1.3 s after the release, and the extra frame allows for a late
        // start.
        if (!sunk && t > 1.3 + kFrame) {
            sunk = true;
            EXPECT_EQ(obj.LocalScale(), (Vec3{0, 0, 0}));
            // A nudge of (4, -1.5) canvas units: it stays on its pool.
            EXPECT_LT(Vec3::Distance(obj.Position(), pool + Vec3{0.04f, -0.015f, 0}), 1e-3f);
        }
        if (!shadowSeen && cm->ShadowObj->ActiveSelf()) shadowSeen = true, shadowAtShow = cm->ShadowObj->Position();
        // Overwritten until 5.2 s, so it ends with the last tint before the piece comes up at
        // about 5.27 s.
        if (t < 5.2) tintAtOut = obj.GetComponent<Image>()->color;
        // Piece and spot are read in the same frame, so a moving background shifts both alike.
        if (t < 7.2) restAt = obj.Position(), spotAt = cm->HouseRandomPosList()[0]->Position();
    }
    EXPECT_EQ(tintAtOut, Color::White()) << "untinted until it comes up";

    const double t2 = First(SoundTimes("Change_Water"), t0, "splash");
    ExpectAfter(t0, t2, 1.27, "splash");
    const auto fx = FxSince(t0);
    ASSERT_EQ(fx.size(), 2u);
    EXPECT_EQ(fx[0].Str("name"), "WATER_GREEN");
    ExpectAfter(t2, fx[0].t, 0, "splash effect");
    // Where the piece was, 0.27 s into its 0.3 s dive, when the splash was asked for.
    Vec3 diving{};
    // Keeps the last position before the frame of the splash. If that is frame 77 after the
    // release (1.2833 s), the limit is 1.275 s and frame 76 (1.2667 s) is taken. Half a frame of
    // margin keeps rounding from choosing the wrong one.
    for (const auto& [t, p] : path)
        if (t <= t2 - kFrame / 2) diving = p;
    EXPECT_LT(Vec3::Distance(fx[0].Pos(), diving), 1e-3f);

    const double t3 = FirstEvent(Find("show"), cm->ShadowObj->Path(), t0, "shadow");
    ExpectAfter(t2, t3, 0.7, "shadow");
    // The shadow starts from the nudged place of the piece, moved by (-0.4, 0.4), which puts it at
    // (-0.36, 0.385) from the pool.
    EXPECT_LT(Vec3::Distance(shadowAtShow, pool + Vec3{0.04f - 0.4f, -0.015f + 0.4f, 0}), 1e-3f);
    const double t4 = First(SoundTimes("Change_ShadowMove"), t0, "swim");
    ExpectAfter(t3, t4, 0.3, "swim");
    const double t5 = First(SoundTimes("Change_Out"), t0, "out");
    ExpectAfter(t4, t5, 3.0, "out");
    EXPECT_NEAR(FirstEvent(Find("hide"), cm->ShadowObj->Path(), t3, "shadow hidden"), t5, 1e-9);
    EXPECT_GT(First(SoundTimes("green"), t5, "colour narration"), t5);
    EXPECT_EQ(fx[1].Str("name"), "WATER_GREEN");
    ExpectAfter(t5, fx[1].t, 0, "coming-up effect");
    EXPECT_LT(Vec3::Distance(fx[1].Pos(), underAtOut), 1e-3f) << "it comes up from under its pool's destination";
    EXPECT_EQ(obj.GetComponent<Image>()->color, (Color{105 / 255.0f, 224 / 255.0f, 58 / 255.0f, 1}));

    // It comes up at the pool's exit, grows to its held size and drifts to its resting spot.
    EXPECT_LT(Vec3::Distance(restAt, spotAt), 1e-3f);
    const float g = piece->GetScale();
    EXPECT_EQ(obj.LocalScale(), (Vec3{g, g, g}));
    const float tilt = obj.LocalEuler().z;
    EXPECT_TRUE(tilt >= 0 && tilt <= 360) << tilt;
    EXPECT_EQ(cm->HouseNum(), 1);

    const double t8 = FirstEvent(Find("spawn"), cm->HousePos[0]->Parent()->Path() + "/1", t0, "piece 1");
    // Two waits make up these 3 s, hence two frames of allowance.
    ExpectAfter(t5, t8, 3.0, "the next piece", 2);
    EXPECT_FLOAT_EQ(cm->BGObj->LocalPosition().x, ChangeManager::BG_ORIGNAL_POS);
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

// The pool's drawn rectangle in world units, where it is now.
struct Bounds {
    float left, right, bottom, top;
    bool Holds(Vec3 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};
// Turns two opposite corners, measured from the centre, into world units. Sorting them keeps the
// bounds in order if a negative scale swaps the corners. Two corners are enough only while the
// pool is not rotated.
Bounds DrawnBounds(const GameObject& pool) {
    const Vec2 half = pool.rect->size * 0.5f;
    const Vec3 lo = pool.TransformPoint({-half.x, -half.y, 0}), hi = pool.TransformPoint({half.x, half.y, 0});
    return {std::min(lo.x, hi.x), std::max(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.y, hi.y)};
}

TEST_F(SequencesTest, EveryPoolKeepsTheSplashAndTheShadowOfItsPiece) {
    OpenGame(PackageType::tuvak);  // five pieces: one for every pool
    PlayCar();
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE("pool " + std::to_string(c));
        ChangeObject* piece = PieceInPlay();
        ASSERT_NE(piece, nullptr);
        const GameObject& pool = *cm->CarStartPos[static_cast<std::size_t>(c)];
        const Bounds bounds = DrawnBounds(pool);
        Drag(piece->gameObject(), pool.Position());
        const double drop = Now() - kFrame;
        Vec3 shadowAtShow{};
        bool shadowSeen = false;
        while (Now() < drop + 2.2) {  // the shadow comes 1.97 s after the drop
            Frame();
            if (!shadowSeen && cm->ShadowObj->ActiveSelf()) shadowSeen = true, shadowAtShow = cm->ShadowObj->Position();
        }
        const auto fx = FxSince(drop);
        ASSERT_FALSE(fx.empty());
        // In the order of the pool indices, so pool c must give splashes[c].
        const char* const splashes[] = {"WATER_YELLOW", "WATER_RED", "WATER_BLUE", "WATER_GREEN", "WATER_WHITE"};
        EXPECT_EQ(fx[0].Str("name"), splashes[c]);
        EXPECT_TRUE(bounds.Holds(fx[0].Pos())) << "splash at " << fx[0].Pos().x << ", " << fx[0].Pos().y;
        ASSERT_TRUE(shadowSeen);
        EXPECT_TRUE(bounds.Holds(shadowAtShow)) << "shadow at " << shadowAtShow.x << ", " << shadowAtShow.y;
        // The next piece makes the list c + 2 long: after the first drop it grows from 1 to 2. The
        // fifth drop brings no new piece, so there the count of finished pieces ends the wait.
        RunUntil([&] { return cm->HouseObjectList().size() == static_cast<std::size_t>(c + 2) || cm->HouseNum() == 5; }, 12);
        Run(0.5f);
    }
}

TEST_F(SequencesTest, ThreePieceHouseAssemblesWithStaggeredDelays) {
    OpenGame(PackageType::orvel);  // a house of three pieces
    ASSERT_EQ(cm->HouseMakePosList().size(), 3u);
    PlayCar();
    float lowestBefore = 1e9f;
    for (int n = 0; n < 3; ++n) {
        ChangeObject* piece = PieceInPlay();
        ASSERT_NE(piece, nullptr);
        Drag(piece->gameObject(), PoolPos(1));  // two pieces or more into one pool
        if (n < 2) {
            // The list grows when the next piece arrives. The limit on Now() keeps a piece that
            // never comes from hanging the test.
            while (cm->HouseObjectList().size() == static_cast<std::size_t>(n + 1) && Now() < 200) {
                Frame();
                lowestBefore = std::min(lowestBefore, cm->BGObj->LocalPosition().x);
            }
            Run(0.3f);
        }
    }
    EXPECT_GE(lowestBefore, ChangeManager::BG_MOVE_POS_FOR_CAR - 1e-3f) << "not to the far end before the last piece";
    const double lastDrop = Now() - kFrame;

    // Just before the assembly, then watch each piece start turning upright.
    Run(8.0f);
    std::vector<float> tilts;
    for (const auto& p : cm->HouseObjectList()) tilts.push_back(p->gameObject().LocalEuler().z);
    ASSERT_EQ(tilts.size(), 3u);
    EXPECT_TRUE(tilts[0] != tilts[1] && tilts[1] != tilts[2] && tilts[0] != tilts[2]) << "a tilt of its own for every piece";
    std::vector<double> starts(3, -1);
    while (Now() < lastDrop + 11) {
        Frame();
        // Notes for each piece the first frame in which its tilt differs from the resting one.
        for (std::size_t i = 0; i < 3; ++i)
            if (starts[i] < 0 && cm->HouseObjectList()[i]->gameObject().LocalEuler().z != tilts[i]) starts[i] = Now();
    }
    const double made = starts[0];
    ExpectAfter(lastDrop, made, 8.27, "the assembly", 7);
    EXPECT_FLOAT_EQ(cm->BGObj->LocalPosition().x, -ChangeManager::BG_ORIGNAL_POS);
    // The pieces follow each other by 0.4 s, so the third starts 0.8 s after the first.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(starts[i] - starts[0], 0.4 * static_cast<double>(i), kFrame + 1e-4) << i;
    const auto houseSounds = SoundTimes("Change_MakeHouse");
    ASSERT_EQ(houseSounds.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) EXPECT_NEAR(houseSounds[i] - houseSounds[0], 0.4 * static_cast<double>(i), kFrame + 1e-4);

    // The pieces coloured in the same pool share its colour and exit, each at its own spot.
    for (const auto& p : cm->HouseObjectList()) EXPECT_EQ(p->gameObject().GetComponent<Image>()->color, (Color{1, 59 / 255.0f, 59 / 255.0f, 1}));
    EXPECT_NE(cm->HouseRandomPosList()[0], cm->HouseRandomPosList()[1]);

    const GameObject& waiting = cm->CarWaitingSpine[1]->gameObject();
    EXPECT_EQ(waiting.LocalPosition().x, ChangeManager::CAR_WAITING_CLEAR_POS.x);
    EXPECT_EQ(waiting.LocalPosition().y, ChangeManager::CAR_WAITING_CLEAR_POS.y);
    EXPECT_TRUE(gm->ButtonInActive()) << "the result locks the buttons at once";
    RunUntil([&] { return !SoundTimes("Result1").empty(); }, 6);
    // A changed tilt shows one frame after the turning has begun, so the assembly is timed from
    // the frame before. Both waits count from there, not from each other.
    ExpectAfter(made - kFrame, First(SoundTimes("orvel_Select"), made, "package narration"), 2.3, "package narration");
    ExpectAfter(made - kFrame, First(SoundTimes("Result1"), made, "celebration"), 5.0, "celebration");
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

}  // namespace
}  // namespace shape_test
