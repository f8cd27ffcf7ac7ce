/*
 * Checks how a tree of objects turns local position, turn and scale into world values and back
 * again. The tests build a few objects in a fresh Scene, set their local values, often through
 * Place, and compare what they read with numbers worked out by hand or with a round trip. Parents
 * are placed after their children exist, so a change to a parent has to reach what hangs below it.
 * Other tests move objects within the tree, reorder siblings and multiply a local matrix by its
 * inverse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/engine_scene.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace {
// An absolute tolerance. Checks that divide by a scale of 0.01 use 1e-3 instead, since the
// division makes rounding errors a hundred times larger.
constexpr float kTol = 1e-4f;

// Scale defaults to 1 on each axis, so a case can leave it out and give just a position and a
// turn.
struct Placement {
    Vec3 position;
    float turn;  // degrees about z
    Vec3 scale{1, 1, 1};
};

// Sets local values, so the result in the world depends on the parents. The turns about x and y
// are reset to 0.
void Place(GameObject& o, const Placement& p) {
    o.SetLocalPosition(p.position);
    o.SetLocalEuler({0, 0, p.turn});
    o.SetLocalScale(p.scale);
}

TEST(TransformTest, WorldAndLocalAgreeUnderTurnedAndScaledParents) {
    const struct {
        const char* name;
        Placement grandparent, parent;
        Vec3 childLocal;
        // Each level scales first, then turns, then adds its position. In "two turns" (0.5, 0)
        // doubles to (1, 0), turns 90 to (0, 1) and moves to (1, 1); the grandparent turns that
        // 180 to (-1, -1) and moves it to (-2, -1).
        Vec3 childWorld;  // worked out by hand
    } cases[] = {
        {"plain offsets", {{1, 2, 0}, 0}, {{3, 4, 0}, 0}, {0.5f, 0.5f, 0}, {4.5f, 6.5f, 0}},
        {"parent turned and doubled", {{0, 0, 0}, 0}, {{2, 1, 0}, 90, {2, 2, 1}}, {1, 0, 0}, {2, 3, 0}},
        {"two turns", {{-1, 0, 0}, 180}, {{1, 0, 0}, 90, {2, 2, 1}}, {0.5f, 0, 0}, {-2, -1, 0}},
        {"uneven scale", {{0, 0, 0}, 0}, {{0, 0, 0}, 0, {2, 3, 1}}, {1, 1, 0}, {2, 3, 0}},
        {"depth adds up", {{0, 0, 5}, 0}, {{0, 0, -2}, 45}, {0, 0, 1}, {0, 0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        GameObject& gp = scene.CreateRoot("GP");
        GameObject& parent = gp.CreateChild("P");
        GameObject& child = parent.CreateChild("C");
        Place(gp, c.grandparent);
        Place(parent, c.parent);
        child.SetLocalPosition(c.childLocal);

        // The child's local position is a point in its parent's space, so the parent's
        // TransformPoint must agree with the child's world position, and the inverse must lead
        // back.
        ExpectNear(child.Position(), c.childWorld, kTol);
        ExpectNear(parent.TransformPoint(c.childLocal), c.childWorld, kTol);
        ExpectNear(parent.InverseTransformPoint(c.childWorld), c.childLocal, kTol);

        // Setting the world position lands there, whatever the parents do.
        for (const Vec3 w : {Vec3{0, 0, 0}, Vec3{-3.5f, 2.25f, 1}, Vec3{7, -1, 0}}) {
            child.SetPosition(w);
            ExpectNear(child.Position(), w, kTol);
            // Here w is taken as a point in the child's own space; the round trip must hold from
            // each place the child was just moved to.
            ExpectNear(child.InverseTransformPoint(child.TransformPoint(w)), w, kTol);
        }
    }
}

TEST(TransformTest, WorldRotationAndScaleGatherTheParents) {
    Scene scene;
    GameObject& parent = scene.CreateRoot("P");
    GameObject& child = parent.CreateChild("C");
    Place(parent, {{0, 0, 0}, 30, {2, 3, 1}});
    Place(child, {{0, 0, 0}, 45, {0.5f, 2, 1}});
    // Turns add up, 30 + 45, and scales multiply axis by axis: 2 * 0.5 = 1 and 3 * 2 = 6. The
    // child's own turn does not mix the axes of the scale.
    EXPECT_NEAR(child.WorldRotationZ(), 75, kTol);
    ExpectNear(child.LossyScale(), {1, 6, 1}, kTol);
}

TEST(TransformTest, SetParentKeepsTheWorldOrTheLocalPlacementAsAsked) {
    for (const bool keepWorld : {true, false}) {
        SCOPED_TRACE(keepWorld ? "world kept" : "local kept");
        Scene scene;
        GameObject& newParent = scene.CreateRoot("New");
        Place(newParent, {{3, 0, 0}, 90, {2, 2, 1}});
        GameObject& o = scene.CreateRoot("O");
        Place(o, {{1, 1, 0}, 30});
        o.SetParent(&newParent, keepWorld);
        ASSERT_EQ(o.Parent(), &newParent);
        EXPECT_EQ(scene.Find("New/O"), &o);
        // O has left the list of roots, so New is the one root.
        EXPECT_EQ(scene.Roots().size(), 1u);
        if (keepWorld) {
            ExpectNear(o.Position(), {1, 1, 0}, kTol);
            EXPECT_NEAR(o.WorldRotationZ(), 30, kTol);
            ExpectNear(o.LossyScale(), {1, 1, 1}, kTol);
            // To keep a world turn of 30 under a parent turned 90, the local turn becomes 30 - 90.
            // The local scale likewise has to halve to cancel the parent's doubling.
            EXPECT_NEAR(o.LocalEuler().z, -60, kTol);
        } else {
            ExpectNear(o.LocalPosition(), {1, 1, 0}, kTol);
            // The quarter turn takes (2, 2) to (-2, 2), which added to (3, 0) gives (1, 2).
            ExpectNear(o.Position(), {1, 2, 0}, kTol);  // (3, 0) + turned (2, 2)
            EXPECT_NEAR(o.WorldRotationZ(), 120, kTol);
        }
        // Back to the top, where the world placement is the local one.
        const Vec3 world = o.Position();
        o.SetParent(nullptr, true);
        EXPECT_EQ(o.Parent(), nullptr);
        ExpectNear(o.LocalPosition(), world, kTol);
        EXPECT_EQ(scene.Roots().size(), 2u);
    }
}

TEST(TransformTest, SetParentRefusesToMakeACycle) {
    Scene scene;
    GameObject& a = scene.CreateRoot("A");
    GameObject& b = a.CreateChild("B");
    GameObject& c = b.CreateChild("C");
    // Neither a descendant nor the object itself may become the parent. Both calls must leave the
    // tree as it was, or a walk up the parents would never end.
    a.SetParent(&c);
    a.SetParent(&a);
    EXPECT_EQ(a.Parent(), nullptr);
    EXPECT_EQ(scene.Find("A/B/C"), &c);
}

TEST(TransformTest, SiblingIndexIsThePlaceAmongChildrenOrRoots) {
    Scene scene;
    GameObject& canvas = scene.CreateRoot("Canvas");
    GameObject& other = scene.CreateRoot("Other");
    for (const char* name : {"A", "B", "C", "D"}) canvas.CreateChild(name);
    GameObject& b = *canvas.Child(1);
    const auto order = [&] {
        std::string s;
        for (const auto& c : canvas.Children()) s += c->Name();
        return s;
    };
    EXPECT_EQ(b.SiblingIndex(), 1u);
    // A trip to another parent and back loses the old place: B was second and returns as last.
    b.SetParent(&other);
    b.SetParent(&canvas);
    EXPECT_EQ(order(), "ACDB") << "a new parent puts it last";
    // The index is the place B has afterwards, with the others closing up around it.
    b.SetSiblingIndex(1);
    EXPECT_EQ(order(), "ABCD");
    b.SetSiblingIndex(99);
    EXPECT_EQ(order(), "ACDB") << "clamped to the last place";
    b.SetSiblingIndex(0);
    EXPECT_EQ(order(), "BACD");
    // Roots are numbered by the same rule, in the order they were made.
    EXPECT_EQ(other.SiblingIndex(), 1u);
    other.SetSiblingIndex(0);
    EXPECT_EQ(scene.Roots().front().get(), &other);
}

TEST(AffineTest, InverseUndoesTheMatrix) {
    // The cases include a mirrored x axis and a scale of 0.01, whose inverse has entries near 100.
    const Placement placements[] = {
        {{0, 0, 0}, 0}, {{3, -2, 1}, 37, {2, 0.5f, 1}}, {{-1, 4, 0}, 180, {-1, 1, 1}}, {{0.5f, 0.5f, 0}, -90, {0.01f, 0.01f, 1}},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(std::to_string(p.turn));
        Scene scene;
        GameObject& o = scene.CreateRoot("O");
        Place(o, p);
        const Affine m = o.LocalMatrix();
        const Affine id = m * m.Inverse();
        EXPECT_NEAR(id.a, 1, kTol);
        EXPECT_NEAR(id.b, 0, kTol);
        EXPECT_NEAR(id.c, 0, kTol);
        EXPECT_NEAR(id.d, 1, kTol);
        // The offset is multiplied by the inverse's large entries, so it gets the looser
        // tolerance.
        EXPECT_NEAR(id.tx, 0, 1e-3f);
        EXPECT_NEAR(id.ty, 0, 1e-3f);
        EXPECT_NEAR(id.tz, 0, kTol);
        for (const Vec3 q : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-40, 7.5f, 0}})
            ExpectNear(m.Inverse().Apply(m.Apply(q)), q, 1e-3f);
    }
    // A collapsed scale has no inverse; it must still give numbers, not NaN or infinity.
    const Affine flat{0, 0, 0, 0, 1, 2, 0};
    const Vec3 v = flat.Inverse().Apply({5, 5, 0});
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST(TransformTest, ACanvasTurnsCanvasUnitsIntoWorldUnits) {
    Scene scene;
    GameObject& canvas = scene.CreateRoot("Canvas");
    canvas.SetLocalScale({0.01f, 0.01f, 0.01f});
    GameObject& panel = canvas.CreateChild("Panel");
    panel.SetLocalPosition({-800, 400, 0});
    ExpectNear(panel.Position(), {-8, 4, 0}, kTol);
    GameObject& item = panel.CreateChild("Item");
    // Scaling the panel moves what is inside it: the item's 100 units become 200, so it sits at
    // -800 + 200 = -600 canvas units, or -6 in the world.
    panel.SetLocalScale({2, 2, 1});
    item.SetLocalPosition({100, 0, 0});
    ExpectNear(item.Position(), {-6, 4, 0}, kTol);
    ExpectNear(canvas.InverseTransformPoint({1.2f, 0, 0}), {120, 0, 0}, 1e-3f);
    panel.SetPosition({1.5f, -2, 0});
    // World units are divided by the canvas scale on the way back: 1.5 / 0.01 = 150.
    ExpectNear(panel.LocalPosition(), {150, -200, 0}, 1e-3f);
}
}  // namespace
