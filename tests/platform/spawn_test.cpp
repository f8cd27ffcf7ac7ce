/*
 * Checks how Scene::Instantiate copies a tree of objects with its components. References that
 * point inside the copied tree must be redirected to the matching parts of the copy, while
 * references to outside objects and null entries stay as they are. The fixture builds a template,
 * Effect with a child Spark, whose CoreLinks components point at each other in several ways.
 * Further tests cover startup and sequences of a copy, its placement, trace events, and components
 * whose type was never registered, so registration has to come before copying.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_scene.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"
#include "platform/base/trace.h"

namespace {
constexpr float kDt = 1.0f / 60;

// A reference nested in a plain struct with its own Reflect. The remapping has to descend into it,
// since the component that holds it exposes only the struct.
struct Anchor {
    GameObject* where = nullptr;
    template <class V>
    void Reflect(V& v) {
        v.Field("where", where);
    }
};

// Holds one field for each form a reference takes in these tests: object, component, list, nested
// struct and binding target. It also records its own Awake and Start calls and its taps.
class CoreLinks : public Component {
public:
    // True only when self already points at the object being awoken, so a copy that awakes before
    // its references are redirected would record false.
    void Awake() override { awokeRemapped = self == &gameObject(); }
    void Start() override { ++starts; }
    void Tap(int n) { taps.push_back(n); }
    // Lists the fields the remapping is tested on. The counter starts is left out, yet a copy
    // carries its value over, so being copied does not depend on being listed here.
    template <class V>
    void Reflect(V& v) {
        v.Field("value", value);
        v.Field("self", self);
        v.Field("child", child);
        v.Field("outside", outside);
        v.Field("sibling", sibling);
        v.Field("list", list);
        v.Field("anchor", anchor);
        v.Field("onTap", onTap);
        // Makes Tap callable by name, which is how a binding to "CoreLinks.Tap" reaches it.
        v.Operation("Tap", &CoreLinks::Tap);
    }
    int value = 0;
    GameObject* self = nullptr;
    GameObject* child = nullptr;
    GameObject* outside = nullptr;
    CoreLinks* sibling = nullptr;
    std::vector<GameObject*> list;
    Anchor anchor;
    Binding onTap;
    std::vector<int> taps;
    bool awokeRemapped = false;
    int starts = 0;
};

// A component whose Component part does not sit at the start of the object.
struct Mixin {
    virtual ~Mixin() = default;
    int mixed = 1;
};
// With Mixin as the first base, a CoreMulti pointer and a Component pointer to the same object
// hold different addresses. A remap that compared raw addresses would miss the self field.
class CoreMulti : public Mixin, public Component {
public:
    template <class V>
    void Reflect(V& v) {
        v.Field("self", self);
    }
    CoreMulti* self = nullptr;
};

// Deliberately absent from SetUpTestSuite, so that copying meets a component type it does not
// know.
class Unlisted : public Component {};

// Waits for the next frame without end, so it still counts as running whenever a test looks.
Sequence Co_Forever() {
    for (;;) co_await Wait::NextFrame{};
}

class SpawnTest : public ::testing::Test {
protected:
    // Runs once before the first fixture is built. Without these registrations Instantiate would
    // drop the components the tests examine.
    static void SetUpTestSuite() {
        RegisterComponent<CoreLinks>("CoreLinks");
        RegisterComponent<CoreMulti>("CoreMulti");
    }
    // The body runs after the member initializers below, so all objects and components exist
    // before the links between them are set.
    SpawnTest() {
        effect.SetLocalPosition({1, 2, 0});
        spark.SetLocalPosition({0.5f, 0, 0});
        spark.InitActive(false);
        top.value = 7;
        top.self = &effect;
        top.child = &spark;
        top.outside = &world;
        top.sibling = &sparkLinks;
        top.list = {&effect, &world, &spark, nullptr};
        top.anchor.where = &spark;
        top.onTap = {&effect, "CoreLinks.Tap", 2};
        sparkLinks.self = &spark;
        sparkLinks.sibling = &top;
        sparkLinks.outside = &world;
    }
    // Declaration order matters here: each reference is initialized from members above it, with
    // the scene first and the components after their objects.
    Scene scene;
    GameObject& world = scene.CreateRoot("World");
    GameObject& effect = scene.Templates().CreateChild("Effect");
    GameObject& spark = effect.CreateChild("Spark");
    CoreLinks& top = effect.AddComponent<CoreLinks>();
    CoreLinks& sparkLinks = spark.AddComponent<CoreLinks>();
};

// Covers each kind of reference in one copy: those into the template move to the copy, those to
// World stay. The template is then checked to be unchanged.
TEST_F(SpawnTest, ACopyPointsAtItsOwnPartsAndStillAtTheWorldOutside) {
    GameObject& copy = scene.Instantiate(effect, &world);
    ASSERT_EQ(copy.Parent(), &world);
    GameObject* copySpark = copy.FindChild("Spark");
    ASSERT_NE(copySpark, nullptr);
    EXPECT_NE(copySpark, &spark);
    EXPECT_FALSE(copySpark->ActiveSelf()) << "the shown flags are copied";
    EXPECT_EQ(copySpark->LocalPosition(), (Vec3{0.5f, 0, 0}));

    const auto* c = copy.GetComponent<CoreLinks>();
    const auto* cs = copySpark->GetComponent<CoreLinks>();
    ASSERT_TRUE(c && cs);
    EXPECT_NE(c, &top);
    EXPECT_EQ(c->value, 7);
    EXPECT_EQ(c->self, &copy);
    EXPECT_EQ(c->child, copySpark);
    EXPECT_EQ(c->sibling, cs);
    EXPECT_EQ(cs->sibling, c);
    EXPECT_EQ(cs->self, copySpark);
    // Order and length are kept, the null entry stays null, and World remains the same object
    // because it lies outside the copied tree.
    EXPECT_EQ(c->list, (std::vector<GameObject*>{&copy, &world, copySpark, nullptr}));
    EXPECT_EQ(c->anchor.where, copySpark);
    EXPECT_EQ(c->onTap.target, &copy);
    EXPECT_EQ(c->outside, &world);
    EXPECT_EQ(cs->outside, &world);
    EXPECT_TRUE(c->awokeRemapped) << "Awake comes after the references are remapped";

    // The template is untouched.
    EXPECT_EQ(top.self, &effect);
    EXPECT_EQ(top.sibling, &sparkLinks);
    EXPECT_EQ(top.onTap.target, &effect);

    // The copied binding reaches the copy.
    c->onTap.Invoke();
    // The binding carries the argument 2. It arrives at the copy alone, which shows that the
    // target was really redirected and not just reported so.
    EXPECT_EQ(c->taps, (std::vector<int>{2}));
    EXPECT_TRUE(top.taps.empty());
}

TEST_F(SpawnTest, ACopyIsAwakeAndStartsFreshWithoutTheOriginalsSequences) {
    GameObject& shown = scene.CreateRoot("Shown");
    CoreLinks& running = shown.AddComponent<CoreLinks>();
    running.StartSequence(Co_Forever());
    // Lets the original start before it is copied, so its count is 1 and a Start of the copy can
    // be told apart from the copied value.
    scene.Step(kDt);
    ASSERT_EQ(running.starts, 1);

    GameObject& copy = scene.Instantiate(shown);
    auto* c = copy.GetComponent<CoreLinks>();
    EXPECT_FALSE(scene.Sequences().HasRunning(c));
    EXPECT_TRUE(scene.Sequences().HasRunning(&running));
    // The first step is enough for the copy's Start, giving 1 + 1 = 2. The second would show a
    // Start that repeats.
    scene.Step(kDt);
    scene.Step(kDt);
    EXPECT_EQ(c->starts, 2) << "one Start of its own, on top of the copied count";
    // Counts the shown object and its copy. The CoreLinks on the template objects are not found.
    EXPECT_EQ(scene.FindObjectsOfType<CoreLinks>().size(), 2u);
}

// Holder's quarter turn takes the local (2, 0) to (0, 2), and its position makes that (1, 3).
// Keeping the local placement under Target gives 5 + 2 * 2 = 9 on x and no turn. A null parent
// puts the copy at the top of the scene.
TEST_F(SpawnTest, ACopyStandsWhereTheOriginalDoesOrAtItsLocalPlacement) {
    GameObject& holder = scene.CreateRoot("Holder");
    holder.SetLocalPosition({1, 1, 0});
    holder.SetLocalEuler({0, 0, 90});
    GameObject& original = holder.CreateChild("Original");
    original.SetLocalPosition({2, 0, 0});  // world (1, 3)
    GameObject& target = scene.CreateRoot("Target");
    target.SetLocalPosition({5, 0, 0});
    target.SetLocalScale({2, 2, 1});
    const struct {
        const char* name;
        GameObject* parent;
        bool worldStays;
        Vec3 world;
        float worldTurn;
    } cases[] = {
        {"world kept under a new parent", &target, true, {1, 3, 0}, 90},
        {"local kept under a new parent", &target, false, {9, 0, 0}, 0},
        {"world kept at the top", nullptr, true, {1, 3, 0}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& copy = scene.Instantiate(original, c.parent, c.worldStays);
        EXPECT_EQ(copy.Parent(), c.parent);
        EXPECT_NEAR(copy.Position().x, c.world.x, 1e-4f);
        EXPECT_NEAR(copy.Position().y, c.world.y, 1e-4f);
        EXPECT_NEAR(copy.WorldRotationZ(), c.worldTurn, 1e-4f);
    }
}

TEST_F(SpawnTest, RemappingFindsComponentsWithSeveralBases) {
    GameObject& t = scene.Templates().CreateChild("Multi");
    CoreMulti& m = t.AddComponent<CoreMulti>();
    m.self = &m;
    GameObject& copy = scene.Instantiate(t);
    const auto* cm = copy.GetComponent<CoreMulti>();
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->self, cm);
    EXPECT_EQ(cm->mixed, 1);
}

TEST_F(SpawnTest, SpawningIsTracedAndACopyCanBeDestroyed) {
    std::vector<std::string> events;
    const auto previous = Trace::SetWriter([&](const TraceEvent& e) {
        // Other events are passed over, so the list compared below holds just the two kinds in
        // question.
        if (e.ev == "spawn" || e.ev == "destroy") events.push_back(e.ev + " " + std::get<std::string>(*e.Find("path")));
    });
    GameObject& copy = scene.Instantiate(effect, &world);
    // A Ref notices that its object is gone, so it can be tested after the destroy, when the plain
    // reference must no longer be used.
    const Ref<GameObject> ref(&copy);
    scene.Destroy(copy);
    scene.Step(kDt);
    EXPECT_FALSE(ref);
    EXPECT_EQ(events, (std::vector<std::string>{"spawn World/Effect", "destroy World/Effect"}));
    EXPECT_NE(scene.Find("Templates/Effect"), nullptr);
    Trace::SetWriter(previous);
}

// An unknown type costs the copy that one component, not the whole copy. The logged path names the
// original, where the component has to be looked for.
TEST_F(SpawnTest, AnUnregisteredComponentIsLeftOutAndLogged) {
    LogCapture log;
    effect.AddComponent<Unlisted>();
    GameObject& copy = scene.Instantiate(effect);
    EXPECT_EQ(copy.GetComponent<Unlisted>(), nullptr);
    EXPECT_NE(copy.GetComponent<CoreLinks>(), nullptr);
    EXPECT_TRUE(log.HasError("Templates/Effect"));
}
}  // namespace
