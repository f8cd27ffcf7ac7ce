#pragma once
// The component types the scene file can name, with what the engine needs to build, copy and
// drive them: a factory, a copier, the field loader, the operations the scene can bind.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/vec.h"

class Component;
class GameObject;
class Scene;

// The argument a button or a script passes to a bound operation.
using BindArg = std::variant<std::monostate, bool, int, float, std::string>;

// What a scene-filled field points at, for the scripted runner's targets.
using FieldTarget = std::variant<GameObject*, Vec3>;

// Original object or component -> its copy, while spawning.
using RemapTable = std::unordered_map<const void*, void*>;

struct LoadContext {
    std::string file;
    Scene* scene = nullptr;
    std::vector<std::string> errors;
    std::string objectPath;  // the object whose component is being read
    std::string field;       // "Class.field[2]"
    void Fail(std::string_view problem);
    GameObject* Resolve(std::string_view path);
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> load;
    std::function<void(Component&, const RemapTable&)> remap;
    std::function<std::optional<FieldTarget>(Component&, std::string_view field, int index)> field;
    // False when the argument is one the operation cannot take (it is then not called).
    std::map<std::string, std::function<bool(Component&, const BindArg&)>, std::less<>> operations;
    // Whether the operation would take the argument, asked without calling it (--check-scene).
    std::map<std::string, std::function<bool(const BindArg&)>, std::less<>> takes;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();  // the registry is one of the engine's singletons
    void Add(ComponentType type);
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    const ComponentType* Find(const Component& c) const;

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

// Calls a bound operation on the first component of `target` that has it. `operation` is
// "Operation" or "Class.Operation". Logs and does nothing when there is none.
bool InvokeOperation(GameObject& target, std::string_view operation, const BindArg& arg);
// Whether InvokeOperation would find the operation (the loader checks bindings with it).
bool HasOperation(const GameObject& target, std::string_view operation);
// Whether the operation InvokeOperation would find takes that argument (a text where it takes
// a number does not); false when there is no such operation.
bool OperationTakes(const GameObject& target, std::string_view operation, const BindArg& arg);

// A scene binding: the object, the operation, its argument (buttons, scripts).
struct Binding {
    GameObject* target = nullptr;
    std::string operation;
    BindArg arg;
    void Invoke() const;
    template <class V>
    void Reflect(V& v) {
        v.Field("target", target);
        v.Field("operation", operation);
        v.Field("arg", arg);
    }
};
