/*
 * Turns JSON text into a complete set of excerpts or a reason for refusing it. The checks go from
 * the document's shape to the single entries and stop at the first failure, and the result is
 * returned only when all entries have passed.
 */
#include "core/youtube_settings.h"

#include <nlohmann/json.hpp>

#include "platform/scene/json_limits.h"
#include "platform/video/video_link.h"

namespace {
constexpr int kMaxSeconds = 600;  // an excerpt is a reward, not a film
}

std::optional<YoutubeSettings> ParseYoutubeSettings(const std::string& text, std::string& why) {
    std::string error;
    const auto parsed = JsonLimits::Parse(text, error);
    if (!parsed) {
        why = "not valid JSON (" + error + ")";
        return std::nullopt;
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object() || !j.contains("excerpts") || !j["excerpts"].is_array()) {
        why = "needs an object with an \"excerpts\" array";
        return std::nullopt;
    }
    const nlohmann::json& list = j["excerpts"];
    // The exact count also keeps the index below within the fixed arrays and leaves no slot
    // unfilled.
    if (list.size() != YoutubeSettings::COUNT) {
        why = "needs " + std::to_string(YoutubeSettings::COUNT) + " excerpts, has " + std::to_string(list.size());
        return std::nullopt;
    }
    YoutubeSettings out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        const std::string where = "excerpt " + std::to_string(i) + ": ";
        // The order matters: indexing a const JSON object by a missing key is undefined, so
        // contains comes first. A value such as 38.0 is refused as not whole.
        if (!e.is_object() || !e.contains("url") || !e["url"].is_string() || !e.contains("seconds") ||
            !e["seconds"].is_number_integer()) {
            why = where + "needs a \"url\" text and a whole number of \"seconds\"";
            return std::nullopt;
        }
        // Read wide and checked before narrowing: 4294967334 would otherwise become 38 in a 32-bit
        // int.
        const auto seconds = e["seconds"].get<long long>();
        if (seconds < 1 || seconds > kMaxSeconds) {
            why = where + "seconds must be from 1 to " + std::to_string(kMaxSeconds);
            return std::nullopt;
        }
        std::string linkWhy;
        const std::string url = e["url"].get<std::string>();
        // Only the verdict is used; the link is stored as written.
        if (!ParseVideoLink(url, linkWhy)) {
            why = where + linkWhy;
            return std::nullopt;
        }
        out.urls[i] = url;
        out.seconds[i] = static_cast<int>(seconds);
    }
    return out;
}
