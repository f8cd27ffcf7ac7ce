// The controller: the start, a whole game for every package, leaving and restarting it.
#include <algorithm>
#include <set>
#include <string>

#include "core/game_manager.h"
#include "games/shape/change_manager.h"
#include "games/shape/change_object.h"
#include "games/shape/change_object_data.h"
#include "platform/input/box_collider.h"
#include "platform/graphics/image.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "shape_fixture.h"

namespace shape_test {
namespace {

using ChangeManagerTest = ShapeGame;

// The house layouts' detail overlays, by package and piece (yes = the piece has one).
constexpr bool kOverlay[5][5] = {
    {true, true, false, true, true},    // tuvak
    {true, true, false, false, true},   // orvel
    {true, true, false, true, false},   // quindo
    {false, false, false, true, true},  // sabrel
    {false, false, false, false, true}, // fennik
};
// The tints of the pools, in pool order (yellow, red, blue, green, white), as bytes.
constexpr int kTint[5][3] = {{255, 217, 0}, {255, 59, 59}, {0, 165, 255}, {105, 224, 58}, {255, 244, 227}};
Color Tint(int pool) { return {kTint[pool][0] / 255.0f, kTint[pool][1] / 255.0f, kTint[pool][2] / 255.0f, 1}; }
const char* const kColourNames[5] = {"yellow", "red", "blue", "green", "white"};
const char* const kPackageNames[5] = {"tuvak", "orvel", "quindo", "sabrel", "fennik"};

TEST_F(ChangeManagerTest, StartShowsCarCaptionAndHintThenUnlocksTheCar) {
    OpenGame(PackageType::quindo);
    EXPECT_TRUE(cm->gameObject().ActiveSelf());
    EXPECT_TRUE(Stopped("SelectBGM"));
    EXPECT_EQ(SoundTimes("Game1BGM").size(), 1u);
    EXPECT_EQ(cm->CarSpine->CurrentAnimation(), "quindo_standing");
    EXPECT_TRUE(cm->CarSpine->CurrentLoops());
    EXPECT_EQ(cm->CarUpSpine->CurrentAnimation(), "quindo_up");
    EXPECT_EQ(cm->CarUpSpine->gameObject().LocalPosition(), (Vec3{-3000, 2000, 0}));
    EXPECT_EQ(cm->TextSpine->CurrentAnimation(), "blue_s");
    EXPECT_EQ(cm->TutorialSpine->CurrentAnimation(), "blue_tutorial");
    for (GameObject* outline : cm->OutLines) {
        EXPECT_FALSE(outline->ActiveSelf());
        EXPECT_TRUE(Tween::IsTweening(*outline)) << "the blink is attached at once";
    }
    for (const SkeletonAnimation* waiting : cm->CarWaitingSpine) EXPECT_FALSE(waiting->gameObject().ActiveSelf());
    const BoxCollider2D* collider = cm->CarObject->gameObject().GetComponent<BoxCollider2D>();
    // The caption's pop-in is art of its own length; watch for its settling while the car unlocks.
    const double opened = Now();
    double settled = -1;
    const auto step = [&] {
        Frame();
        if (settled < 0 && cm->TextSpine->CurrentAnimation() == "blue_n") settled = Now() - opened;
    };
    while (Now() - opened < 0.9) step();
    EXPECT_FALSE(collider->enabled);
    while (Now() - opened < 1.05) step();
    EXPECT_TRUE(collider->enabled);
    while (settled < 0 && Now() - opened < 10) step();
    EXPECT_NEAR(settled, cm->TextSpine->Duration("blue_s"), kDt + 1e-4) << "the caption settles after its pop-in";
    EXPECT_TRUE(cm->TextSpine->CurrentLoops());

    // The first press hides the hint and the caption and lights the car's own pool.
    PointerDown(cm->CarObject->gameObject().Position());
    EXPECT_FALSE(cm->TutorialSpine->gameObject().ActiveSelf());
    EXPECT_FALSE(cm->TextSpine->gameObject().ActiveSelf());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cm->OutLines[static_cast<std::size_t>(i)]->ActiveSelf(), i == 2);
    PointerUp();
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

// No package, the unused value 5 and a negative one: none of them has a house.
class InitOutsideThePackagesTest : public ShapeGame, public ::testing::WithParamInterface<int> {};

TEST_P(InitOutsideThePackagesTest, LogsAnErrorAndStaysClosed) {
    gm->SelectPackage(static_cast<PackageType>(GetParam()));
    cm->Init();
    Run(1.5f);
    EXPECT_FALSE(cm->gameObject().ActiveSelf());
    EXPECT_TRUE(SoundTimes("Game1BGM").empty());
    EXPECT_TRUE(cm->HouseMakePosList().empty());
    EXPECT_TRUE(cm->HouseRandomPosList().empty());
    EXPECT_EQ(cm->ObjectData(), nullptr) << "nothing of the game was set up";
    EXPECT_FALSE(cm->CarSpine->gameObject().ActiveSelf());
    ASSERT_EQ(GameErrors().size(), 1u);
    EXPECT_NE(GameErrors().front().find(ValueName(static_cast<PackageType>(GetParam()))), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Values, InitOutsideThePackagesTest, ::testing::Values(6, 5, -1),
                         [](const auto& info) { return info.param < 0 ? std::string("Minus1") : std::to_string(info.param); });

class WholeGameTest : public ShapeGame, public ::testing::WithParamInterface<int> {};

TEST_P(WholeGameTest, EveryPieceIsSpawnedColouredAndBuiltIntoTheHouse) {
    const int k = GetParam();
    const std::string package = ValueName(static_cast<PackageType>(k));
    OpenGame(static_cast<PackageType>(k));
    const std::size_t pieces = cm->HouseMakePosList().size();
    ASSERT_GE(pieces, 3u);
    GameObject* holder = cm->HousePos[0]->Parent();
    const Atlas& atlas = cm->PackageAtlas[static_cast<std::size_t>(k)];

    Run(1.1f);
    Drag(cm->CarObject->gameObject(), PoolPos(k));
    std::vector<int> pools;
    for (std::size_t n = 0; n < pieces; ++n) {
        RunUntil([&] { return cm->HouseObjectList().size() == n + 1; }, 12);
        ASSERT_EQ(cm->HouseObjectList().size(), n + 1);
        ChangeObject* piece = cm->HouseObjectList()[n].get();
        GameObject& obj = piece->gameObject();
        const std::string sprite = package + "_house_" + std::to_string(n);
        EXPECT_EQ(obj.Name(), std::to_string(n));
        EXPECT_EQ(obj.Parent(), holder);
        EXPECT_EQ(obj.LocalPosition(), ChangeManager::HOUSE_FIRST_POS);
        const Image* image = obj.GetComponent<Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->sprite.Name(), sprite);
        const Vec2 size = atlas.GetSprite(sprite).Size();
        EXPECT_EQ(obj.rect->size, size);
        EXPECT_EQ(obj.GetComponent<BoxCollider2D>()->size, size);
        EXPECT_TRUE(obj.GetComponent<BoxCollider2D>()->enabled);
        EXPECT_LT(obj.LocalScale().x, 0.2f) << "grows from nothing";
        const bool overlay = kOverlay[k][n];
        ASSERT_EQ(obj.ChildCount(), overlay ? 1u : 0u);
        if (overlay) {
            const GameObject& detail = *obj.Child(0);
            EXPECT_EQ(detail.GetComponent<Image>()->sprite.Name(), sprite + "c");
            EXPECT_EQ(detail.rect->size, atlas.GetSprite(sprite + "c").Size());
            EXPECT_EQ(detail.LocalScale(), (Vec3{1, 1, 1}));
            EXPECT_EQ(detail.LocalPosition(), (Vec3{}));
            EXPECT_EQ(detail.GetComponent<BoxCollider2D>(), nullptr);
            EXPECT_EQ(detail.GetComponent<ChangeObject>(), nullptr);
        }
        Run(0.25f);
        // The resting scale of its size class: large 1.2, small 2.2, medium 1.5.
        const float s = size.x >= 250 || size.y >= 250 ? 1.2f : size.x <= 100 || size.y <= 100 ? 2.2f : 1.5f;
        EXPECT_EQ(obj.LocalScale(), (Vec3{s, s, s}));

        const int pool = static_cast<int>((n * 2 + 1) % 5);
        pools.push_back(pool);
        Drag(obj, PoolPos(pool));
        EXPECT_TRUE(piece->Correct());
        EXPECT_EQ(cm->SelectColorNum(), pool);
        // The background goes to the far end only once the last piece is coloured.
        if (n + 1 < pieces) {
            RunUntil([&] { return cm->HouseObjectList().size() == n + 2; }, 12);
            EXPECT_GE(cm->BGObj->LocalPosition().x, ChangeManager::BG_MOVE_POS_FOR_CAR - 1e-3f);
        }
    }
    Run(11.0f);  // the last colouring (8.27 s), then the assembly (2.3 s)
    EXPECT_FLOAT_EQ(cm->BGObj->LocalPosition().x, -ChangeManager::BG_ORIGNAL_POS);
    for (std::size_t n = 0; n < pieces; ++n) {
        GameObject& obj = cm->HouseObjectList()[n]->gameObject();
        EXPECT_EQ(obj.LocalScale(), (Vec3{1.5f, 1.5f, 1.5f})) << n;
        EXPECT_FLOAT_EQ(obj.LocalEuler().z, 0) << n;
        EXPECT_LT(Vec3::Distance(obj.Position(), cm->HouseMakePosList()[n]->Position()), 1e-3f) << n;
        EXPECT_EQ(obj.GetComponent<Image>()->color, Tint(pools[n])) << n;
        if (obj.ChildCount() > 0) {
            EXPECT_EQ(obj.Child(0)->GetComponent<Image>()->color, Color::White()) << "overlays keep their colours";
        }
    }
    const SkeletonAnimation* waiting = cm->CarWaitingSpine[static_cast<std::size_t>(k)];
    EXPECT_EQ(waiting->CurrentAnimation(), "clear");
    EXPECT_TRUE(gm->ButtonInActive());
    EXPECT_EQ(SoundTimes(package + "_Select").size(), 1u);
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

INSTANTIATE_TEST_SUITE_P(Packages, WholeGameTest, ::testing::Range(0, 5),
                         [](const auto& info) { return ValueName(static_cast<PackageType>(info.param)); });

TEST_F(ChangeManagerTest, PressOnNewPieceLightsOwnPoolAtOnceOthersFollow) {
    OpenGame(PackageType::sabrel);
    Run(1.1f);
    Drag(cm->CarObject->gameObject(), PoolPos(3));
    RunUntil([&] { return !cm->HouseObjectList().empty(); }, 12);
    const auto shown = [&] {
        std::string s;
        for (GameObject* o : cm->OutLines) s += o->ActiveSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(shown(), "10000");
    Run(0.05f);
    PointerDown(PieceInPlay()->gameObject().Position());
    EXPECT_EQ(shown(), "10010");
    Run(0.07f);
    EXPECT_EQ(shown(), "11010");
    Run(0.3f);
    EXPECT_EQ(shown(), "11111");
    // All of them blink: alpha runs down and back up, a second each way.
    const Image* image = cm->OutLines[4]->GetComponent<Image>();
    const float a0 = image->color.a;
    Run(0.5f);
    EXPECT_NE(image->color.a, a0);
    PointerUp();
}

TEST_F(ChangeManagerTest, PieceHeldWhileGrowingAndDroppedBeforeEveryOutlineAppeared) {
    OpenGame(PackageType::quindo);
    Run(1.1f);
    Drag(cm->CarObject->gameObject(), PoolPos(2));
    // The first piece has just been spawned: the outlines are still coming up one by one.
    RunUntil([&] { return !cm->HouseObjectList().empty(); }, 12);
    ASSERT_EQ(cm->HouseObjectList().size(), 1u);
    ChangeObject* piece = PieceInPlay();
    ASSERT_NE(piece, nullptr);
    GameObject& obj = piece->gameObject();
    Run(0.05f);
    // Pressed while it still grows in: the held size takes over from the growth.
    PointerDown(obj.Position());
    Run(0.22f);
    const float held = piece->GetScale();
    EXPECT_EQ(obj.LocalScale(), (Vec3{held, held, held}));
    PointerMove(PoolPos(4));
    PointerUp();  // released 0.32 s after it appeared, before the fifth outline
    ASSERT_TRUE(piece->Correct());
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        for (std::size_t i = 0; i < cm->OutLines.size(); ++i)
            ASSERT_FALSE(cm->OutLines[i]->ActiveSelf()) << "outline " << i << " lit during the dive, frame " << frame;
    }
}

// Where back or home can come: anywhere before the celebration begins, also while the child
// holds the car or a piece.
struct Phase {
    const char* name;
    float afterOpen;       // seconds after the game opens
    int drops;             // accepted drops: the car, then house pieces
    float afterDrop;       // seconds after the last drop
    bool home = false;     // the home button instead of back
    bool holding = false;  // the pointer is down on the car or the piece in play, and moving
};

class CloseTest : public ShapeGame, public ::testing::WithParamInterface<Phase> {};

TEST_P(CloseTest, LeavingLeavesNothingBehind) {
    const Phase& p = GetParam();
    OpenGame(PackageType::tuvak);
    Run(p.afterOpen);
    const Vec3 home = cm->CarObject->FirstPos();
    for (int d = 0; d < p.drops; ++d) {
        if (d == 0) {
            Drag(cm->CarObject->gameObject(), PoolPos(0));
            continue;
        }
        RunUntil([&] { return cm->HouseObjectList().size() == static_cast<std::size_t>(d); }, 12);
        Run(0.3f);
        Drag(PieceInPlay()->gameObject(), PoolPos(d % 5));
    }
    Run(p.afterDrop);
    if (p.drops > 0) {
        ASSERT_GT(scene.Find("FXParent")->ChildCount(), 0u) << "splashes to clear away";
    }
    if (p.drops > 1 || p.afterDrop > 8.5f) {
        ASSERT_FALSE(cm->HouseObjectList().empty()) << "pieces to clear away";
    }
    GameObject* held = nullptr;
    if (p.holding) {
        held = p.drops == 0 ? &cm->CarObject->gameObject() : &PieceInPlay()->gameObject();
        PointerDown(held->Position());
        PointerMove(held->Position() + Vec3{1.0f, 0.5f, 0});
        ASSERT_GT(Vec3::Distance(held->Position(), p.drops == 0 ? home : PieceInPlay()->FirstPos()), 0.5f) << "held and moving";
    }
    const double closed = Now();

    if (p.home) gm->ClickHomeButton();
    else gm->ClickBackButton();
    if (held) {
        // The child drags on to the car's own pool and lets go: nothing of the game may follow.
        PointerMove(PoolPos(0));
        PointerUp();
    }

    EXPECT_FALSE(cm->gameObject().ActiveSelf());
    EXPECT_LT(Vec3::Distance(cm->CarObject->gameObject().Position(), home), 1e-4f);
    EXPECT_EQ(cm->BGObj->LocalPosition(), (Vec3{ChangeManager::BG_ORIGNAL_POS, 0, 0}));
    EXPECT_FALSE(Tween::IsTweening(*cm->BGObj));
    EXPECT_FALSE(Tween::IsTweening(*cm->ShadowObj));
    EXPECT_TRUE(cm->HouseObjectList().empty());
    EXPECT_TRUE(cm->HouseRandomPosList().empty());
    EXPECT_TRUE(cm->HouseMakePosList().empty());
    EXPECT_EQ(gm->GameType(), GameType::NONE);
    EXPECT_TRUE(Stopped("Game1BGM"));
    // Back goes to the game selection, home to the packages, each with its music.
    const auto music = SoundTimes(p.home ? "MainBGM" : "SelectBGM");
    EXPECT_TRUE(!music.empty() && music.back() >= closed) << "the next screen's music";

    Run(10);
    EXPECT_EQ(scene.Find("FXParent")->ChildCount(), 0u);
    EXPECT_TRUE(FxSince(closed).empty()) << "no effect appears later";
    for (const auto& child : cm->HousePos[0]->Parent()->Children())
        EXPECT_EQ(child->GetComponent<ChangeObject>(), nullptr) << "piece " << child->Name() << " left";
    EXPECT_EQ(cm->BGObj->LocalPosition().x, ChangeManager::BG_ORIGNAL_POS);
    for (const Event& e : Find("sound")) {
        if (e.t <= closed) continue;
        const std::string id = e.Str("id");
        EXPECT_FALSE(id.starts_with("Change_") || id.ends_with("_smile") || id.ends_with("_Tutorial")) << id;
    }
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

INSTANTIATE_TEST_SUITE_P(Phases, CloseTest,
                         ::testing::Values(Phase{"CarLocked", 0.5f, 0, 0}, Phase{"CarFree", 1.5f, 0, 0},
                                           Phase{"CarDiving", 1.1f, 1, 1.2f}, Phase{"CarSequenceScrolling", 1.1f, 1, 2.5f},
                                           Phase{"CarUpBeforeItsSplash", 1.1f, 1, 5.1f}, Phase{"PieceInPlay", 1.1f, 1, 9.0f},
                                           Phase{"PieceUnderWater", 1.1f, 2, 4.0f}, Phase{"SecondPieceComingUp", 1.1f, 3, 5.4f},
                                           Phase{"CarHeld", 1.5f, 0, 0, false, true}, Phase{"PieceHeld", 1.1f, 1, 9.0f, false, true},
                                           Phase{"HomeCarSequence", 1.1f, 1, 2.5f, true}, Phase{"HomeCarHeld", 1.5f, 0, 0, true, true},
                                           Phase{"HomePieceHeld", 1.1f, 1, 9.0f, true, true}, Phase{"HomePieceUnderWater", 1.1f, 2, 4.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeManagerTest, ACarHeldThroughBackCannotBeDraggedBeforeTheNextGameUnlocksIt) {
    for (const auto& [home, moved] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
        SCOPED_TRACE(std::string(home ? "home" : "back") + (moved ? ", moved first" : ", at once"));
        OpenGame(PackageType::tuvak);
        Run(1.5f);
        GameObject& car = cm->CarObject->gameObject();
        const Vec3 start = car.Position();
        PointerDown(car.Position());
        if (moved) PointerMove(car.Position() + Vec3{0.5f, 0.5f, 0});
        if (home) gm->ClickHomeButton();
        else gm->ClickBackButton();
        PointerUp();

        // The child opens the game again at once and drags the car onto its pool.
        OpenGame(PackageType::tuvak);
        const double reopened = Now();
        Drag(car, PoolPos(0), 20);
        EXPECT_FALSE(cm->CarObject->Correct()) << "accepted before its unlock";
        EXPECT_LT(Vec3::Distance(car.Position(), start), 1e-4f) << "moved before its unlock";
        EXPECT_TRUE(cm->TutorialSpine->gameObject().ActiveSelf()) << "the hint stays until a press that counts";
        const auto narration = SoundTimes("yellow_Tutorial");
        EXPECT_TRUE(narration.empty() || narration.back() < reopened);

        // Once unlocked, a fresh press drags it as usual.
        Run(1.0f);
        Drag(car, PoolPos(0));
        EXPECT_TRUE(cm->CarObject->Correct());
        gm->ClickBackButton();
        Run(0.1f);
    }
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

TEST_F(ChangeManagerTest, RestartHoldsSlotsOnceAndReshufflesRestingSpots) {
    OpenGame(PackageType::orvel);
    std::set<std::vector<GameObject*>> orders;
    for (int restart = 0; restart < 6; ++restart) {
        if (restart > 0) {
            PlayCar();
            gm->ReStartGame();
        }
        EXPECT_EQ(cm->HouseMakePosList(), cm->OrvelPos);
        std::vector<GameObject*> shuffled = cm->HouseRandomPosList();
        orders.insert(shuffled);
        std::vector<GameObject*> sorted = cm->HousePos;
        std::sort(shuffled.begin(), shuffled.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(shuffled, sorted) << "a new order of the same spots";
        EXPECT_TRUE(cm->HouseObjectList().empty());
        EXPECT_FALSE(cm->CarObject->Correct());
        EXPECT_FALSE(cm->CarObject->gameObject().GetComponent<BoxCollider2D>()->enabled);
        EXPECT_EQ(cm->HouseNum(), 0);
    }
    EXPECT_GT(orders.size(), 1u);
    EXPECT_TRUE(GameErrors().empty()) << GameErrors().front();
}

}  // namespace
}  // namespace shape_test

namespace shape_test {
namespace {

// Every name the game composes is in the shipped content, written out: each package's pieces and
// exactly the overlays of the table, the car's, the caption's, the hint's and the waiting cars'
// animations. The houses hold pieces of all three size classes, and each rests at its class's scale.
TEST_F(ChangeManagerTest, ContentHoldsEveryNameTheGameComposes) {
    ASSERT_EQ(cm->PackageAtlas.size(), 5u);
    ASSERT_EQ(cm->CarWaitingSpine.size(), 5u);
    const std::vector<GameObject*>* slots[5] = {&cm->TuvakPos, &cm->OrvelPos, &cm->QuindoPos, &cm->SabrelPos, &cm->FennikPos};
    std::set<std::string> classes;
    for (int k = 0; k < 5; ++k) {
        const std::string package = kPackageNames[k];
        SCOPED_TRACE(package);
        const Atlas& atlas = cm->PackageAtlas[static_cast<std::size_t>(k)];
        ASSERT_GE(slots[k]->size(), 3u);
        ASSERT_LE(slots[k]->size(), 5u);
        for (std::size_t n = 0; n < slots[k]->size(); ++n) {
            const std::string piece = package + "_house_" + std::to_string(n);
            ASSERT_TRUE(atlas.Has(piece)) << piece;
            EXPECT_EQ(atlas.Has(piece + "c"), kOverlay[k][n]) << piece << "c";
            const Vec2 size = atlas.GetSprite(piece).Size();
            // Large from 250 pixels either way, small to 100 either way, medium between.
            classes.insert(size.x >= 250 || size.y >= 250 ? "large" : size.x <= 100 || size.y <= 100 ? "small" : "medium");
        }
        for (const std::string& anim : {package + "_standing", package + "_down"})
            EXPECT_TRUE(cm->CarSpine->HasAnimation(anim)) << anim;
        EXPECT_TRUE(cm->CarUpSpine->HasAnimation(package + "_up"));
        const std::string colour = kColourNames[k];
        for (const std::string& anim : {colour + "_s", colour + "_n"}) EXPECT_TRUE(cm->TextSpine->HasAnimation(anim)) << anim;
        EXPECT_TRUE(cm->TutorialSpine->HasAnimation(colour + "_tutorial"));
        for (const char* anim : {"start", "standing", "standing_to_clear", "clear"})
            EXPECT_TRUE(cm->CarWaitingSpine[static_cast<std::size_t>(k)]->HasAnimation(anim)) << anim;
    }
    EXPECT_EQ(classes, (std::set<std::string>{"large", "medium", "small"}));
    EXPECT_GE(cm->HousePos.size(), 5u);
    EXPECT_EQ(cm->OutLines.size(), 5u);
}

}  // namespace
}  // namespace shape_test
