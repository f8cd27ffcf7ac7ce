/*
 * Turns the text of a language file into a list of key and value pairs. A fault in the document as
 * a whole gives no result, while a fault in one item costs only that item. Each fault adds a line
 * to problems, which the short overload throws away. Items keep the file's order and repeated keys
 * all stay, so the caller has to choose between them.
 */
#include "localisation/localization_data.h"

#include <nlohmann/json.hpp>

#include "platform/scene/json_limits.h"

std::optional<LocalizationData> LocalizationData::FromJson(std::string_view text) {
    std::vector<std::string> problems;
    return FromJson(text, problems);
}

std::optional<LocalizationData> LocalizationData::FromJson(std::string_view text, std::vector<std::string>& problems) {
    // No exceptions: a broken file must never escape the load.
    if (text.empty()) {
        problems.emplace_back("the file is empty");
        return std::nullopt;
    }
    std::string why;
    const std::optional<nlohmann::json> doc = JsonLimits::Parse(text, why);
    if (!doc) {
        problems.push_back(why);
        return std::nullopt;
    }
    // A root that is not an object gets end() and so fails the same test as an object without
    // "items".
    const auto items = doc->is_object() ? doc->find("items") : doc->end();
    if (items == doc->end() || !items->is_array()) {
        problems.emplace_back("expected {\"items\": [{\"key\": ..., \"value\": ...}, ...]}");
        return std::nullopt;
    }

    LocalizationData data;
    data.items.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const nlohmann::json& item = (*items)[i];
        const std::string where = "items[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            problems.push_back(where + ": expected {\"key\": ..., \"value\": ...}");
            continue;
        }
        const auto key = item.find("key");
        const auto value = item.find("value");
        if (key == item.end() || !key->is_string()) {
            problems.push_back(where + ": key: expected a text");
            continue;
        }
        if (value == item.end() || !value->is_string()) {
            // The key has passed its check by now, so the message can quote it: items[3] "title":
            // value: expected a text.
            problems.push_back(where + " \"" + key->get<std::string>() + "\": value: expected a text");
            continue;
        }
        data.items.emplace_back(key->get<std::string>(), value->get<std::string>());
    }
    return data;
}
