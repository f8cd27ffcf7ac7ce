/*
 * Finds sprites and atlases under the resource root and remembers them until the root changes. It
 * reads names, sizes and pivots but decodes no pixels; a sprite carries its file's path for that.
 * LoadImage looks for a single picture, while both LoadAtlas forms go through FindAtlas, which has
 * ReadAtlas parse the index on first use. Failures are remembered as well, so a bad file is not
 * read again on every request. Every lookup reaches the cache through TheCache, which is what
 * notices a new root.
 */
#include "platform/graphics/resources.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <cstdio>
#include <sstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/base/cxx_compat.h"
#include "platform/base/log.h"
#include "platform/base/memory_budget.h"
#include "platform/graphics/raster.h"
#include "platform/scene/json_limits.h"

namespace {
namespace fs = std::filesystem;

// What has been loaded from the current root; the resource cache is one of the engine's
// documented singletons and is forgotten when the root changes.
struct Cache {
    std::uint64_t generation = 0;  // the root these entries were read from
    // A path that could not be loaded is held as an empty Sprite. The std::less<> comparison
    // allows a lookup by string_view without building a string.
    std::map<std::string, Sprite, std::less<>> images;
    struct AtlasEntry {
        Atlas atlas;
        std::string error;
        bool logged = false;  // a bad index is logged once
    };
    // A map's entries stay where they are when others are added, so the pointers from FindAtlas
    // remain good until a root change clears the map.
    std::map<std::string, AtlasEntry, std::less<>> atlases;
};

// Compares generations on each call and empties both maps when the root has changed. Code that
// went round this and held on to an entry could use one that has been destroyed.
Cache& TheCache() {
    static Cache cache;
    if (cache.generation != Resources::RootGeneration()) {
        cache.images.clear();
        cache.atlases.clear();
        cache.generation = Resources::RootGeneration();
    }
    return cache;
}

// Trims spaces, drops a "px" and wants nothing but a number above 0 in what is left: " 24px "
// gives 24, while "50%" and "24 px" give none. The negated comparison refuses NaN too.
std::optional<float> ParseLength(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    if (s.ends_with("px")) s.remove_suffix(2);
    float v = 0;
    const auto [end, ec] = compat::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !(v > 0)) return std::nullopt;
    return v;
}

// The value of attribute `name` inside one tag's text, if present.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (std::size_t pos = 0; (pos = tag.find(name, pos)) != std::string_view::npos; pos += name.size()) {
        // A space must come before the name, so that looking for "width" does not stop at
        // "stroke-width".
        const bool startsWord = pos > 0 && std::isspace(static_cast<unsigned char>(tag[pos - 1]));
        std::size_t i = pos + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        // The name was found as part of something else; the search goes on behind it.
        if (!startsWord || i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const char quote = tag[i];
        const std::size_t close = tag.find(quote, i + 1);
        // Without a closing quote the rest of the tag cannot be trusted to hold attributes, so the
        // search ends.
        if (close == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, close - i - 1);
    }
    return std::nullopt;
}

// Looks at the text of the first svg tag alone. Width and height are used when both are plain
// lengths; otherwise the viewBox decides. A tag with width and height of "100%" and the viewBox "0
// 0 400 300" gives 400 x 300.
std::optional<Vec2> SvgSize(std::string_view text) {
    const std::size_t open = text.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = text.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = text.substr(open, close - open);
    const auto w = Attribute(tag, "width"), h = Attribute(tag, "height");
    // One good side is not enough: it is not combined with a side of the viewBox, which could bend
    // the shape.
    if (w && h) {
        const auto wv = ParseLength(*w), hv = ParseLength(*h);
        if (wv && hv) return Vec2{*wv, *hv};
    }
    if (const auto vb = Attribute(tag, "viewBox")) {
        // The value is copied so that its commas can become spaces, which the stream skips by
        // itself.
        std::string s(*vb);
        for (char& c : s)
            if (c == ',') c = ' ';
        std::istringstream in(s);
        float x = 0, y = 0, vw = 0, vh = 0;
        if (in >> x >> y >> vw >> vh && vw > 0 && vh > 0) return Vec2{vw, vh};
    }
    return std::nullopt;
}

// Reads the size from the header without decoding. The 24 bytes required up front cover both
// numbers, at 16 and 20, with the high byte first.
std::optional<Vec2> PngSize(std::string_view bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || bytes.compare(0, 8, std::string_view(reinterpret_cast<const char*>(kSignature), 8)) != 0 ||
        bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // Zero is no picture size, and whole numbers up to 65535 convert to float exactly.
    if (w == 0 || h == 0 || w > 65535 || h > 65535) return std::nullopt;
    return Vec2{static_cast<float>(w), static_cast<float>(h)};
}

// Takes a list of exactly two numbers; one bad member gives none, not a half-filled vector.
std::optional<Vec2> ReadVec2(const nlohmann::json& j) {
    Vec2 v;
    if (!j.is_array() || j.size() != 2 || !JsonLimits::ToFloat(j[0], v.x) || !JsonLimits::ToFloat(j[1], v.y)) return std::nullopt;
    return v;
}

