#pragma once
// Trace events: what the scripted runner records as JSON Lines. The engine and the game
// announce events here; with no writer installed they cost a branch.
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/vec.h"

struct TraceEvent {
    using Value = std::variant<bool, int, double, std::string, Vec3>;
    std::string ev;
    std::vector<std::pair<std::string, Value>> members;

    explicit TraceEvent(std::string name) : ev(std::move(name)) {}
    TraceEvent& Add(std::string key, Value v) {
        members.emplace_back(std::move(key), std::move(v));
        return *this;
    }
    // Exact overloads, so a bool never turns into a number on the way.
    TraceEvent& Add(std::string key, bool v) { return Add(std::move(key), Value{v}); }
    TraceEvent& Add(std::string key, int v) { return Add(std::move(key), Value{v}); }
    TraceEvent& Add(std::string key, double v) { return Add(std::move(key), Value{v}); }
    TraceEvent& Add(std::string key, float v) { return Add(std::move(key), Value{static_cast<double>(v)}); }
    TraceEvent& Add(std::string key, std::string v) { return Add(std::move(key), Value{std::move(v)}); }
    TraceEvent& Add(std::string key, const char* v) { return Add(std::move(key), Value{std::string(v)}); }
    TraceEvent& Add(std::string key, Vec3 v) { return Add(std::move(key), Value{v}); }
    const Value* Find(std::string_view key) const {
        for (const auto& [k, v] : members)
            if (k == key) return &v;
        return nullptr;
    }
};

namespace Trace {
using Writer = std::function<void(const TraceEvent&)>;
Writer SetWriter(Writer writer);  // returns the previous writer
bool Enabled();
void Emit(const TraceEvent& event);
}  // namespace Trace
