/*
 * Runs a class's one Reflect template with different visitors, so a single list of fields and
 * operations serves loading, copying, lookup by name and button calls. RegisterComponent stores
 * callbacks that each build a visitor and hand it to Reflect: Loader fills fields from JSON
 * through Read, Remapper redirects pointers and FieldFinder picks out one field.
 * OperationCollector runs once, at registration, and stores the callable operations. Every visitor
 * has to offer both Field overloads and Operation, even where they do nothing. Problems go into
 * the LoadContext, whose field member holds the path a message names, so code that changes the
 * path puts it back.
 */
#pragma once
// Registering a component type for the scene file. A component lists its scene-filled fields
// and bindable operations once:
//
//   template <class V> void Reflect(V& v) {
//       v.Field("mainLobby", mainLobby);
//       v.Operation("OpenGame", &GameManager::OpenGame);
//   }
//
// and a registration unit calls RegisterComponent<GameManager>("GameManager").
// Field kinds: bool, integers, float, std::string, enums (as numbers), Vec2, Vec3, Color,
// BindArg, GameObject*, pointers to components (an object path), records with their own
// Reflect, std::vector and std::array of those, and asset handles that offer
// `static T FromSceneName(std::string_view, std::string& error)`.
// Pointer fields must be present in the scene (null written as null); others keep their default.
#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/component_registry.h"
#include "platform/scene/field_range.h"
#include "platform/scene/game_object.h"
#include "platform/scene/json_limits.h"

namespace reflect_detail {

// Lets the visitors branch on containers at compile time. The primary template answers false and
// the specialisation answers true, whatever the allocator.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

// Recognised by shape, without a base class. Read tests this before it falls back to Reflect, so a
// type that has both is read from its asset name.
template <class T>
concept AssetHandle = requires(std::string_view s, std::string& e) {
    { T::FromSceneName(s, e) } -> std::convertible_to<T>;
};

// Reads a list of minN to n numbers, or an object with the keys x, y and z, into out. The caller
// fills out with the present values first, and whatever the JSON leaves out keeps them: with n 3
// and minN 2, [5, 7] over (1, 2, 3) gives (5, 7, 3). There are three keys, so n may be at most 3.
inline bool ReadVec(const nlohmann::json& j, float* out, int n, int minN) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) < minN || static_cast<int>(j.size()) > n) return false;
        for (std::size_t i = 0; i < j.size(); ++i) {
            // A failure here can leave earlier elements already written. Read passes a local array
            // and copies it back only on success, so the field itself is not left half changed.
            if (!JsonLimits::ToFloat(j[i], out[i])) return false;
        }
        return true;
    }
    if (j.is_object()) {
        static constexpr const char* keys[] = {"x", "y", "z"};
        for (int i = 0; i < n; ++i)
            if (auto it = j.find(keys[i]); it != j.end()) {
                if (!JsonLimits::ToFloat(*it, out[i])) return false;
            }
        return true;
    }
    return false;
}

bool ReadColor(const nlohmann::json& j, Color& c);
bool ReadBindArg(const nlohmann::json& j, BindArg& a);
// "3 is outside 0 to 1" for the first of `values` outside [min, max]; empty when none is.
std::string OutsideRange(const float* values, int n, float min, float max);

// An enumeration that says which of its values name something offers
// `bool NamesAValue(E)` beside it; a scene number that names nothing is then an error.
template <class E>
concept NamedValues = std::is_enum_v<E> && requires(E e) {
    { NamesAValue(e) } -> std::convertible_to<bool>;
};

class Loader;

// Declared ahead because Loader::Field calls Read, and Read in turn builds a Loader for a nested
// record.
template <class T>
void Read(const nlohmann::json& j, T& v, LoadContext& ctx);