// Reads one atlas index; `error` says why the whole index is unusable. Problems with single
// sprites are logged when the index is read, and the rest still loads.
Atlas ReadAtlas(const std::string& name, const fs::path& folder, std::string& error) {
    // Made before anything can fail, so each return below hands back an Atlas that knows its name,
    // if perhaps without sprites.
    auto data = std::make_shared<AtlasData>();
    data->name = name;
    const fs::path index = folder / "index.json";
    const std::string where = "atlas \"" + name + "\"";
    std::error_code missing;
    // symlink_status does not follow a link, so an index that is a broken link counts as present
    // and gets its reason from ReadRegularFile. "No atlas" is left for when nothing is found
    // there.
    if (!fs::exists(fs::symlink_status(index, missing))) {
        error = "no atlas \"" + name + "\"";
        return Atlas(data);
    }
    std::string why;
    const auto text = Resources::ReadRegularFile(index, why);
    if (!text) {
        error = where + ": index.json: " + why;
        return Atlas(data);
    }
    auto parsed = JsonLimits::Parse(*text, why);
    if (!parsed) {
        // The parser's reason may already begin with "not valid JSON"; the test keeps the message
        // from saying it twice.
        error = where + ": index.json is " + (why.starts_with("not valid JSON") ? why : "not valid JSON: " + why);
        return Atlas(data);
    }
    const nlohmann::json doc = std::move(*parsed);
    // Searching something that is not an object would be an error, so end() stands in and the next
    // line handles both cases.
    const auto sprites = doc.is_object() ? doc.find("sprites") : doc.end();
    if (sprites == doc.end() || !sprites->is_array()) {
        error = where + ": index.json has no \"sprites\" list";
        return Atlas(data);
    }
    std::vector<std::string> problems;
    // Holds the names accepted so far. A refused entry does not take its name, so a later valid
    // entry with the same name still loads.
    std::unordered_set<std::string> names;
    // Kept with the atlas too, so that a scene naming the sprite hears why it is not there.
    auto refuse = [&](const std::string& spriteName, const std::string& why) {
        problems.push_back("sprite \"" + spriteName + "\": " + why);
        data->refused.emplace(spriteName, why);
    };
    for (const nlohmann::json& s : *sprites) {
        const auto nameIt = s.is_object() ? s.find("name") : s.end();
        if (nameIt == s.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
            // With no name there is nothing to file the refusal under, so it goes to the log
            // alone.
            problems.push_back("a sprite without a name");
            continue;
        }
        const std::string spriteName = nameIt->get<std::string>();
        const auto fileIt = s.find("file");
        // The path is checked before it is joined to the folder, so the index cannot point the
        // sprite outside it.
        if (fileIt == s.end() || !fileIt->is_string() || !Resources::SafeResourcePath(fileIt->get<std::string>())) {
            refuse(spriteName, "file: expected a file name inside the atlas folder");
            continue;
        }
        const fs::path file = folder / fileIt->get<std::string>();
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            refuse(spriteName, "no file " + fileIt->get<std::string>());
            continue;
        }
        auto sd = std::make_shared<SpriteData>();
        sd->atlas = name;
        sd->name = spriteName;
        sd->file = file;
        // A size in the index wins, and the art file is then not opened here. Without one the
        // whole file is read to find it, which makes the index slower to load.
        std::optional<Vec2> size;
        if (const auto it = s.find("size"); it != s.end()) {
            size = ReadVec2(*it);
            // A size of the wrong form is refused and not replaced by the file's own, so the
            // mistake shows.
            if (!size || !(size->x > 0) || !(size->y > 0)) {
                refuse(spriteName, "size: expected [w, h] above 0");
                continue;
            }
        } else {
            size = Resources::ImageFileSize(file);
            if (!size) {
                refuse(spriteName, "no size given and none in its file");
                continue;
            }
        }
        // Applies to both sources of the size, since a size from the index has not been compared
        // with the file.
        if (const std::string over = MemoryBudget::Over(size->x, size->y); !over.empty()) {
            refuse(spriteName, "size: " + over);
            continue;
        }
        sd->size = *size;
        // Without a pivot the sprite keeps SpriteData's own default.
        if (const auto it = s.find("pivot"); it != s.end()) {
            const auto pivot = ReadVec2(*it);
            if (!pivot) {
                refuse(spriteName, "pivot: expected [x, y]");
                continue;
            }
            // A pivot is a fraction of the sprite's size, as the scene's rectangles have theirs.
            if (const float bad = !(pivot->x >= 0 && pivot->x <= 1) ? pivot->x : pivot->y; !(bad >= 0 && bad <= 1)) {
                char text[64];
                // bad is x when x is out of range and y otherwise, so the message names the
                // offending number: [0.5, 1.5] reports 1.5.
                std::snprintf(text, sizeof text, "pivot: %g is outside 0 to 1", static_cast<double>(bad));
                refuse(spriteName, text);
                continue;
            }
            sd->pivot = *pivot;
        }
        // A set, not a search of the list: an index of many entries is read in linear time.
        if (!names.insert(spriteName).second) {
            // The first valid entry stays. The name is not added to refused, because a sprite of
            // that name does exist.
            problems.push_back("sprite \"" + spriteName + "\" is listed twice");
            continue;
        }
        data->sprites.emplace_back(std::move(sd));
    }
    // A broken entry costs only that sprite (a lookup of it reports it missing).
    for (const std::string& p : problems) Log::Error(where + ": " + p);
    // error is still empty here even when single sprites were refused; those are in the log and in
    // the atlas.
    return Atlas(data);
}

