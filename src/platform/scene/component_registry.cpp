/*
 * Keeps the known component types and calls their operations by name. Add owns each type and
 * indexes it by name and by C++ type, and the Find overloads read those indexes. InvokeOperation,
 * HasOperation and OperationTakes share one lookup, FindOperation, so a check and the later call
 * choose by the same rule. The reflect_detail helpers turn JSON into field values and leave
 * reporting to their caller, while LoadContext gathers load problems as lines of text.
 */
#include "platform/scene/component_registry.h"

#include <cstdio>

#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/scene/game_object.h"
#include "platform/base/log.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(ComponentType type) {
    // This test comes before the name test: a repeated type would otherwise find its own name
    // taken and be logged as a clash.
    if (byType_.contains(type.type)) return;  // registering twice is harmless
    if (byName_.contains(type.name)) {
        // Taking the name over would make the scene file build the other class.
        Log::Error("component name " + type.name + " is already taken by another class");
        return;
    }
    // Each type gets its own allocation, so the raw pointers in both maps, and those Find hands
    // out, stay valid when `types_` grows. `type` is moved from here; read the name through
    // `owned`.
    auto owned = std::make_unique<ComponentType>(std::move(type));
    byName_[owned->name] = owned.get();
    byType_[owned->type] = owned.get();
    types_.push_back(std::move(owned));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// typeid on a polymorphic reference gives the object's actual class, so a class derived from a
// registered one is not found under its base.
const ComponentType* ComponentRegistry::Find(const Component& c) const { return Find(std::type_index(typeid(c))); }

void LoadContext::Fail(std::string_view problem) {
    // The parts run from file to problem, as in `main.json: Menu/Play: Button.target: no object at
    // path "Door"`. An empty object path reads "(scene)", and an empty field is left out.
    std::string line = file + ": " + (objectPath.empty() ? std::string("(scene)") : objectPath);
    if (!field.empty()) line += ": " + field;
    line += ": ";
    line += problem;
    errors.push_back(std::move(line));
}

GameObject* LoadContext::Resolve(std::string_view path) {
    // Without a scene each path fails like an unknown one, so the caller gets null and an error is
    // recorded.
    GameObject* o = scene ? scene->Find(path) : nullptr;
    if (!o) Fail("no object at path \"" + std::string(path) + "\"");
    return o;
}

namespace {
struct FoundOperation {
    Component* component = nullptr;
    const std::function<bool(Component&, const BindArg&)>* fn = nullptr;
    const std::function<bool(const BindArg&)>* takes = nullptr;
};

FoundOperation FindOperation(const GameObject& target, std::string_view operation) {
    std::string_view cls;
    std::string_view op = operation;
    // Splits at the first dot: "Door.Open" looks for Open on Door components only, while plain
    // "Open" leaves `cls` empty and accepts a component of any class.
    if (const auto dot = operation.find('.'); dot != std::string_view::npos) {
        cls = operation.substr(0, dot);
        op = operation.substr(dot + 1);
    }
    for (const auto& c : target.Components()) {
        const ComponentType* t = ComponentRegistry::Instance().Find(*c);
        // Components of unregistered types are passed over. Among the rest the first in attachment
        // order that has the operation wins.
        if (!t || (!cls.empty() && t->name != cls)) continue;
        if (const auto it = t->operations.find(op); it != t->operations.end()) {
            const auto takes = t->takes.find(op);
            // The function pointers point into the registry's maps, not into copies. A null
            // `takes` means that the type has no argument check for this operation.
            return {c.get(), &it->second, takes == t->takes.end() ? nullptr : &takes->second};
        }
    }
    return {};
}
}  // namespace

bool InvokeOperation(GameObject& target, std::string_view operation, const BindArg& arg) {
    const FoundOperation found = FindOperation(target, operation);
    if (!found.fn) {
        Log::Error("no operation " + std::string(operation) + " on " + target.Path());
        return false;
    }
    // The operation itself judges the argument, by returning false; `takes` is not consulted here.
    if (!(*found.fn)(*found.component, arg)) {
        Log::Error("operation " + std::string(operation) + " on " + target.Path() + " cannot take that argument");
        return false;
    }
    return true;
}

bool HasOperation(const GameObject& target, std::string_view operation) {
    return FindOperation(target, operation).fn != nullptr;
}

bool OperationTakes(const GameObject& target, std::string_view operation, const BindArg& arg) {
    const FoundOperation found = FindOperation(target, operation);
    // An operation without a check counts as taking any argument.
    return found.fn && (!found.takes || (*found.takes)(arg));
}

void Binding::Invoke() const {
    if (!target) {
        Log::Error("binding " + operation + " has no target");
        return;
    }
    InvokeOperation(*target, operation, arg);
}

namespace reflect_detail {
std::string OutsideRange(const float* values, int n, float min, float max) {
    for (int i = 0; i < n; ++i)
        if (!(values[i] >= min && values[i] <= max)) {
            char text[96];
            std::snprintf(text, sizeof text, "%g is outside %g to %g", static_cast<double>(values[i]), static_cast<double>(min),
                          static_cast<double>(max));
            return text;
        }
    return {};
}

bool ReadColor(const nlohmann::json& j, Color& c) {
    if (j.is_array()) {
        if (j.size() < 3 || j.size() > 4) return false;
        // Three numbers leave alpha at 1. `c` is written only after every element has been read,
        // so a failure keeps its old value.
        float f[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!JsonLimits::ToFloat(j[i], f[i])) return false;
        }
        c = {f[0], f[1], f[2], f[3]};
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        unsigned v[4] = {0, 0, 0, 255};
        // Only hex digits: strtoul alone would also take signs and spaces.
        for (std::size_t k = 1; k < s.size(); ++k)
            if (!std::isxdigit(static_cast<unsigned char>(s[k]))) return false;
        // "#FF8000" gives 255, 128 and 0 from three pairs, and alpha keeps its 255; a fourth pair
        // replaces it.
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i)
            v[i] = static_cast<unsigned>(std::strtoul(s.substr(1 + i * 2, 2).c_str(), nullptr, 16));
        c = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
        return true;
    }
    return false;
}

bool ReadBindArg(const nlohmann::json& j, BindArg& a) {
    // The JSON type picks the alternative: 2 becomes an int, 2.0 a float. Integers are tested
    // before numbers in general because is_number is true for them too; one that ToInt refuses
    // fails rather than becoming a float. Arrays and objects are refused.
    if (j.is_null()) a = std::monostate{};
    else if (j.is_boolean()) a = j.get<bool>();
    else if (j.is_number_integer()) {
        int i = 0;
        if (!JsonLimits::ToInt(j, i)) return false;
        a = i;
    } else if (j.is_number()) {
        float f = 0;
        if (!JsonLimits::ToFloat(j, f)) return false;
        a = f;
    } else if (j.is_string()) a = j.get<std::string>();
    else return false;
    return true;
}
}  // namespace reflect_detail
