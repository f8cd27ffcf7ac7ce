/*
 * Checks JSON text and numbers before they reach engine fields. Parse first measures the nesting
 * with a plain loop and lets the library build a document only if the depth fits. The number
 * conversions return false on failure and leave the output untouched.
 */
#include "platform/scene/json_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace JsonLimits {

// Keeps the peak rather than a total, so "[[1],{}]" gives 2. Surplus closing brackets do not take
// the depth below zero.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the escaped character keeps \" from ending the string, which would make
            // brackets inside the text count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0) --depth;
    }
    return deepest;
}

std::optional<nlohmann::json> Parse(std::string_view text, std::string& error, int maxDepth) {
    if (NestingDepth(text) > maxDepth) {
        error = "nested more than " + std::to_string(maxDepth) + " levels deep";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // syntax, not UTF-8, a number out of range
        error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
}

bool ToFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(v);
    return true;
}

bool ToInt(const nlohmann::json& j, int& out) {
    // Handled apart because a value above the signed 64-bit range would wrap if read as
    // std::int64_t.
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(j.get<std::uint64_t>());
        return true;
    }
    if (!j.is_number_integer() || !std::in_range<int>(j.get<std::int64_t>())) return false;
    out = static_cast<int>(j.get<std::int64_t>());
    return true;
}

bool FloatToInt(double v, int& out) {
    // The bounds are exact in a double; the comparison runs before any conversion.
    if (!(v > static_cast<double>(std::numeric_limits<int>::min()) - 1.0) ||
        !(v < static_cast<double>(std::numeric_limits<int>::max()) + 1.0))
        return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace JsonLimits