// Fills one record from one JSON object. It notes each name that Reflect asks for, and
// CheckUnknown compares the object's keys with those names, so CheckUnknown has to run after
// Reflect. The JSON and the context are held by reference and must outlive the loader. The owner
// text is the prefix of paths in messages, as in "GameManager.mainLobby".
class Loader {
public:
    Loader(const nlohmann::json& obj, LoadContext& ctx, std::string owner) : obj_(obj), ctx_(ctx), owner_(std::move(owner)) {}
    template <class T>
    void Field(const char* name, T& value, Range range) {
        // The range is tested only if the plain read adds no error and the key is present. A bad
        // value therefore gives one message, not two, and a default left in place is not tested.
        const std::size_t before = ctx_.errors.size();
        Field(name, value);
        if (ctx_.errors.size() != before || !obj_.contains(name)) return;
        std::string problem;
        if constexpr (std::is_same_v<T, float>) {
            problem = OutsideRange(&value, 1, range.min, range.max);
        } else if constexpr (std::is_same_v<T, Vec2>) {
            const float v[] = {value.x, value.y};
            problem = OutsideRange(v, 2, range.min, range.max);
        } else if constexpr (std::is_same_v<T, Vec3>) {
            const float v[] = {value.x, value.y, value.z};
            problem = OutsideRange(v, 3, range.min, range.max);
        } else {
            // The condition depends on T, so the assertion fires only for a field type that
            // reaches this branch.
            static_assert(sizeof(T) == 0, "a range is for float, Vec2 and Vec3 fields");
        }
        if (problem.empty()) return;
        // The plain Field call has already restored the old path, so it must be set again for this
        // message.
        const std::string saved = ctx_.field;
        ctx_.field = owner_ + "." + name;
        ctx_.Fail(problem);
        ctx_.field = saved;
    }
    template <class T>
    void Field(const char* name, T& value) {
        seen_.insert(name);
        const auto it = obj_.find(name);
        if (it == obj_.end()) {
            // The test is on the field's own type: a single pointer must be present, while a
            // vector of pointers may be left out like other fields.
            if constexpr (std::is_pointer_v<T>) {
                const std::string saved = ctx_.field;
                ctx_.field = owner_ + "." + name;
                ctx_.Fail("missing reference");
                ctx_.field = saved;
            }
            return;
        }
        const std::string saved = ctx_.field;
        ctx_.field = owner_ + "." + name;
        Read(*it, value, ctx_);
        ctx_.field = saved;
    }
    // Loading has no use for operations, but Reflect names them to every visitor, so the call must
    // compile.
    template <class F>
    void Operation(const char*, F) {}
    // Reports the keys that no Field call asked for. The key "type" is let through because a
    // component's entry carries its registered name there, beside the fields.
    void CheckUnknown() {
        for (const auto& [key, _] : obj_.items())
            if (key != "type" && !seen_.contains(key)) {
                const std::string saved = ctx_.field;
                ctx_.field = owner_ + "." + key;
                ctx_.Fail("no such field");
                ctx_.field = saved;
            }
    }

private:
    const nlohmann::json& obj_;
    LoadContext& ctx_;
    std::string owner_;
    std::set<std::string, std::less<>> seen_;
};

