/*
 * Checks the component registry by what callers get back from it: one shared entry per registered
 * type, found by name, class or instance, with a factory, a copier, operations and field lookup
 * behind it. The suite setup registers two of the component classes once, and the tests read those
 * entries through the shared instance. Each test builds its objects in its own Scene, so
 * components and their counters start fresh while registrations carry over from test to test. The
 * tests therefore compare entry pointers, which must stay the same when a name is registered
 * again.
 */
#include "platform/scene/component_registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "support/engine_scene.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"

namespace {
class CoreRegA : public Component {
public:
    void Ping() { ++pings; }
    // The names given here are the strings the tests look up later: the fields in the clone and
    // field lookup tests, and "Ping" for the operations.
    template <class V>
    void Reflect(V& v) {
        v.Field("level", level);
        v.Field("target", target);
        v.Field("stops", stops);
        v.Field("spot", spot);
        v.Operation("Ping", &CoreRegA::Ping);
    }
    int level = 0;
    GameObject* target = nullptr;
    std::vector<GameObject*> stops;
    Vec3 spot;
    // Left out of Reflect: it only counts calls, so a test can tell which component an operation
    // reached.
    int pings = 0;
};

class CoreRegB : public Component {
public:
    // Declares nothing, as this class is only used to claim a name that is already taken.
    template <class V>
    void Reflect(V&) {}
};

class CoreRegC : public Component {
public:
    void Ping() { ++pings; }
    template <class V>
    void Reflect(V& v) {
        v.Operation("Ping", &CoreRegC::Ping);
    }
    int pings = 0;
};

class NotRegistered : public Component {};

class RegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterComponent<CoreRegA>("CoreRegA");
        RegisterComponent<CoreRegC>("CoreRegC");
    }
    ComponentRegistry& registry = ComponentRegistry::Instance();
    Scene scene;
};

TEST_F(RegistryTest, FindsATypeByNameByClassAndByInstance) {
    const ComponentType* byName = registry.Find("CoreRegA");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(registry.Find(std::type_index(typeid(CoreRegA))), byName);
    GameObject& o = scene.CreateRoot("O");
    CoreRegA& a = o.AddComponent<CoreRegA>();
    EXPECT_EQ(registry.Find(a), byName);
    EXPECT_EQ(a.ClassName(), "CoreRegA");
    // An unregistered component still works on an object; it has no entry, and its class name
    // falls back to "Component".
    const Component& loose = o.AddComponent<NotRegistered>();
    EXPECT_EQ(registry.Find(loose), nullptr);
    EXPECT_EQ(loose.ClassName(), "Component");
    EXPECT_EQ(registry.Find("NoSuchClass"), nullptr);

    // The factory builds the class; the copier carries the fields.
    EXPECT_NE(dynamic_cast<CoreRegA*>(byName->create().get()), nullptr);
    // 4 differs from the default 0, so a copier that merely built a new object would fail the
    // check below.
    a.level = 4;
    const auto copy = byName->clone(a);
    ASSERT_NE(dynamic_cast<CoreRegA*>(copy.get()), nullptr);
    EXPECT_EQ(static_cast<CoreRegA&>(*copy).level, 4);
}

TEST_F(RegistryTest, RegisteringAgainIsHarmlessAndATakenNameStaysWithItsClass) {
    const ComponentType* before = registry.Find("CoreRegA");
    RegisterComponent<CoreRegA>("CoreRegA");
    EXPECT_EQ(registry.Find("CoreRegA"), before);

    LogCapture log;
    RegisterComponent<CoreRegB>("CoreRegA");
    EXPECT_TRUE(log.HasError("CoreRegA"));
    EXPECT_EQ(registry.Find("CoreRegA"), before);
    // The losing class gets no entry at all, so it can't be found by its type either.
    EXPECT_EQ(registry.Find(std::type_index(typeid(CoreRegB))), nullptr);
    EXPECT_NE(dynamic_cast<CoreRegA*>(registry.Find("CoreRegA")->create().get()), nullptr);
}

TEST_F(RegistryTest, AnOperationGoesToTheFirstComponentThatHasItOrToTheNamedClass) {
    GameObject& o = scene.CreateRoot("O");
    o.AddComponent<NotRegistered>();
    // Added before CoreRegA, so the bare "Ping" must skip the unregistered component and stop
    // here.
    CoreRegC& c = o.AddComponent<CoreRegC>();
    CoreRegA& a = o.AddComponent<CoreRegA>();
    EXPECT_TRUE(registry.Find("CoreRegA")->operations.contains("Ping"));

    EXPECT_TRUE(InvokeOperation(o, "Ping", {}));
    EXPECT_EQ(c.pings, 1);
    EXPECT_EQ(a.pings, 0);
    EXPECT_TRUE(InvokeOperation(o, "CoreRegA.Ping", {}));
    EXPECT_EQ(a.pings, 1);
    EXPECT_EQ(c.pings, 1);

    LogCapture log;
    EXPECT_FALSE(HasOperation(o, "CoreRegB.Ping"));
    EXPECT_FALSE(InvokeOperation(o, "CoreRegB.Ping", {}));
    EXPECT_TRUE(log.HasError("CoreRegB.Ping"));
    EXPECT_TRUE(log.HasError("O"));
    // One call each from above, 1 + 1, so the failed call ran nothing.
    EXPECT_EQ(a.pings + c.pings, 2);
}

TEST_F(RegistryTest, AFieldCanBeLookedUpByNameAndIndex) {
    GameObject& o = scene.CreateRoot("O");
    GameObject& stop = scene.CreateRoot("Stop");
    CoreRegA& a = o.AddComponent<CoreRegA>();
    a.target = &stop;
    a.stops = {&o, nullptr, &stop};
    a.spot = {1, 2, 3};
    const ComponentType& t = *registry.Find("CoreRegA");
    const struct {
        const char* field;
        int index;
        // Empty when the name and index lead to no object or position; fields that are not lists
        // are asked for with index -1.
        std::optional<FieldTarget> expected;
    } cases[] = {
        {"target", -1, FieldTarget{&stop}},
        {"stops", 2, FieldTarget{&stop}},
        {"stops", 0, FieldTarget{&o}},
        {"stops", 1, std::nullopt},   // a null entry
        {"stops", 3, std::nullopt},   // past the end
        {"stops", -1, std::nullopt},  // a list needs an index
        {"spot", -1, FieldTarget{Vec3{1, 2, 3}}},
        {"level", -1, std::nullopt},  // not a place
        {"nothing", -1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "[" + std::to_string(c.index) + "]");
        EXPECT_EQ(t.field(a, c.field, c.index), c.expected);
    }
}
}  // namespace
