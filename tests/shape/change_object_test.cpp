// The draggable piece: size classes, tints, following the pointer.
#include <memory>
#include <string>

#include "core/game_manager.h"
#include "games/shape/change_manager.h"
#include "games/shape/change_object.h"
#include "platform/input/box_collider.h"
#include "platform/graphics/image.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "shape_fixture.h"

namespace shape_test {
namespace {

// A sprite without an atlas: the size classes need only its width and height.
Sprite SpriteOfSize(float w, float h) {
    auto data = std::make_shared<SpriteData>();
    data->name = "test";
    data->size = {w, h};
    return Sprite(std::move(data));
}

// Sprite size in pixels, then the scale at rest and the scale while held.
struct SizeCase {
    float w, h;
    float start, held;
};

class PieceSizeTest : public ShapeGame, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PieceSizeTest, ScalesBySpriteSize) {
    const SizeCase& c = GetParam();
    OpenGame(PackageType::tuvak);
    GameObject& obj = scene.CreateRoot("Probe");
    // Zero scale at the outset lets the halfway check below measure growth from nothing.
    obj.SetLocalScale({0, 0, 0});
    obj.AddComponent<Image>().sprite = SpriteOfSize(c.w, c.h);
    obj.AddComponent<BoxCollider2D>();
    ChangeObject& piece = obj.AddComponent<ChangeObject>();
    // The size class comes from the sprite on the object's Image, so the sprite has to be in place
    // before either scale is asked for.
    EXPECT_FLOAT_EQ(piece.GetStartScale(), c.start);
    EXPECT_FLOAT_EQ(piece.GetScale(), c.held);

    // A new house piece grows from nothing to its start scale in 0.2 s.
    piece.Init(cm, -1);
    // Half of the growth time gives half of the scale: 0.6 for a piece that rests at 1.2.
    Run(0.1f);
    EXPECT_NEAR(obj.LocalScale().x, c.start / 2, 0.05f);
    // This makes 0.25 s in all, past the end of the growth, so the scale can be compared exactly.
    Run(0.15f);
    EXPECT_EQ(obj.LocalScale(), (Vec3{c.start, c.start, c.start}));
}

// The cases sit on the limits: 250 already counts as large and 100 still as small, while 249 and
// 101 are medium. 250x80 and 100x300 meet both the large and the small rule, and must come out
// large.
INSTANTIATE_TEST_SUITE_P(Classes, PieceSizeTest,
                         ::testing::Values(SizeCase{250, 80, 1.2f, 0.5f},    // large is tested first
                                           SizeCase{100, 300, 1.2f, 0.5f},   // large by its height
                                           SizeCase{100, 200, 2.2f, 1.5f},   // small
                                           SizeCase{101, 249, 1.5f, 1.0f},   // medium
                                           SizeCase{249, 101, 1.5f, 1.0f}),  // medium
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the sizes lose their decimals: 250 by 80 becomes 250x80.
                             return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                    std::to_string(static_cast<int>(info.param.h));
                         });

struct TintCase {
    const char* name;
    int r, g, b;
};

class PieceTintTest : public ShapeGame, public ::testing::WithParamInterface<TintCase> {};

TEST_P(PieceTintTest, TintsOwnImageOnly) {
    const TintCase& c = GetParam();
    OpenGame(PackageType::tuvak);
    GameObject& obj = scene.CreateRoot("Probe");
    Image& image = obj.AddComponent<Image>();
    // Each channel, alpha included, differs from every expected tint, so a channel left untouched
    // shows up as a failure.
    image.color = {0.1f, 0.2f, 0.3f, 0.4f};
    ChangeObject& piece = obj.AddComponent<ChangeObject>();
    Image& overlay = obj.CreateChild("Overlay").AddComponent<Image>();
    const Color overlayColour{0.5f, 0.6f, 0.7f, 1};
    overlay.color = overlayColour;

    piece.ChangeColor(c.name);

    // Bytes become fractions of 255: yellow's 217 is about 0.851. Alpha ends at 1 even though it
    // began at 0.4.
    EXPECT_EQ(image.color, (Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1}));
    EXPECT_EQ(overlay.color, overlayColour);
}

// Names are matched by exact case. "Yellow", the empty name and an unknown one give plain 255,
// 255, 255 instead of keeping the old colour, which differs from the tint named "white".
INSTANTIATE_TEST_SUITE_P(Colours, PieceTintTest,
                         ::testing::Values(TintCase{"yellow", 255, 217, 0}, TintCase{"red", 255, 59, 59},
                                           TintCase{"blue", 0, 165, 255}, TintCase{"green", 105, 224, 58},
                                           TintCase{"white", 255, 244, 227}, TintCase{"Yellow", 255, 255, 255},
                                           TintCase{"", 255, 255, 255}, TintCase{"purple", 255, 255, 255}),
                         [](const auto& info) {
                             // GoogleTest rejects an empty test name, so the case with the empty
                             // colour needs a word of its own.
                             const std::string n = info.param.name;
                             return n.empty() ? std::string("Empty") : n;
                         });

using PieceDragTest = ShapeGame;

