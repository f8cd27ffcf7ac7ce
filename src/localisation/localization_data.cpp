/*
 * Turns the text of a localisation file into an ordered list of key and value pairs, together with
 * readable messages about what is wrong in it. The text is read twice: JsonLimits::Parse gives the
 * document, then DuplicateMembers walks the same text as a stream of events to find repeated
 * members, which the document no longer shows. A failure of the whole file gives no data, while a
 * bad item is reported and skipped so that the rest still loads.
 */
#include "localisation/localization_data.h"

#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/scene/json_limits.h"

namespace {
// A member named twice in one object: the parser keeps the last without a word, so a pass of
// its own names each, with where it stands ("items[3]: \"value\" twice").
class DuplicateMembers : public nlohmann::json_sax<nlohmann::json> {
public:
    // One message for each repeat: a member named three times in one object adds two.
    std::vector<std::string> found;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    // Comes only inside an object, so start_object has already pushed the level that back()
    // returns. Returning true after a repeat lets the walk go on and find further ones.
    bool key(string_t& name) override {
        Level& top = levels_.back();
        top.member = name;
        if (!top.keys.insert(name).second) found.push_back(Where() + "\"" + name + "\" twice (the last is kept)");
        return true;
    }
    // Returning false ends the walk; repeats found up to that point stay in the list.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // One open object or array. Arrays use index and objects use member and keys. As the names are
    // kept per object, "key" in two different items is no repeat.
    struct Level {
        bool array = false;
        std::size_t index = 0;
        std::string member;
        std::set<std::string> keys;
    };
    std::vector<Level> levels_;

    // The path of the object whose member is being read: "items[3]: ", or "" at the top.
    std::string Where() const {
        // The innermost level is left out because the message names its member itself. A repeat
        // inside {"a": {"b": [{...}]}} gives "a", then ".b", then "[0]", so "a.b[0]: ".
        std::string path;
        for (std::size_t i = 0; i + 1 < levels_.size(); ++i) {
            const Level& l = levels_[i];
            if (l.array) path += "[" + std::to_string(l.index) + "]";
            else path += (path.empty() ? "" : ".") + l.member;
        }
        return path.empty() ? path : path + ": ";
    }
    // Counts an array element once it is complete, so while an element is being read the index is
    // its own, starting from 0.
    bool Value() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
        return true;
    }
    bool Open(bool array) {
        levels_.push_back({array, 0, {}, {}});
        return true;
    }
    // Pops first, so the finished container counts as one element of its parent and not of itself.
    // After the outermost one closes no level is left, which Value allows for.
    bool Close() {
        levels_.pop_back();
        return Value();
    }
};
}  // namespace

std::optional<LocalizationData> LocalizationData::FromJson(std::string_view text) {
    std::vector<std::string> problems;
    return FromJson(text, problems);
}

// Messages are added to the caller's list, which is not cleared. A returned value does not mean an
// empty list: skipped items and repeats are reported there too.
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
    // A top level that is not an object is treated like a missing "items", so both get the same
    // message. The test against end() must come before items is dereferenced.
    const auto items = doc->is_object() ? doc->find("items") : doc->end();
    if (items == doc->end() || !items->is_array()) {
        problems.emplace_back("expected {\"items\": [{\"key\": ..., \"value\": ...}, ...]}");
        return std::nullopt;
    }

    DuplicateMembers duplicates;
    nlohmann::json::sax_parse(text, &duplicates);
    for (std::string& d : duplicates.found) problems.push_back(std::move(d));

    LocalizationData data;
    data.items.reserve(items->size());
    // Holds positions in the file's array, not in data.items; the two drift apart as soon as an
    // item is skipped.
    std::unordered_map<std::string, std::size_t> firstOf;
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
        // Such an item is skipped before its key is recorded, so a later item with the same key
        // and a proper text is used without being called a repeat.
        if (value == item.end() || !value->is_string()) {
            problems.push_back(where + " \"" + key->get<std::string>() + "\": value: expected a text");
            continue;
        }
        const std::string name = key->get<std::string>();
        // try_emplace leaves an existing entry alone, so the first item wins. If items 2 and 5
        // share a key, the message for items[5] points to items[2] and the later value is dropped.
        if (const auto [at, fresh] = firstOf.try_emplace(name, i); !fresh) {
            problems.push_back(where + " \"" + name + "\": the key again (items[" + std::to_string(at->second) +
                               "] has it; that one is used)");
            continue;
        }
        // An empty value is reported but still kept, so the key exists with an empty text.
        if (value->get_ref<const std::string&>().empty()) problems.push_back(where + " \"" + name + "\": the value is empty");
        data.items.emplace_back(name, value->get<std::string>());
    }
    return data;
}
