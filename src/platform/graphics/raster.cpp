/*
 * Turns picture bytes into ARGB8888 surfaces and judges SVG text before it is drawn. Load reads
 * the file and passes its bytes to Decode, which looks in RasterCache first for an SVG when a
 * cache folder is set, and otherwise calls Rasterise. Rasterise tells the format from the bytes,
 * runs its budget checks and hands what passes to SDL_image. FlatSize and OneColour stand apart
 * from that path: one finds a raster size for an SVG of a single flat rectangle, the other
 * compares pixels. A failed load gives null, with the reason in error.
 */
#include "platform/graphics/raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <map>
#include <numeric>

#include "platform/base/cxx_compat.h"
#include "platform/base/log.h"
#include "platform/base/memory_budget.h"
#include "platform/base/resource_files.h"
#include "platform/graphics/raster_cache.h"

namespace Raster {

// Counts in one pass, without converting anything. Every character other than a digit or a
// number's first dot ends the number, so "1e5" counts as two and digits inside names or colours
// count too. The result is a measure of parsing work, not an exact list of coordinates.
std::size_t SvgNumbers(std::string_view text) {
    std::size_t n = 0;
    bool inNumber = false, dot = false, dotFirst = false;  // "3.25.5" is 3.25 and .5
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            // All three assignments belong to the if. A number that began with a dot has used its
            // dot already, so in ".5.5" the second dot starts a new number and the count is 2.
            if (!inNumber) ++n, inNumber = true, dot = dotFirst;
            dotFirst = false;
        } else if (c == '.' && inNumber && !dot) {
            dot = true;
        } else {
            inNumber = false;
            dotFirst = c == '.';
        }
    }
    return n;
}

namespace {
using Attributes = std::map<std::string, std::string, std::less<>>;

// The cast matters here and in the other character tests: isspace and its kin are undefined for a
// negative char, which a byte above 127 can be. Leaves i at s.size() when only spaces remain.
void SkipSpace(std::string_view s, std::size_t& i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
}

// A tag's plain name="value" pairs; none for anything else (or a name given twice).
std::optional<Attributes> ReadAttributes(std::string_view s) {
    // Values are taken as written, with entities left undecoded. Empty text gives an empty map,
    // which is a success and differs from none.
    Attributes out;
    std::size_t i = 0;
    for (;;) {
        SkipSpace(s, i);
        if (i == s.size()) return out;
        const std::size_t from = i;
        while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == ':' || s[i] == '_')) ++i;
        // No name character where a name should start, such as a stray slash, refuses the whole
        // tag instead of skipping ahead.
        if (i == from) return std::nullopt;
        std::string name(s.substr(from, i - from));
        SkipSpace(s, i);
        if (i >= s.size() || s[i] != '=') return std::nullopt;
        ++i;
        SkipSpace(s, i);
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return std::nullopt;
        const char quote = s[i++];
        const std::size_t end = s.find(quote, i);
        if (end == std::string_view::npos) return std::nullopt;
        // emplace leaves an existing key alone and reports false, which is how a repeated name is
        // caught.
        if (!out.emplace(std::move(name), std::string(s.substr(i, end - i))).second) return std::nullopt;
        i = end + 1;
    }
}

// The whole text must be one number: "12px" is refused because parsing stops before the end.
// Callers still test the range or finiteness themselves, since from_chars can also accept texts
// such as "inf" and "nan".
std::optional<double> PlainNumber(std::string_view v) {
    double d = 0;
    const auto [end, ec] = compat::from_chars(v.data(), v.data() + v.size(), d);
    if (ec != std::errc{} || end != v.data() + v.size()) return std::nullopt;
    return d;
}

