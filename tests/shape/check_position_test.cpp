// The pool test of a drop: pools in index order, the first within reach decides, reach
// inclusive, 0.4 while dragging and 1.2 on release.
#include <string>

#include "core/game_manager.h"
#include "games/shape/change_manager.h"
#include "games/shape/change_object.h"
#include "platform/input/box_collider.h"
#include "platform/graphics/image.h"
#include "platform/anim/skeleton_animation.h"
#include "shape_fixture.h"

namespace shape_test {
namespace {

struct DropCase {
    const char* name;
    int target;       // -1: a house piece
    bool dragEnd;
    Vec3 at;          // where the piece is when tested
    int acceptedBy;   // pool, or -1
    const char* sound;  // what the acceptance plays
};

// Pools on a line in world units: 1 at the origin, 2 at 1.5; 3 and 4 further off, 0 far left.
const Vec3 kPools[] = {{-20, 0, 0}, {0, 0, 0}, {1.5f, 0, 0}, {10, 0, 0}, {11.5f, 0, 0}};
const Vec3 kHome{-5, 3, 0};

const DropCase kCases[] = {
    {"CarBlockedByEarlierPool", 2, true, {1.0f, 0, 0}, -1, ""},
    {"CarOnOwnEarlierPool", 1, true, {1.0f, 0, 0}, 1, "red_Tutorial"},
    {"HousePieceTakesFirstPoolInReach", -1, true, {11.0f, 0, 0}, 3, "Change_Drag"},
    {"ReleaseAtExactlyReach", 2, true, {1.5f, 1.2f, 0}, 2, "blue_Tutorial"},
    {"ReleaseJustBeyondReach", 2, true, {1.5f, 1.21f, 0}, -1, ""},
    {"DragAtExactlyReach", 2, false, {1.5f, 0.4f, 0}, 2, "blue_Tutorial"},
    {"DragJustBeyondReach", 2, false, {1.5f, 0.41f, 0}, -1, ""},
    {"DragNearAnotherPool", 2, false, {0.3f, 0, 0}, -1, ""},
    {"HouseReleaseFarAway", -1, true, {5.0f, 5.0f, 0}, -1, ""},
    {"WhiteCarOnLastPool", 4, true, {11.5f, -1.0f, 0}, 4, "white_Tutorial"},
};

class CheckPositionTest : public ShapeGame, public ::testing::WithParamInterface<DropCase> {};

TEST_P(CheckPositionTest, DecidesByFirstPoolInReach) {
    const DropCase& c = GetParam();
    OpenGame(static_cast<PackageType>(c.target < 0 ? 0 : c.target));
    std::vector<GameObject*> pools;
    for (int i = 0; i < 5; ++i) {
        GameObject& pool = scene.CreateRoot("TestPool" + std::to_string(i));
        pool.SetLocalPosition(kPools[i]);
        pools.push_back(&pool);
    }
    cm->CarStartPos = pools;

    GameObject& obj = scene.CreateRoot("Probe");
    obj.SetLocalPosition(kHome);
    std::string error;
    obj.AddComponent<Image>().sprite = Sprite::FromSceneName("tuvak/tuvak_house_0", error);
    obj.AddComponent<BoxCollider2D>();
    ChangeObject& piece = obj.AddComponent<ChangeObject>();
    piece.Init(cm, c.target);
    Run(0.3f);
    const Vec3 startScale = obj.LocalScale();
    // A house piece is tested while held, at its held scale.
    const float held = piece.GetScale();
    if (c.target < 0) obj.SetLocalScale({held, held, held});
    const Vec3 testedScale = obj.LocalScale();
    obj.SetLocalPosition(c.at);
    const double t = Now();

    cm->CheckPosition(c.target, piece, c.dragEnd);

    if (c.acceptedBy >= 0) {
        EXPECT_TRUE(piece.Correct());
        EXPECT_FALSE(obj.GetComponent<BoxCollider2D>()->enabled);
        EXPECT_EQ(obj.Position(), kPools[c.acceptedBy]);
        EXPECT_EQ(cm->SelectColorNum(), c.acceptedBy);
        EXPECT_EQ(SoundTimes(c.sound), std::vector<double>{t});
        // The car dives; a house piece leaves the car alone.
        const std::string dive = std::string(ValueName(gm->PackageType())) + "_down";
        EXPECT_EQ(cm->CarSpine->CurrentAnimation() == dive, c.target >= 0);
    } else {
        EXPECT_FALSE(piece.Correct());
        EXPECT_EQ(obj.Position(), c.dragEnd ? kHome : c.at) << "a miss on release goes home, during a drag nothing";
        for (const char* id : {"Change_Drag", "red_Tutorial", "blue_Tutorial", "white_Tutorial"})
            EXPECT_TRUE(SoundTimes(id).empty()) << id;
        Run(0.3f);
        // A house piece sent home returns to its start scale; the car is never rescaled.
        EXPECT_EQ(obj.LocalScale(), c.target < 0 && c.dragEnd ? startScale : testedScale);
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, CheckPositionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shape_test

namespace shape_test {
namespace {
// A colour number names its colour and its splash; any other number, negative too, neither.
TEST(ColourNumbers, NameTheColourAndTheSplashAndNothingOutsideTheFive) {
    const struct {
        int number;
        const char* name;
        FXName fx;
    } cases[] = {
        {0, "yellow", FXName::WATER_YELLOW}, {1, "red", FXName::WATER_RED},     {2, "blue", FXName::WATER_BLUE},
        {3, "green", FXName::WATER_GREEN},   {4, "white", FXName::WATER_WHITE}, {5, "", FXName::RESULT},
        {-1, "", FXName::RESULT},            {7, "", FXName::RESULT},           {-2147483647 - 1, "", FXName::RESULT},
        {2147483647, "", FXName::RESULT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChangeManager::GetColorName(c.number), c.name) << c.number;
        EXPECT_EQ(ChangeManager::GetFXName(c.number), c.fx) << c.number;
    }
    EXPECT_EQ(static_cast<int>(FXName::WATER_YELLOW), 3) << "the splashes follow the colour numbers from 3";
}
}  // namespace
}  // namespace shape_test