// Picks the conversion from the field's static type, and the first match wins, so the order
// matters. bool comes before the integers because it counts as integral too, and the known structs
// come before the last branch, which expects a Reflect method. JSON of the wrong kind adds an
// error and returns.
template <class T>
void Read(const nlohmann::json& j, T& v, LoadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return ctx.Fail("expected true or false");
        v = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if (!j.is_number_integer()) return ctx.Fail("expected a whole number");
        // The JSON library keeps parsed whole numbers from 0 up as unsigned and negative ones as
        // signed, so each is compared in its own 64-bit form. For an underlying type of 8 signed
        // bits, 200 fails against 127 and -129 fails in_range.
        const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<U>::max())
                                                 : std::in_range<U>(j.get<std::int64_t>());
        if (!fits) return ctx.Fail("number out of range");
        v = static_cast<T>(j.get<U>());
        if constexpr (NamedValues<T>) {
            // NamesAValue takes the enum itself, so the value is stored first and judged
            // afterwards.
            if (!NamesAValue(v)) return ctx.Fail(std::to_string(j.get<std::int64_t>()) + " names no value");
        }
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return ctx.Fail("expected a whole number");
        // A value the field cannot hold would wrap silently.
        const bool fits = j.is_number_unsigned()
                              ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())
                              : std::in_range<T>(j.get<std::int64_t>());
        if (!fits) return ctx.Fail("number out of range");
        v = j.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return ctx.Fail("expected a number");
        float f = 0;
        if (!JsonLimits::ToFloat(j, f)) return ctx.Fail("number out of range");
        v = static_cast<T>(f);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return ctx.Fail("expected a text");
        v = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec2>) {
        // Starts from the field's present members, so {"y": 4} changes y and keeps x.
        float f[2] = {v.x, v.y};
        if (!ReadVec(j, f, 2, 2)) return ctx.Fail("expected [x, y]");
        v = {f[0], f[1]};
    } else if constexpr (std::is_same_v<T, Vec3>) {
        float f[3] = {v.x, v.y, v.z};
        // Two numbers are enough: z then keeps the value it had.
        if (!ReadVec(j, f, 3, 2)) return ctx.Fail("expected [x, y, z]");
        v = {f[0], f[1], f[2]};
    } else if constexpr (std::is_same_v<T, Color>) {
        if (!ReadColor(j, v)) return ctx.Fail("expected a colour [r, g, b, a] or \"#rrggbb\"");
        // Channels are shares of full strength: anything else would be clamped somewhere unseen.
        const float channels[] = {v.r, v.g, v.b, v.a};
        if (const std::string p = OutsideRange(channels, 4, 0, 1); !p.empty()) return ctx.Fail(p);
    } else if constexpr (std::is_same_v<T, BindArg>) {
        if (!ReadBindArg(j, v)) return ctx.Fail("expected a number, true/false or a text");
    } else if constexpr (std::is_same_v<T, GameObject*>) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) return ctx.Fail("expected an object path");
        v = ctx.Resolve(j.get<std::string>());
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
        using C = std::remove_pointer_t<T>;
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) return ctx.Fail("expected an object path");
        // GetComponent can only find what is already attached, so objects and components must all
        // exist before fields are read. The scene loader works in two passes for this reason.
        GameObject* o = ctx.Resolve(j.get<std::string>());
        if (!o) return;
        v = o->GetComponent<C>();
        if (!v) ctx.Fail("object " + j.get<std::string>() + " has no such component");
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return ctx.Fail("expected a list");
        // Emptied first so that resize makes every element anew. Otherwise an entry that leaves
        // out a key would inherit the value of an old element.
        v.clear();
        v.resize(j.size());
        // Messages name the element, and nested records add to that, as in "Owner.list[2].name".
        const std::string base = ctx.field;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.field = base + "[" + std::to_string(i) + "]";
            Read(j[i], v[i], ctx);
        }
        ctx.field = base;
    } else if constexpr (IsArray<T>::value) {
        // The length must match exactly, since an array cannot grow. Its elements are not reset,
        // so a record that leaves out a key keeps the default its class gave that slot.
        if (!j.is_array() || j.size() != v.size())
            return ctx.Fail("expected a list of " + std::to_string(v.size()));
        const std::string base = ctx.field;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.field = base + "[" + std::to_string(i) + "]";
            Read(j[i], v[i], ctx);
        }
        ctx.field = base;
    } else if constexpr (AssetHandle<T>) {
        if (!j.is_string()) return ctx.Fail("expected an asset name");
        std::string error;
        v = T::FromSceneName(j.get<std::string>(), error);
        if (!error.empty()) ctx.Fail(error);
    } else {
        if (!j.is_object()) return ctx.Fail("expected an object");
        // The current path becomes the owner of the inner loader, so messages show the whole way
        // down and unknown keys are checked at each level.
        Loader inner(j, ctx, ctx.field);
        const std::string saved = ctx.field;
        v.Reflect(inner);
        inner.CheckUnknown();
        ctx.field = saved;
        // Runs after Reflect because it needs both members filled. A binding without a target or
        // without an operation passes as unset. The path is restored by now, so the message names
        // the binding itself.
        if constexpr (std::is_same_v<T, Binding>) {
            // A misspelt operation would otherwise only show when the button is pressed.
            if (v.target && !v.operation.empty() && !HasOperation(*v.target, v.operation))
                ctx.Fail("no operation " + v.operation + " on " + v.target->Path());
        }
    }
}