// "<name attributes>" (or "<name attributes/>" when `empty`) at i; i moves past it.
std::optional<Attributes> ReadTag(std::string_view s, std::size_t& i, std::string_view name, bool empty) {
    SkipSpace(s, i);
    // SkipSpace leaves i no greater than s.size(), so this substr cannot throw; at the end of the
    // text it is empty and does not match.
    if (s.substr(i, name.size() + 1) != "<" + std::string(name)) return std::nullopt;
    const std::size_t from = i + name.size() + 1;
    // The first '>' ends the tag even inside a quoted value. Such a value is then cut off before
    // its closing quote, and ReadAttributes refuses it.
    const std::size_t end = s.find('>', from);
    if (end == std::string_view::npos || end == from) return std::nullopt;
    // The name must end here, so that "<svgx" is not taken for "<svg".
    if (!std::isspace(static_cast<unsigned char>(s[from])) && s[from] != '/' && s[from] != '>') return std::nullopt;
    if ((s[end - 1] == '/') != empty) return std::nullopt;
    // i has moved even when the attributes turn out unreadable, so a caller must give up on none
    // and not try another tag from the same i.
    i = end + 1;
    return ReadAttributes(s.substr(from, end - from - (empty ? 1 : 0)));
}

// A list of what is allowed, not of what is forbidden: an attribute that FlatSize does not weigh,
// such as transform or rx on the rectangle, could change the pixels, so its presence alone rules
// the art out.
bool OnlyKnown(const Attributes& a, std::initializer_list<std::string_view> known, bool namespaces) {
    return std::all_of(a.begin(), a.end(), [&](const auto& kv) {
        if (namespaces && (kv.first == "xmlns" || kv.first.starts_with("xmlns:"))) return true;
        return std::find(known.begin(), known.end(), kv.first) != known.end();
    });
}

// Accepts "#rgb" and "#rrggbb". Colour names, "none" and references to gradients fail, because
// FlatSize needs a fill it can recognise as one flat colour.
bool HexColour(std::string_view v) {
    if ((v.size() != 4 && v.size() != 7) || v[0] != '#') return false;
    return std::all_of(v.begin() + 1, v.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}
}  // namespace

// Matches one exact document shape: an optional XML declaration, an svg tag, one self-closing
// rect, the closing tag and nothing more. Any doubt gives none, which costs a full-size raster at
// worst, whereas a wrong yes would change the picture.
std::optional<std::pair<int, int>> FlatSize(std::string_view s, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    std::size_t i = 0;
    SkipSpace(s, i);
    if (s.substr(i, 5) == "<?xml") {
        const std::size_t end = s.find("?>", i);
        if (end == std::string_view::npos) return std::nullopt;
        i = end + 2;
    }
    const auto svg = ReadTag(s, i, "svg", false);
    if (!svg || !OnlyKnown(*svg, {"version", "width", "height", "viewBox"}, true)) return std::nullopt;
    const auto rect = ReadTag(s, i, "rect", true);
    if (!rect || !OnlyKnown(*rect, {"x", "y", "width", "height", "fill", "fill-opacity", "opacity"}, false)) return std::nullopt;
    SkipSpace(s, i);
    // Anything between the rectangle and the closing tag, even a comment, ends the match here.
    if (s.substr(i, 6) != "</svg>") return std::nullopt;
    i += 6;
    SkipSpace(s, i);
    if (i != s.size()) return std::nullopt;

    // The view: "0 0 W H", whole numbers; the size, when given, the same.
    const auto view = svg->find("viewBox");
    if (view == svg->end()) return std::nullopt;
    std::string box = view->second;
    // The viewBox may separate its numbers with commas or spaces; after this only spaces need
    // handling.
    std::replace(box.begin(), box.end(), ',', ' ');
    double v[4] = {};
    std::size_t at = 0;
    for (double& n : v) {
        SkipSpace(box, at);
        const std::size_t from = at;
        while (at < box.size() && !std::isspace(static_cast<unsigned char>(box[at]))) ++at;
        const auto number = PlainNumber(std::string_view(box).substr(from, at - from));
        if (!number) return std::nullopt;
        n = *number;
    }
    SkipSpace(box, at);
    // The range tests are written as negated "inside" tests so that NaN fails them too. They come
    // before the casts because converting a double outside int's range is undefined. Text left
    // after the fourth number also fails.
    if (at != box.size() || v[0] != 0 || v[1] != 0 || !(v[2] >= 1 && v[2] <= 65536) || !(v[3] >= 1 && v[3] <= 65536) ||
        v[2] != static_cast<int>(v[2]) || v[3] != static_cast<int>(v[3]))
        return std::nullopt;
    const int vw = static_cast<int>(v[2]), vh = static_cast<int>(v[3]);
    // The last argument is the answer for a missing attribute: x, y and the svg's own size may be
    // left out, while the rectangle's width and height must be given.
    auto equals = [](const Attributes& a, const char* name, double want, bool optional) {
        const auto it = a.find(name);
        if (it == a.end()) return optional;
        const auto n = PlainNumber(it->second);
        return n && *n == want;
    };
    if (!equals(*svg, "width", vw, true) || !equals(*svg, "height", vh, true)) return std::nullopt;
    // The rectangle covers the view exactly, in one colour.
    if (!equals(*rect, "x", 0, true) || !equals(*rect, "y", 0, true) || !equals(*rect, "width", vw, false) ||
        !equals(*rect, "height", vh, false))
        return std::nullopt;
    // A missing fill passes, as SVG then paints black, which is still one colour.
    if (const auto fill = rect->find("fill"); fill != rect->end() && !HexColour(fill->second)) return std::nullopt;
    for (const char* name : {"fill-opacity", "opacity"})
        if (const auto it = rect->find(name); it != rect->end()) {
            // Opacity scales the one colour evenly, so any value from 0 to 1 keeps the picture
            // flat. The negated test refuses NaN as well.
            const auto n = PlainNumber(it->second);
            if (!n || !(*n >= 0 && *n <= 1)) return std::nullopt;
        }
    // Drawn at exactly the view's shape, or its last row or column would be part-covered.
    if (static_cast<long long>(width) * vh != static_cast<long long>(height) * vw) return std::nullopt;
    // Reduces the view to its smallest whole-number shape, then scales that up by the largest
    // whole k that keeps the longer side within 128. A 1920 x 1080 view gives p = 16, q = 9 and k
    // = 8, so a large drawing needs a raster of just 128 x 72.
    const int g = std::gcd(vw, vh), p = vw / g, q = vh / g;
    constexpr int kSmall = 128;
    // A shape that does not reduce far enough, such as 1001 x 1000, has no exact small version.
    if (std::max(p, q) > kSmall) return std::nullopt;
    const int k = kSmall / std::max(p, q);
    // When the small raster would be no smaller than the one asked for, the asked size is used: a
    // 16 x 9 view drawn at 64 x 36 stays 64 x 36.
    if (p * k >= width) return std::pair{width, height};
    return std::pair{p * k, q * k};
}

