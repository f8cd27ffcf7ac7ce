/*
 * Keeps rasters on disk as run-length coded files, each named by a hash of what made it. Keep
 * encodes a surface, writes the file and then trims the folder to its budget; Find reads the file
 * back, checks it through Decode and marks it as used. Folder and budget live in one shared place
 * that SetFolder fills, and until a folder is set both Keep and Find do nothing. Encode and Decode
 * must agree on the layout, so a change to one needs the same change in the other and a new
 * kMagic.
 */
#include "platform/graphics/raster_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>


#include "platform/base/checked_write.h"
#include "platform/base/log.h"
#include "platform/base/resource_files.h"

namespace RasterCache {
namespace {
// Part of the hash in Key as well as the first bytes of an entry, so a new value gives every
// raster a new file name and makes Decode refuse old contents.
constexpr std::string_view kMagic = "WBRAST02";
// The magic (8), the key (8), the width (4) and the height (4): the first control word is at byte
// 24.
constexpr std::size_t kHeader = 8 + 8 + 4 + 4;
constexpr std::size_t kTrailer = 8;  // a checksum of everything before it
// The other 31 bits are the count. The largest raster kept, 4096 x 4096, has 16,777,216 pixels, so
// a count cannot reach this bit.
constexpr std::uint32_t kRun = 0x80000000u;  // a control word with this bit: one colour, repeated

struct Place {
    std::filesystem::path folder;
    std::uintmax_t budget = kBudget;
};
// A function's static is built on first use, so it is ready whatever order other static objects
// start in.
Place& ThePlace() {
    static Place place;
    return place;
}
std::filesystem::path& TheFolder() { return ThePlace().folder; }

// Writes the low byte first on any machine: 0x01020304 becomes 04 03 02 01. Get32 reads the same
// order back.
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i) & 0xff));
}
void Put64(std::string& out, std::uint64_t v) {
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}
// Does no bounds check: the caller must know that four bytes remain from at.
std::uint32_t Get32(std::string_view in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
    return v;
}
// The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
std::uint64_t Get64(std::string_view in, std::size_t at) { return Get32(in, at) | std::uint64_t{Get32(in, at + 4)} << 32; }

// A running FNV-1a hash: xor the byte in, then multiply, with unsigned overflow wrapping. The
// order of the Add calls is part of the result.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void Add(std::string_view bytes) {
        for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    // Goes through Put32 so that a number hashes alike on machines of either byte order.
    void Add(std::uint32_t v) {
        std::string s;
        Put32(s, v);
        Add(std::string_view(s));
    }
};

std::uint64_t Checksum(std::string_view bytes) {
    Fnv f;
    f.Add(bytes);
    return f.h;
}

// Sixteen hex digits and the terminating zero need the 17 characters. Padding keeps names the same
// length: key 0x1f becomes 000000000000001f.raster.
std::filesystem::path EntryFile(std::uint64_t key) {
    std::array<char, 17> hex{};
    std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(key));
    return TheFolder() / (std::string(hex.data()) + ".raster");
}

// Drops the entries used longest ago until the folder fits the budget.
void Trim() {
    struct Entry {
        std::filesystem::path path;
        std::filesystem::file_time_type used;
        std::uintmax_t bytes;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(TheFolder(), ec)) {
        // Files with another extension are neither counted nor removed.
        if (e.path().extension() != ".raster" || !e.is_regular_file(ec)) continue;
        const std::uintmax_t bytes = e.file_size(ec);
        if (ec) continue;
        entries.push_back({e.path(), e.last_write_time(ec), bytes});
        total += bytes;
    }
    // The write time stands for the last use, because Find renews it on each hit.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& e : entries) {
        if (total <= ThePlace().budget) break;
        // A file that cannot be removed still counts, so the next oldest goes instead. With a
        // budget of 64 MB and entries of 30, 20 and 20 MB, oldest first, removing the first leaves
        // 40 MB and the loop stops.
        if (std::filesystem::remove(e.path, ec)) total -= e.bytes;
    }
}
}  // namespace

// Replaces both values at once, so a call without a budget puts the default back.
void SetFolder(std::filesystem::path folder, std::uintmax_t budget) { ThePlace() = {std::move(folder), budget}; }
const std::filesystem::path& Folder() { return TheFolder(); }

std::uint64_t Key(std::string_view svg, int width, int height) {
    Fnv f;
    f.Add(kMagic);
    // Another rasteriser may draw the same file otherwise.
    const SDL_version* image = IMG_Linked_Version();
    SDL_version sdl{};
    SDL_GetVersion(&sdl);
    // Packs the version into one number: 1.2.3 would be 0x010203.
    f.Add(std::uint32_t{image->major} << 16 | std::uint32_t{image->minor} << 8 | image->patch);
    f.Add(std::uint32_t{sdl.major} << 16 | std::uint32_t{sdl.minor} << 8 | sdl.patch);
    f.Add(static_cast<std::uint32_t>(width));
    f.Add(static_cast<std::uint32_t>(height));
    // Every number has a fixed width and the length goes before the text, so different inputs
    // cannot run together into the same bytes.
    f.Add(static_cast<std::uint32_t>(svg.size()));
    f.Add(svg);
    return f.h;
}

