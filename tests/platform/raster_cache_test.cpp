/*
 * Exercises the raster cache at two levels. Hand-made surfaces go through Encode and Decode in
 * memory, where byte offsets into an entry can be checked exactly; shipped SVG art goes through
 * Raster::Load, which uses the cache by itself once SetFolder has named a folder. Keep and Find
 * sit between the two and are tested for the size budget and its order of dropping. The folder is
 * a process-wide setting, so a test that needs an uncached result must load it before calling
 * SetFolder, and the fixture clears the setting afterwards.
 */
#include "platform/graphics/raster_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/base/resource_files.h"
#include "support/engine_scene.h"

namespace {

// The copy is one block, which works because a surface of 32-bit pixels has rows of exactly w * 4
// bytes. px must hold w * h values: its own size sets the length copied, so a longer vector would
// write past the surface.
Raster::SurfacePtr Pixels(int w, int h, const std::vector<std::uint32_t>& px) {
    Raster::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    std::memcpy(s->pixels, px.data(), px.size() * 4);
    return s;
}

// Sizes and formats must agree before pixels are compared; the row length of w * 4 bytes assumes a
// 32-bit format.
bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h || a.format->format != b.format->format) return false;
    // Rows are compared one at a time, since the two surfaces may have different pitches and any
    // padding after a row is not picture.
    for (int y = 0; y < a.h; ++y)
        if (std::memcmp(static_cast<const char*>(a.pixels) + y * a.pitch, static_cast<const char*>(b.pixels) + y * b.pitch,
                        static_cast<std::size_t>(a.w) * 4) != 0)
            return false;
    return true;
}

std::filesystem::path ShippedArt(const char* file) { return std::filesystem::path(WOBBLEBUS_SOURCE_DIR) / "assets" / file; }

// Keeps the cache in a folder of the test's own, and none after it.
class RasterCacheTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the cache lets go of the folder while
    // dir still exists, and the next test starts without one.
    void TearDown() override { RasterCache::SetFolder({}); }
    std::size_t Entries() const {
        std::size_t n = 0;
        std::error_code ec;
        // With the error code, a folder that does not exist yet yields an empty iteration instead
        // of an exception, so the count is 0 before anything is kept.
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / "rasters", ec)) n += e.path().extension() == ".raster";
        return n;
    }
    TempDir dir;
};

TEST_F(RasterCacheTest, AnEntryGivesBackExactlyThePixelsItWasMadeFrom) {
    constexpr std::uint32_t a = 0xff102030, b = 0x80fedcba, c = 0x00000000;
    std::string why;
    const Raster::SurfacePtr logo = Raster::Load(ShippedArt("atlas/UI/logo.svg"), 600, 190, why);
    ASSERT_TRUE(logo) << why;
    // The art is converted to ARGB8888 because SamePixels compares formats too. In the last case
    // the three c pixels are the end of row one and the start of row two, so a run crosses a row
    // boundary.
    const struct {
        const char* what;
        Raster::SurfacePtr surface;
    } cases[] = {
        {"rasterised art", Raster::SurfacePtr(SDL_ConvertSurfaceFormat(logo.get(), SDL_PIXELFORMAT_ARGB8888, 0))},
        {"one pixel", Pixels(1, 1, {a})},
        {"one colour", Pixels(7, 3, std::vector<std::uint32_t>(21, b))},
        {"no two alike in a row", Pixels(3, 2, {a, b, a, c, a, b})},
        {"runs of two and three at the ends", Pixels(5, 2, {a, a, b, c, c, c, a, b, b, b})},
    };
    for (const auto& t : cases) {
        ASSERT_TRUE(t.surface) << t.what;
        const std::string entry = RasterCache::Encode(*t.surface, 42);
        const Raster::SurfacePtr back = RasterCache::Decode(entry, 42);
        ASSERT_TRUE(back) << t.what;
        EXPECT_TRUE(SamePixels(*back, *t.surface)) << t.what;
    }
    // Flat art is stored in far fewer bytes than its pixels.
    const std::string flat = RasterCache::Encode(*cases[2].surface, 42);
    // 21 pixels take 84 bytes raw. As one run they need 24 of header, 4 of control, 4 of colour
    // and 8 of checksum: 40 bytes.
    EXPECT_LT(flat.size(), 21u * 4);
}