// Points references inside a spawned copy at the copies.
class Remapper {
public:
    // A component is cloned by copy construction, so its pointers still lead to the original's
    // objects until this visitor has run over it. A pointer that is not in the table is left
    // alone, which keeps references to things outside the copied tree. The table is held by
    // reference and must outlive the visitor.
    explicit Remapper(const RemapTable& table) : table_(table) {}
    template <class T>
    void Field(const char*, T& value) { Visit(value); }
    template <class T>
    void Field(const char* name, T& value, Range) { Field(name, value); }
    template <class F>
    void Operation(const char*, F) {}

private:
    // Descends through vectors, arrays and nested records until it meets pointers. The class types
    // excluded in the last condition are passed over, since that branch would call Reflect on
    // them. Numbers and enums match no branch and stay as they are.
    template <class T>
    void Visit(T& v) {
        if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
            // The table holds Component addresses; a class with several bases may sit elsewhere.
            if (!v) return;
            const Component* base = v;
            if (const auto it = table_.find(static_cast<const void*>(base)); it != table_.end())
                v = dynamic_cast<T>(static_cast<Component*>(it->second));
        } else if constexpr (std::is_pointer_v<T>) {
            if (const auto it = table_.find(static_cast<const void*>(v)); it != table_.end()) v = static_cast<T>(it->second);
        } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
            for (auto& e : v) Visit(e);
        } else if constexpr (std::is_class_v<T> && !AssetHandle<T> && !std::is_same_v<T, std::string> &&
                             !std::is_same_v<T, Vec2> && !std::is_same_v<T, Vec3> && !std::is_same_v<T, Color> &&
                             !std::is_same_v<T, BindArg>) {
            v.Reflect(*this);
        }
    }
    const RemapTable& table_;
};

// Finds a named field for the scripted runner.
class FieldFinder {
public:
    // The name is kept as a view, so the caller's text must outlive the visitor. The index matters
    // only for vectors and arrays.
    FieldFinder(std::string_view name, int index) : name_(name), index_(index) {}
    template <class T>
    void Field(const char* name, T& value) {
        // Reflect cannot be stopped midway and goes on offering fields, so the test of result
        // makes the first hit final.
        if (name_ != name || result) return;
        result = Target(value, index_);
    }
    template <class T>
    void Field(const char* name, T& value, Range) { Field(name, value); }
    template <class F>
    void Operation(const char*, F) {}
    // Empty when no field has the name, but also when the field is null, the index is out of range
    // or the kind is one Target does not handle. A caller cannot tell these cases apart.
    std::optional<FieldTarget> result;

private:
    template <class T>
    static std::optional<FieldTarget> Target(T& v, int index) {
        if constexpr (IsVector<T>::value || IsArray<T>::value) {
            if (index < 0 || static_cast<std::size_t>(index) >= v.size()) return std::nullopt;
            // The element is resolved as a field of its own with index -1. A list inside a list
            // therefore gives nothing, because -1 fails the inner bounds test.
            return Target(v[static_cast<std::size_t>(index)], -1);
        } else if constexpr (std::is_same_v<T, GameObject*>) {
            if (!v) return std::nullopt;
            return FieldTarget{v};
        } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
            if (!v) return std::nullopt;
            // A component is answered with the object it sits on, so both pointer kinds give the
            // same kind of target.
            return FieldTarget{&v->gameObject()};
        } else if constexpr (std::is_same_v<T, Vec3>) {
            return FieldTarget{v};
        } else {
            return std::nullopt;
        }
    }
    std::string_view name_;
    int index_;
};

// Turns a stored argument into the parameter's type. An int 3 becomes true for a bool parameter,
// and a float 2.9 is cut to 2 for an int one.
template <class P>
P ConvertArg(const BindArg& a) {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, std::string>) {
        if (const auto* s = std::get_if<std::string>(&a)) return *s;
        return {};
    } else if constexpr (std::is_same_v<D, bool>) {
        if (const auto* b = std::get_if<bool>(&a)) return *b;
        if (const auto* i = std::get_if<int>(&a)) return *i != 0;
        return false;
    } else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>) {
        if (const auto* i = std::get_if<int>(&a)) return static_cast<D>(*i);
        if (const auto* f = std::get_if<float>(&a)) {
            // A number the operation cannot take is no number for it.
            int whole = 0;
            // The operation lambdas ask ArgFits first, and it refuses the same floats, so the 0 is
            // reached only by a caller that skips that test.
            return JsonLimits::FloatToInt(*f, whole) ? static_cast<D>(whole) : static_cast<D>(0);
        }
        if (const auto* b = std::get_if<bool>(&a)) return static_cast<D>(*b ? 1 : 0);
        return static_cast<D>(0);
    } else if constexpr (std::is_floating_point_v<D>) {
        if (const auto* f = std::get_if<float>(&a)) return *f;
        if (const auto* i = std::get_if<int>(&a)) return static_cast<D>(*i);
        return 0;
    } else {
        static_assert(sizeof(D) == 0, "bindable operations take no argument or one bool, number, enum or text");
    }
}