// Compares the raw four bytes of each pixel with the first pixel's, alpha included, and stops at
// the first difference. An empty surface or another pixel depth answers false, so false does not
// prove that the colours differ.
bool OneColour(const SDL_Surface& surface) {
    if (surface.w <= 0 || surface.h <= 0 || surface.format->BytesPerPixel != 4) return false;
    const auto* first = static_cast<const std::uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y) {
        // Rows are found by pitch, since a surface may have padding after each row that is not
        // part of the picture.
        const auto* row = first + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.pitch);
        for (int x = 0; x < surface.w; ++x)
            if (std::memcmp(row + x * 4, first, 4) != 0) return false;
    }
    return true;
}

namespace {
// PNG stores its numbers with the high byte first. The caller must make sure that at + 4 does not
// pass the end of bytes.
std::uint32_t Be32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// The first thing in an SVG's header that no picture can have; empty when there is none.
std::string SvgHeaderProblem(std::string_view s) {
    const std::size_t open = s.find("<svg");
    if (open == std::string_view::npos) return "no <svg> element";
    const std::size_t close = s.find('>', open);
    if (close == std::string_view::npos) return "cut short: no </svg>";
    const std::string_view tag = s.substr(open, close - open);
    // A self-closing svg tag needs no closing one. tag holds at least "<svg", so back() has a
    // character to read.
    if (tag.back() != '/' && s.find("</svg>", close) == std::string_view::npos) return "cut short: no </svg>";
    // Skips the four characters of "<svg" and drops a final slash, which ReadAttributes would
    // refuse as a name.
    const auto svg = ReadAttributes(tag.substr(4, tag.size() - 4 - (tag.back() == '/' ? 1 : 0)));
    if (!svg) return {};  // nothing plain to judge by; the rasteriser reads it as it can
    if (const auto view = svg->find("viewBox"); view != svg->end()) {
        std::string box = view->second;
        std::replace(box.begin(), box.end(), ',', ' ');
        std::size_t at = 0;
        double v[4] = {};
        bool ok = true;
        for (double& n : v) {
            SkipSpace(box, at);
            const std::size_t from = at;
            while (at < box.size() && !std::isspace(static_cast<unsigned char>(box[at]))) ++at;
            const auto number = PlainNumber(std::string_view(box).substr(from, at - from));
            // The loop runs through all four numbers even after a bad one, so every fault in the
            // viewBox ends in the same message below. Infinity is refused here, as it would pass
            // the "above 0" test.
            ok = ok && number && std::isfinite(*number);
            n = number.value_or(0);
        }
        SkipSpace(box, at);
        if (!ok || at != box.size() || !(v[2] > 0) || !(v[3] > 0))
            return "viewBox: expected four numbers, the width and height above 0 (\"" + view->second + "\")";
    }
    for (const char* name : {"width", "height"})
        if (const auto it = svg->find(name); it != svg->end()) {
            std::string_view v = it->second;
            // A bare number, px and % get through; the suffix is stripped because PlainNumber
            // wants nothing after the digits. "100%" is judged as 100, and any other unit is
            // reported.
            if (v.ends_with("px")) v.remove_suffix(2);
            else if (v.ends_with("%")) v.remove_suffix(1);
            const auto n = PlainNumber(v);
            if (!n || !(*n > 0) || !std::isfinite(*n)) return std::string(name) + ": expected a length above 0 (\"" + it->second + "\")";
        }
    return {};
}

// Checks run in order of need: the format, then size limits, then the decoder. Each failure fills
// error and returns null before any pixels are allocated by the decoder. For an SVG the byte limit
// comes first, because the later checks walk the text.
SurfacePtr Rasterise(std::string_view bytes, int width, int height, const std::string& name, std::string& error) {
    // What the bytes are decides how they are read, whatever the file is called: only the two
    // formats the game's art comes in reach a decoder, each held to its budget first.
    const ArtKind kind = KindOf(bytes);
    if (kind == ArtKind::Other) {
        error = name + ": neither a PNG nor an SVG picture";
        return nullptr;
    }
    if (kind == ArtKind::Svg) {
        if (bytes.size() > kMaxSvgBytes) {
            error = name + ": larger than " + std::to_string(kMaxSvgBytes >> 20) + " MB";
            return nullptr;
        }
        if (SvgNumbers(bytes) > kMaxSvgNumbers) {
            error = name + ": more than " + std::to_string(kMaxSvgNumbers) + " numbers in its paths";
            return nullptr;
        }
        if (const std::string problem = SvgHeaderProblem(bytes); !problem.empty()) {
            error = name + ": " + problem;
            return nullptr;
        }
        // A size of zero or less is drawn as one pixel. This must come before the budget and work
        // checks, which use the size that will really be drawn.
        width = std::max(width, 1), height = std::max(height, 1);
        if (const std::string over = MemoryBudget::Over(width, height); !over.empty()) {
            error = name + ": drawn at " + std::to_string(width) + " x " + std::to_string(height) + ": " + over;
            return nullptr;
        }
        // The pixel budget bounds the result, not the effort: many shapes stacked over the same
        // pixels can be slow at a modest size, which is what this check measures.
        if (const double work = SvgWork(bytes, width, height); work > kMaxSvgWork) {
            char text[160];
            std::snprintf(text, sizeof text, ": its shapes cover %.0f million pixels at %d x %d, more than the budget of %.0f million",
                          work / 1e6, width, height, kMaxSvgWork / 1e6);
            error = name + text;
            return nullptr;
        }
    } else {
        // The header's width and height are at bytes 16 and 20. KindOf has already required 24
        // bytes for a PNG, so both reads stay inside. Checking them here refuses a huge picture
        // before it is decompressed.
        const std::uint32_t w = Be32(bytes, 16), h = Be32(bytes, 20);
        if (const std::string over = MemoryBudget::Over(w, h); !over.empty()) {
            // The side limit gets its own wording; a picture within it on both sides but with too
            // many pixels gets the budget's message.
            error = name + ": " + (w > static_cast<std::uint32_t>(kMaxPngSide) || h > static_cast<std::uint32_t>(kMaxPngSide)
                                       ? "larger than " + std::to_string(kMaxPngSide) + " pixels a side"
                                       : over);
            return nullptr;
        }
    }
    // The stream reads straight from bytes without copying them, so it must be closed before the
    // caller's buffer goes away.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = "cannot read " + name + ": " + SDL_GetError();
        return nullptr;
    }
    SurfacePtr raw;
    if (kind == ArtKind::Svg) raw.reset(IMG_LoadSizedSVG_RW(rw, width, height));
    else raw.reset(IMG_LoadPNG_RW(rw));
    // The image loaders leave the stream open, so it is closed once here for success and failure
    // alike.
    SDL_RWclose(rw);
    if (!raw) {
        error = "cannot read " + name + ": " + SDL_GetError();
        return nullptr;
    }
    // Already in the wanted format, so no second copy is made. Otherwise raw stays alive until the
    // conversion is done and is freed on return.
    if (raw->format->format == SDL_PIXELFORMAT_ARGB8888) return raw;
    SurfacePtr converted(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) error = "cannot convert " + name + ": " + SDL_GetError();
    return converted;
}

}  // namespace

