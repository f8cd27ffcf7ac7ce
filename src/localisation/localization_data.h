#pragma once
// The shape of a language file: {"items": [{"key": "...", "value": "..."}, ...]}.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct LocalizationItem {
    std::string key;
    std::string value;
    LocalizationItem() = default;
    LocalizationItem(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
};

struct LocalizationData {
    std::vector<LocalizationItem> items;

    // Nothing when the text is not JSON or has no "items" list. Items whose key or value is not a
    // text are left out, and so is a key's second item (the first is kept).
    static std::optional<LocalizationData> FromJson(std::string_view text);
    // The same, with what is wrong: why there is nothing, which items were left out, a member
    // named twice in one object, an empty value.
    static std::optional<LocalizationData> FromJson(std::string_view text, std::vector<std::string>& problems);
};