TEST_F(RasterCacheTest, AnythingButAWholeEntryForItsKeyIsNoRaster) {
    // Encodes as a run of four followed by a stretch of four single pixels, so the first control
    // word, at byte 24, belongs to the run.
    const Raster::SurfacePtr s = Pixels(4, 2, {1, 1, 1, 1, 2, 3, 4, 5});
    const std::string entry = RasterCache::Encode(*s, 7);
    ASSERT_TRUE(RasterCache::Decode(entry, 7));
    EXPECT_FALSE(RasterCache::Decode(entry, 8)) << "another key";
    // Every shorter prefix is tried, from the empty string to the entry without its last byte.
    for (std::size_t n = 0; n < entry.size(); ++n) EXPECT_FALSE(RasterCache::Decode(entry.substr(0, n), 7)) << "cut at " << n;
    EXPECT_FALSE(RasterCache::Decode(entry + "\x01\x00\x00\x00", 7)) << "more pixels than the raster holds";
    // Overwrites four bytes of a fresh copy, lowest byte first: 0x80000009 is written as 09 00 00
    // 80. Width is at byte 16, height at 20.
    auto patched = [&](std::size_t at, std::uint32_t v) {
        std::string e = entry;
        for (int i = 0; i < 4; ++i) e[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xff);
        return e;
    };
    EXPECT_FALSE(RasterCache::Decode(patched(16, 0), 7)) << "no width";
    EXPECT_FALSE(RasterCache::Decode(patched(20, 4097), 7)) << "taller than any raster";
    EXPECT_FALSE(RasterCache::Decode(patched(20, 3), 7)) << "more rows than its pixels fill";
    // The top bit of a control word marks a run and the other bits are its length, here 0. Below,
    // 9 is one more than the raster's 8 pixels, and a clear top bit makes a stretch of single
    // pixels.
    EXPECT_FALSE(RasterCache::Decode(patched(24, 0x80000000u), 7)) << "a run of nothing";
    EXPECT_FALSE(RasterCache::Decode(patched(24, 0x80000009u), 7)) << "a run past the end";
    EXPECT_FALSE(RasterCache::Decode(patched(24, 0x7fffffffu), 7)) << "a stretch past the end";
    std::string magic = entry;
    magic[0] = 'X';
    EXPECT_FALSE(RasterCache::Decode(magic, 7));
}

TEST_F(RasterCacheTest, TheKeyChangesWithTheArtAndTheSize) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>";
    const std::uint64_t k = RasterCache::Key(svg, 100, 50);
    EXPECT_EQ(RasterCache::Key(svg, 100, 50), k);
    EXPECT_NE(RasterCache::Key(svg, 100, 51), k);
    // Same art and same area with the sides swapped: the key has to depend on which number is the
    // width.
    EXPECT_NE(RasterCache::Key(svg, 50, 100), k);
    EXPECT_NE(RasterCache::Key(svg + " ", 100, 50), k);
    std::string changed = svg;
    // The first "10" is the width, which becomes "20". The length of the text is unchanged, so the
    // key must come from its content.
    changed[changed.find("10")] = '2';
    EXPECT_NE(RasterCache::Key(changed, 100, 50), k);
}