// The cached entry of one atlas, read on first use; null for a name that leaves the folder.
Cache::AtlasEntry* FindAtlas(std::string_view name) {
    // An atlas is a folder directly under "atlas", so a name with a slash is refused even if the
    // path would stay inside the root.
    if (!Resources::SafeResourcePath(name) || name.find('/') != std::string_view::npos) return nullptr;
    Cache& c = TheCache();
    auto it = c.atlases.find(name);
    if (it == c.atlases.end()) {
        Cache::AtlasEntry entry;
        // An entry whose reading failed is stored as well, with its error, so the index is not
        // read again until the root changes.
        entry.atlas = ReadAtlas(std::string(name), Resources::Root() / "atlas" / std::string(name), entry.error);
        it = c.atlases.emplace(std::string(name), std::move(entry)).first;
    }
    return &it->second;
}

// Gives the caller an empty atlas that carries the name. It is built anew each time and not
// cached.
Atlas UnsafeAtlas(std::string_view name, std::string& error) {
    error = "unsafe atlas name \"" + std::string(name) + "\"";
    auto data = std::make_shared<AtlasData>();
    data->name = std::string(name);
    return Atlas(data);
}

}  // namespace

namespace Resources {

std::optional<Vec2> ImageFileSize(const std::filesystem::path& file) {
    // Reads the whole file even though the size is near its start, because KindOf and the size
    // readers work on bytes in memory.
    const auto bytes = Resources::ReadWhole(file);
    if (!bytes) return std::nullopt;
    // By what the bytes are: an SVG under a PNG's name declares its size as an SVG does.
    switch (Raster::KindOf(*bytes)) {
        case Raster::ArtKind::Png: return PngSize(*bytes);
        case Raster::ArtKind::Svg: return SvgSize(*bytes);
        case Raster::ArtKind::Other: return std::nullopt;
    }
    // Reached just for a value outside the enum, which the switch does not cover.
    return std::nullopt;
}

Sprite LoadImage(std::string_view path) {
    if (!SafeResourcePath(path)) {
        Log::Error("unsafe resource path \"" + std::string(path) + "\"");
        return {};
    }
    Cache& c = TheCache();
    // Earlier failures are found here too, so their message is logged once per root and not on
    // every request.
    if (const auto it = c.images.find(path); it != c.images.end()) return it->second;
    Sprite result;
    // The SVG is preferred when both files exist, because it is tried first.
    for (const char* ext : {".svg", ".png"}) {
        const fs::path file = Resources::Root() / (std::string(path) + ext);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        const auto size = ImageFileSize(file);
        if (!size) {
            Log::Error("image \"" + std::string(path) + "\": cannot read its size from " + file.string());
            // Ends the search: a broken SVG is reported and not hidden by a PNG of the same name.
            break;
        }
        if (const std::string over = MemoryBudget::Over(size->x, size->y); !over.empty()) {
            Log::Error("image \"" + std::string(path) + "\": " + over + " in " + file.string());
            break;
        }
        auto sd = std::make_shared<SpriteData>();
        sd->name = std::string(path);
        sd->size = *size;
        sd->file = file;
        result = Sprite(std::move(sd));
        break;
    }
    // Stores whatever came out, an empty Sprite included. When neither file exists, that is the
    // result and nothing is logged here.
    c.images.emplace(std::string(path), result);
    return result;
}

// Leaves the reporting to the caller: error is set on each call, and emptied when the index was
// read, without touching the logged flag.
Atlas LoadAtlas(std::string_view name, std::string& error) {
    const Cache::AtlasEntry* e = FindAtlas(name);
    if (!e) return UnsafeAtlas(name, error);
    error = e->error;
    return e->atlas;
}

Atlas LoadAtlas(std::string_view name) {
    std::string error;
    Cache::AtlasEntry* e = FindAtlas(name);
    if (!e) {
        Atlas a = UnsafeAtlas(name, error);
        // An unsafe name has no cache entry to remember that it was logged, so this repeats on
        // each call.
        Log::Error(error);
        return a;
    }
    if (!e->error.empty() && !e->logged) Log::Error(e->error);
    // Set whether or not there was an error, which is harmless: an entry's error does not change
    // after it is read.
    e->logged = true;
    return e->atlas;
}

}  // namespace Resources
