#include "localisation/localization_data.h"

#include <nlohmann/json.hpp>

std::optional<LocalizationData> LocalizationData::FromJson(std::string_view text) {
    // No exceptions: a broken file must never escape the load.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto items = doc.find("items");
    if (items == doc.end() || !items->is_array()) return std::nullopt;

    LocalizationData data;
    data.items.reserve(items->size());
    for (const auto& item : *items) {
        if (!item.is_object()) continue;
        const auto key = item.find("key");
        const auto value = item.find("value");
        if (key == item.end() || value == item.end() || !key->is_string() || !value->is_string()) continue;
        data.items.emplace_back(key->get<std::string>(), value->get<std::string>());
    }
    return data;
}