TEST_F(RasterCacheTest, TheFolderKeepsItsBudgetDroppingWhatWasUsedLongestAgo) {
    std::string why;
    EXPECT_FALSE(RasterCache::Keep(1, *Pixels(1, 1, {5}), why)) << "no folder, nothing kept";
    EXPECT_FALSE(RasterCache::Find(1));
    // Entries of 40 pixels that do not repeat: 24 bytes of header, 4 of control, 160 of pixels,
    // 8 of checksum.
    auto entry = [](std::uint32_t seed) {
        std::vector<std::uint32_t> px(40);
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = seed * 1000 + static_cast<std::uint32_t>(i);
        return Pixels(8, 5, px);
    };
    // Each entry is 196 bytes, so the budget of 588 holds three exactly and a fourth must push one
    // out.
    RasterCache::SetFolder(dir.path() / "rasters", 3 * 196);
    const auto first = entry(1), second = entry(2), third = entry(3), fourth = entry(4);
    ASSERT_TRUE(RasterCache::Keep(1, *first, why)) << why;
    ASSERT_TRUE(RasterCache::Keep(2, *second, why)) << why;
    ASSERT_TRUE(RasterCache::Keep(3, *third, why)) << why;
    EXPECT_EQ(Entries(), 3u);
    // The first is used again: the second is now the one used longest ago.
    const auto now = std::filesystem::file_time_type::clock::now();
    // Sets the files' times to 3, 2 and 1 hours ago for keys 1, 2 and 3, so the order does not
    // hang on how finely the file system records time. File names are the key as 16 hex digits;
    // the array's 17th place is the terminator.
    for (int k = 1; k <= 3; ++k) {
        std::array<char, 17> hex{};
        std::snprintf(hex.data(), hex.size(), "%016llx", static_cast<unsigned long long>(k));
        std::filesystem::last_write_time(dir.path() / "rasters" / (std::string(hex.data()) + ".raster"), now - std::chrono::hours(4 - k));
    }
    // Find has to renew the file's time as well as read it. Otherwise key 1, the oldest at 3
    // hours, would be dropped by the next Keep instead of key 2.
    const Raster::SurfacePtr found = RasterCache::Find(1);
    ASSERT_TRUE(found);
    EXPECT_TRUE(SamePixels(*found, *first));
    ASSERT_TRUE(RasterCache::Keep(4, *fourth, why)) << why;
    EXPECT_EQ(Entries(), 3u);
    EXPECT_TRUE(RasterCache::Find(1));
    EXPECT_FALSE(RasterCache::Find(2));
    EXPECT_TRUE(RasterCache::Find(3));
    EXPECT_TRUE(RasterCache::Find(4));
    // Larger than the whole budget: not kept, and nothing dropped for it.
    std::vector<std::uint32_t> large(200);
    // No two values are alike, so nothing shrinks into runs: the pixels alone are 800 bytes
    // against a budget of 588.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint32_t>(i);
    EXPECT_FALSE(RasterCache::Keep(5, *Pixels(40, 5, large), why));
    EXPECT_FALSE(RasterCache::Find(5));
    EXPECT_EQ(Entries(), 3u);
}

TEST_F(RasterCacheTest, ASlowRasterIsKeptAndTheNextStartReadsTheSamePixels) {
    // The opening's garden, as a 1080p screen draws it: far slower to rasterise than to read.
    const std::filesystem::path garden = ShippedArt("atlas/Shape/bg_strip.svg");
    std::string why;
    // Made while no folder is set, so this is the plain rasterised picture that both later loads
    // are measured against.
    const Raster::SurfacePtr made = Raster::Load(garden, 4096, 921, why);
    ASSERT_TRUE(made) << why;
    EXPECT_EQ(Entries(), 0u) << "no folder set: nothing kept";
    RasterCache::SetFolder(dir.path() / "rasters");
    const Raster::SurfacePtr first = Raster::Load(garden, 4096, 921, why);
    ASSERT_TRUE(first) << why;
    EXPECT_EQ(Entries(), 1u);
    const Raster::SurfacePtr second = Raster::Load(garden, 4096, 921, why);
    ASSERT_TRUE(second) << why;
    EXPECT_TRUE(SamePixels(*first, *made));
    EXPECT_TRUE(SamePixels(*second, *made));
    const auto bytes = Resources::ReadWhole(ShippedArt("atlas/Shape/bg_strip.svg"));
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(RasterCache::Find(RasterCache::Key(*bytes, 4096, 921))) << "kept under the art's own key";
    // Another size of the same art is another raster.
    EXPECT_FALSE(RasterCache::Find(RasterCache::Key(*bytes, 2048, 461)));
    // A small raster is quicker made than kept.
    EXPECT_TRUE(Raster::Load(ShippedArt("atlas/Buses/wheel.svg"), 67, 67, why));
    EXPECT_EQ(Entries(), 1u);
}

}  // namespace