// Whether an argument can reach a parameter of type P without losing its meaning: a number
// that an integer cannot hold is no number for it.
// A text is no number, and a number no text: either would reach the operation as 0 or "".
// No argument at all is the parameter's default, as a button without one has always meant.
template <class P>
bool ArgFits(const BindArg& a) {
    using D = std::remove_cvref_t<P>;
    if (std::holds_alternative<std::monostate>(a)) return true;
    if constexpr (std::is_same_v<D, std::string>) {
        return std::holds_alternative<std::string>(a);
    } else {
        if (std::holds_alternative<std::string>(a)) return false;
        if constexpr (std::is_enum_v<D> || (std::is_integral_v<D> && !std::is_same_v<D, bool>)) {
            int whole = 0;
            // Only the answer counts here and the converted number is dropped. For an int
            // parameter 2.5 fits, as 2, while 1e12 does not.
            if (const auto* f = std::get_if<float>(&a)) return JsonLimits::FloatToInt(*f, whole);
        }
        return true;
    }
}

// Skips fields and makes two entries for each operation under the same name: one that runs it and
// one that only says whether an argument would be accepted. Both must rest on the same test,
// ArgFits<P>, or the answer given beforehand would differ from what the call does.
template <class C>
class OperationCollector {
public:
    explicit OperationCollector(ComponentType& type) : type_(type) {}
    template <class T>
    void Field(const char*, T&) {}
    template <class T>
    void Field(const char*, T&, Range) {}
    template <class R>
    void Operation(const char* name, R (C::*fn)()) {
        // The method pointer is captured by value, and the cast to C is unchecked, so the entry
        // may only be called with a component of the registered type.
        type_.operations[name] = [fn](Component& c, const BindArg&) {
            (static_cast<C&>(c).*fn)();
            return true;
        };
        type_.takes[name] = [](const BindArg&) { return true; };
    }
    template <class R, class P>
    void Operation(const char* name, R (C::*fn)(P)) {
        type_.operations[name] = [fn](Component& c, const BindArg& a) {
            // A refused argument returns false without calling the method, so the caller can tell
            // a refusal from an operation that ran.
            if (!ArgFits<P>(a)) return false;
            (static_cast<C&>(c).*fn)(ConvertArg<P>(a));
            return true;
        };
        type_.takes[name] = [](const BindArg& a) { return ArgFits<P>(a); };
    }

private:
    ComponentType& type_;
};

}  // namespace reflect_detail

// Each callback casts its Component to T without a check, so it must be given a component of the
// type it was registered for. T needs a default constructor, for create and for the probe below,
// and a copy constructor, for clone.
template <class T>
void RegisterComponent(std::string name) {
    using namespace reflect_detail;
    ComponentType type;
    type.name = std::move(name);
    type.type = typeid(T);
    type.create = [] { return std::make_unique<T>(); };
    type.clone = [](const Component& c) -> std::unique_ptr<Component> { return std::make_unique<T>(static_cast<const T&>(c)); };
    type.load = [](Component& c, const nlohmann::json& j, LoadContext& ctx) {
        // The name is looked up when a load runs, so the type must be in the registry by then: the
        // pointer that Find returns is used directly.
        Loader loader(j, ctx, ComponentRegistry::Instance().Find(typeid(T))->name);
        static_cast<T&>(c).Reflect(loader);
        loader.CheckUnknown();
    };
    type.remap = [](Component& c, const RemapTable& table) {
        Remapper r(table);
        static_cast<T&>(c).Reflect(r);
    };
    type.field = [](Component& c, std::string_view field, int index) {
        FieldFinder f(field, index);
        static_cast<T&>(c).Reflect(f);
        return f.result;
    };
    OperationCollector<T> ops(type);
    // The operations are gathered by running Reflect on a throwaway instance that belongs to no
    // object, so neither T's constructor nor its Reflect may count on having one. This has to
    // happen before Add, because ops writes into type and Add takes it by move.
    T probe;
    probe.Reflect(ops);
    ComponentRegistry::Instance().Add(std::move(type));
}