std::string Encode(const SDL_Surface& surface, std::uint64_t key) {
    std::string out(kMagic);
    Put64(out, key);
    Put32(out, static_cast<std::uint32_t>(surface.w));
    Put32(out, static_cast<std::uint32_t>(surface.h));
    // The loop below treats the pixels as one array without gaps between rows. A padded surface
    // gives an empty string, which Keep takes as "not kept".
    if (surface.pitch != surface.w * 4) return {};
    const std::size_t total = static_cast<std::size_t>(surface.w) * static_cast<std::size_t>(surface.h);
    const auto* px = static_cast<const std::uint32_t*>(surface.pixels);
    // Runs of three or more of one colour are a control word and the colour; what lies between
    // them is a control word and the pixels as they are.
    std::size_t i = 0, literal = 0;
    // Writes the pixels from literal up to end as one stretch. Nothing pending writes nothing,
    // since Decode refuses a count of zero.
    auto flushLiteral = [&](std::size_t end) {
        if (literal == end) return;
        Put32(out, static_cast<std::uint32_t>(end - literal));
        for (std::size_t k = literal; k < end; ++k) Put32(out, px[k]);
    };
    while (i < total) {
        std::size_t run = 1;
        while (i + run < total && px[i + run] == px[i]) ++run;
        // A run costs 8 bytes, so three equal pixels save 4 of their 12, while two would save
        // nothing and split the stretch around them. A A A B C becomes 0x80000003, A, 2, B, C.
        // Runs may cross from one row to the next.
        if (run >= 3) {
            flushLiteral(i);
            Put32(out, kRun | static_cast<std::uint32_t>(run));
            Put32(out, px[i]);
            literal = i + run;
        }
        // A run of one or two moves on without touching literal, and so joins the pending stretch.
        i += run;
    }
    flushLiteral(total);
    // The checksum is worked out before Put64 appends it, so it covers everything but itself.
    Put64(out, Checksum(out));
    return out;
}

Raster::SurfacePtr Decode(std::string_view entry, std::uint64_t key) {
    // A byte changed on the disk would otherwise show as wrong pixels on every start.
    if (entry.size() < kHeader + kTrailer) return nullptr;
    const std::string_view bytes = entry.substr(0, entry.size() - kTrailer);
    if (Get64(entry, bytes.size()) != Checksum(bytes)) return nullptr;
    // The key inside must match too, which catches an entry stored under another key's name.
    if (bytes.substr(0, kMagic.size()) != kMagic || Get64(bytes, 8) != key) return nullptr;
    const std::uint32_t w = Get32(bytes, 16), h = Get32(bytes, 20);
    // Checked before the surface is allocated; the limit also keeps w * 4 within an int.
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return nullptr;
    Raster::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface || surface->pitch != static_cast<int>(w * 4)) return nullptr;
    auto* px = static_cast<std::uint32_t*>(surface->pixels);
    const std::size_t total = std::size_t{w} * h;
    std::size_t at = kHeader, filled = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 4) return nullptr;
        const std::uint32_t control = Get32(bytes, at);
        at += 4;
        const std::size_t count = control & ~kRun;
        // filled never exceeds total, so the subtraction cannot wrap, and no count can write past
        // the surface.
        if (count == 0 || count > total - filled) return nullptr;
        if (control & kRun) {
            if (bytes.size() - at < 4) return nullptr;
            std::fill_n(px + filled, count, Get32(bytes, at));
            at += 4;
        } else {
            // Dividing what remains, instead of multiplying count by 4, cannot overflow.
            if ((bytes.size() - at) / 4 < count) return nullptr;
            for (std::size_t k = 0; k < count; ++k, at += 4) px[filled + k] = Get32(bytes, at);
        }
        filled += count;
    }
    // Words that stop early would leave pixels unfilled, so the entry counts as incomplete.
    if (filled != total) return nullptr;
    return surface;
}

Raster::SurfacePtr Find(std::uint64_t key) {
    if (TheFolder().empty()) return nullptr;
    const std::filesystem::path file = EntryFile(key);
    std::error_code ec;
    // No file is an ordinary miss: nothing is logged or removed.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::string why;
    const auto bytes = Resources::ReadRegularFile(file, why, kMaxEntryBytes);
    Raster::SurfacePtr surface = bytes ? Decode(*bytes, key) : nullptr;
    if (!surface) {
        // Damaged, cut short or of another version: dropped, so the raster made now takes its place.
        std::filesystem::remove(file, ec);
        Log::Info("raster cache: " + file.string() + " is damaged" + (bytes ? std::string() : " (" + why + ")") +
                  "; dropped, the art is rasterised again");
        return nullptr;
    }
    // Used now: the last to be dropped.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
    return surface;
}

bool Keep(std::uint64_t key, const SDL_Surface& surface, std::string& error) {
    // These cases return false with error untouched, which tells the caller that nothing went
    // wrong. A failed write fills error.
    if (TheFolder().empty() || surface.format->format != SDL_PIXELFORMAT_ARGB8888 || surface.w <= 0 || surface.h <= 0 ||
        static_cast<std::uint32_t>(surface.w) > kMaxSide || static_cast<std::uint32_t>(surface.h) > kMaxSide)
        return false;
    const std::string bytes = Encode(surface, key);
    // The first test catches the empty string from Encode. An entry above the whole budget would
    // be trimmed away at once, so it is not written.
    if (bytes.size() <= kHeader || bytes.size() > std::min(kMaxEntryBytes, ThePlace().budget)) return false;
    std::error_code ec;
    std::filesystem::create_directories(TheFolder(), ec);
    if (ec) {
        error = TheFolder().string() + ": " + ec.message();
        return false;
    }
    // Written aside and renamed into place: another run reading it sees all of it or nothing.
    if (!CheckedWrite::WholeFile(EntryFile(key), bytes, error)) return false;
    // Runs after the write so that the new entry is counted; older entries go first.
    Trim();
    return true;
}

}  // namespace RasterCache