namespace {
// A kept raster damaged on disk (one byte flipped anywhere) is never shown: it is dropped and
// the art rasterised again, and the entry kept anew is whole.
TEST_F(RasterCacheTest, ADamagedEntryIsDroppedAndMadeAgain) {
    // Two rows of pixels no two alike (a stretch of single pixels), then a run of one colour.
    std::vector<std::uint32_t> px;
    // The multiplier never carries into the alpha byte for i up to 15, and gives 16 different
    // colours, which are stored as single pixels.
    for (std::uint32_t i = 0; i < 16; ++i) px.push_back(0xff000000u | (i * 0x0b0d07u));
    for (int i = 0; i < 16; ++i) px.push_back(0xff3366ccu);
    const Raster::SurfacePtr s = Pixels(8, 4, px);
    const std::string entry = RasterCache::Encode(*s, 9);
    ASSERT_TRUE(RasterCache::Decode(entry, 9));
    // Offsets follow the layout: 24 of header and 4 of control, then 4 bytes a pixel. The run's
    // colour is the last 4 bytes before the 8 of checksum, hence size minus 12.
    const struct {
        const char* what;
        std::size_t at;
    } flips[] = {
        {"a single pixel's colour", 24 + 4 + 5 * 4 + 1},
        {"the last single pixel", 24 + 4 + 15 * 4},
        {"the run's colour", entry.size() - 12},
        {"the last byte", entry.size() - 1},
    };
    for (const auto& f : flips) {
        std::string bad = entry;
        // Flipping a bit in a colour leaves every length and count valid, so the checksum is what
        // has to give the damage away.
        bad[f.at] = static_cast<char>(bad[f.at] ^ 0x10);
        EXPECT_FALSE(RasterCache::Decode(bad, 9)) << f.what;
    }

    // Through the loader: the garden kept, then a byte of its pixels flipped on disk.
    const std::filesystem::path garden = ShippedArt("atlas/Shape/bg_strip.svg");
    std::string why;
    const Raster::SurfacePtr made = Raster::Load(garden, 4096, 921, why);
    ASSERT_TRUE(made) << why;
    RasterCache::SetFolder(dir.path() / "rasters");
    ASSERT_TRUE(Raster::Load(garden, 4096, 921, why)) << why;
    ASSERT_EQ(Entries(), 1u);
    std::filesystem::path kept;
    // The folder holds exactly one entry, as just asserted, so the loop ends with its path.
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "rasters")) kept = e.path();
    auto bytes = Resources::ReadWhole(kept);
    ASSERT_TRUE(bytes);
    const std::string whole = *bytes;
    (*bytes)[bytes->size() / 2] = static_cast<char>((*bytes)[bytes->size() / 2] ^ 0x01);
    {
        // The inner scope closes the stream, so the damaged bytes are on disk before the loader
        // reads them.
        std::ofstream out(kept, std::ios::binary | std::ios::trunc);
        out << *bytes;
    }
    // Must be in place before the load below, which is where the message about the damaged entry
    // is logged.
    LogCapture log;
    const Raster::SurfacePtr again = Raster::Load(garden, 4096, 921, why);
    ASSERT_TRUE(again) << why;
    EXPECT_TRUE(SamePixels(*again, *made)) << "the art's own pixels, not the damaged ones";
    const auto rewritten = Resources::ReadWhole(kept);
    ASSERT_TRUE(rewritten) << "kept again";
    // Equal to the last byte, which also requires that encoding the same pixels under the same key
    // gives the same entry each time.
    EXPECT_EQ(*rewritten, whole);
    EXPECT_TRUE(std::any_of(log.infos.begin(), log.infos.end(), [](const std::string& l) { return l.find("damaged") != std::string::npos; }))
        << "the drop is told";
}
}  // namespace