TEST_F(PieceDragTest, HousePieceFollowsPointerAtItsGrabOffset) {
    OpenGame(PackageType::quindo);
    PlayCar();
    ChangeObject* piece = PieceInPlay();
    ASSERT_NE(piece, nullptr);
    GameObject& obj = piece->gameObject();
    const Vec3 start = obj.Position();
    const Vec3 grab = start + Vec3{0.3f, -0.2f, 0};  // off the centre, still on the piece

    // Counted beforehand, because playing the car may already have made this sound.
    const std::size_t pressSounds = SoundTimes("Change_Drag").size();
    PointerDown(grab);
    EXPECT_EQ(SoundTimes("Change_Drag").size(), pressSounds + 1);
    // Each step is measured from the grab point, not from the step before. A piece that centred
    // itself on the pointer would be off by the grab offset of 0.3 and -0.2.
    const Vec3 path[] = {{0.5f, 0.25f, 0}, {1.0f, 0.5f, 0}, {-0.75f, 1.5f, 0}};
    for (const Vec3& step : path) {
        PointerMove(grab + step);
        const Vec3 at = obj.Position();
        EXPECT_NEAR(at.x, start.x + step.x, 1e-3f);
        EXPECT_NEAR(at.y, start.y + step.y, 1e-3f);
    }
    // Held, a house piece shrinks to its held scale; released off the pools it goes home.
    Run(0.3f);
    EXPECT_FLOAT_EQ(obj.LocalScale().x, piece->GetScale());
    PointerUp();
    // The position is checked straight after the release, the scale only after 0.3 s, since it
    // needs time to grow back.
    EXPECT_NEAR(Vec3::Distance(obj.Position(), piece->FirstPos()), 0, 1e-4f);
    Run(0.3f);
    EXPECT_FLOAT_EQ(obj.LocalScale().x, piece->GetStartScale());
    EXPECT_FALSE(piece->Correct());
}

TEST_F(PieceDragTest, CarSnapsDuringDragAndNoLongerMoves) {
    OpenGame(PackageType::orvel);
    Run(1.1f);
    GameObject& car = cm->CarObject->gameObject();
    const Vec3 pool = PoolPos(1);
    const Vec3 grab = car.Position() + Vec3{-0.5f, 0.4f, 0};
    // The car keeps this distance to the pointer, so bringing its centre to a spot means moving
    // the pointer to that spot plus the offset.
    const Vec3 offset = grab - car.Position();

    PointerDown(grab);
    // Towards the pool until the car's centre comes within 0.4 of it.
    const Vec3 nearPool = pool + Vec3{0.35f, 0, 0};
    // The last of the twenty steps would put the car's centre 0.35 from the pool, inside the
    // snapping distance. The loop stops at the first step that is accepted, with the pointer still
    // down.
    for (int i = 1; i <= 20 && !cm->CarObject->Correct(); ++i)
        PointerMove(grab + (nearPool + offset - grab) * (static_cast<float>(i) / 20.0f));
    ASSERT_TRUE(cm->CarObject->Correct()) << "snapped before the release";
    const double snapped = Now();
    EXPECT_EQ(car.Position(), pool);
    // The narration sounds once, at the very moment of the snap, so the clock must be read before
    // any more time runs.
    EXPECT_EQ(SoundTimes("red_Tutorial"), std::vector<double>{snapped});
    EXPECT_FALSE(car.GetComponent<BoxCollider2D>()->enabled);

    // Still held and moving: the placed car stays on its pool; the release changes nothing.
    PointerMove(pool + offset + Vec3{2, 2, 0});
    // Both moves lead well away from the pool; a car that still followed the pointer would leave
    // it.
    PointerMove(pool + offset + Vec3{-3, 1, 0});
    EXPECT_EQ(car.Position(), pool);
    PointerUp();
    Run(0.2f);
    EXPECT_EQ(car.Position(), pool);
    // A release that accepted the car a second time would repeat the narration.
    EXPECT_EQ(SoundTimes("red_Tutorial").size(), 1u);
    EXPECT_EQ(cm->CarSpine->CurrentAnimation(), "orvel_down");
}

TEST_F(PieceDragTest, LockedCarIgnoresPressAndGoesHomeWithoutRescaling) {
    OpenGame(PackageType::sabrel);
    GameObject& car = cm->CarObject->gameObject();
    const Vec3 home = car.Position();
    Drag(car, PoolPos(3));  // before the car is unlocked
    EXPECT_EQ(car.Position(), home);
    EXPECT_TRUE(SoundTimes("Change_Drag").empty());
    EXPECT_TRUE(cm->TutorialSpine->gameObject().ActiveSelf()) << "no press reached the car";

    Run(1.0f);
    // The car is moved by hand and the release handler called directly, so the way home is tested
    // without a press or a drag.
    car.SetPosition(home + Vec3{1, 1, 0});
    cm->CarObject->PosMove({});
    EXPECT_LT(Vec3::Distance(car.Position(), home), 1e-4f);
    // A house piece changes its scale when let go; the car must keep scale 1 and start no tween.
    EXPECT_FALSE(Tween::IsTweening(car));
    EXPECT_EQ(car.LocalScale(), (Vec3{1, 1, 1}));
}

}  // namespace
}  // namespace shape_test