ArtKind KindOf(std::string_view bytes) {
    // 24 bytes are the signature (8), the chunk's length (4), its name (4), the width (4) and the
    // height (4), which is all that Rasterise reads itself.
    if (bytes.size() >= 24 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && bytes.substr(12, 4) == "IHDR")
        return ArtKind::Png;
    // Text that opens with markup and holds an <svg> element (after a declaration, comments, a
    // byte-order mark); the rasteriser finds it the same way.
    std::size_t i = bytes.substr(0, 3) == "\xef\xbb\xbf" ? 3 : 0;
    SkipSpace(bytes, i);
    if (i < bytes.size() && bytes[i] == '<' && bytes.find("<svg") != std::string_view::npos) return ArtKind::Svg;
    return ArtKind::Other;
}

SurfacePtr Decode(std::string_view bytes, int width, int height, const std::string& name, std::string& error) {
    const bool svg = KindOf(bytes) == ArtKind::Svg;
    // A PNG goes straight to the decoder, since the cache holds rasterised SVGs. Rasterise works
    // out the kind again, so it does not depend on this answer.
    if (!svg || RasterCache::Folder().empty()) return Rasterise(bytes, width, height, name, error);
    const std::uint64_t key = RasterCache::Key(bytes, width, height);
    // A hit skips Rasterise and its checks; RasterCache::Decode puts its own limit on the sides.
    if (SurfacePtr kept = RasterCache::Find(key)) return kept;
    const auto start = std::chrono::steady_clock::now();
    SurfacePtr surface = Rasterise(bytes, width, height, name, error);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::string notKept;
    // The order of the tests matters: Keep runs just for a raster that succeeded and took at least
    // 0.02 seconds. An empty notKept means the raster was unsuitable for keeping, which is not
    // worth a line in the log. Either way the caller still gets its surface.
    if (surface && took.count() >= RasterCache::kWorthKeepingSeconds && !RasterCache::Keep(key, *surface, notKept) &&
        !notKept.empty())
        Log::Info("raster not kept for the next start: " + notKept);
    return surface;
}

// error is written on failure alone, so a caller should judge by the optional and not by the text.
std::optional<std::string> Read(const std::filesystem::path& file, std::string& error) {
    std::string why;
    auto bytes = Resources::ReadRegularFile(file, why, Resources::kMaxFileBytes);
    if (!bytes) error = "cannot read " + file.string() + ": " + why;
    return bytes;
}

// The path doubles as the name in Decode's messages.
SurfacePtr Load(const std::filesystem::path& file, int width, int height, std::string& error) {
    const auto bytes = Read(file, error);
    if (!bytes) return nullptr;
    return Decode(*bytes, width, height, file.string(), error);
}

}  // namespace Raster
