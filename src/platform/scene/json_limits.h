#pragma once
// Reading JSON from outside (scene files, skeletons, atlas indexes, scripts, language files)
// with bounds: a nesting depth that no walk over the document can overflow the stack with, and
// numbers checked against what the field that takes them can hold.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace JsonLimits {
// Deeper than any file the game ships (13 levels); deep enough for hand-written data.
inline constexpr int kMaxDepth = 64;

// The document, or nothing with `error` saying why (syntax, not UTF-8, too deep, a number
// too large for a double).
std::optional<nlohmann::json> Parse(std::string_view text, std::string& error, int maxDepth = kMaxDepth);
// How deeply arrays and objects nest in `text`, counted without building anything.
int NestingDepth(std::string_view text);

// A JSON number as a finite float: false for what is not a number or does not fit.
bool ToFloat(const nlohmann::json& j, float& out);
// A JSON whole number as an int: false for fractions and what does not fit.
bool ToInt(const nlohmann::json& j, int& out);
// A float as an int, false when it is not finite or out of range; fractions are cut.
bool FloatToInt(double v, int& out);
}  // namespace JsonLimits
