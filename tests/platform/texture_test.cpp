/*
 * Tests Texture2D from its number conversions up to the files it writes. Half-float encoding and
 * decoding come first, since RGBAHalf pixels are stored through them. Then come pixel access in
 * both formats, the dirty regions that writes collect and Apply publishes under a new version, and
 * the byte copies. Pixels are addressed from the bottom row, whereas byte copies run from the top
 * row, so several tests use corners to catch a flipped image. The last tests save PNGs and load
 * them back through Resources.
 */
#include "platform/graphics/texture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/graphics/resources.h"
#include "platform/graphics/sprite.h"
#include "support/render_fixture.h"

namespace {
using render_fixture::AssetsScope;

// value is the input, bits the exact half-float pattern expected, and why the label shown on
// failure.
struct HalfCase {
    float value;
    std::uint16_t bits;
    const char* why;
};

// Patterns are compared as bits, since comparing floats would treat 0 and -0 as equal.
TEST(TextureHalf, EncodesWithRoundingToNearestEven) {
    // A half has 10 stored mantissa bits, so ties fall midway between neighbours and go to the
    // even one. Between 1024 and 2048 the spacing is 1: 2047.5 lies between 2047, whose mantissa
    // is all ones, and 2048, so it rounds up and the carry raises the exponent, giving 0x6800.
    // Likewise 65520 is midway between 65504 and 65536, and becomes infinity.
    const HalfCase cases[] = {
        {0.0f, 0x0000, "zero"},
        {-0.0f, 0x8000, "negative zero keeps its sign"},
        {1.0f, 0x3c00, "one"},
        {0.5f, 0x3800, "one half"},
        {-2.0f, 0xc000, "negative"},
        {1.0f / 3.0f, 0x3555, "a third rounds down"},
        {0.1f, 0x2e66, "a tenth"},
        {65504.0f, 0x7bff, "largest half"},
        {65519.0f, 0x7bff, "just below the overflow threshold"},
        {65520.0f, 0x7c00, "the halfway point to 65536 overflows"},
        {1e6f, 0x7c00, "far too large"},
        {std::ldexp(1.0f, -14), 0x0400, "smallest normal"},
        {std::ldexp(1.0f, -24), 0x0001, "smallest subnormal"},
        {std::ldexp(3.0f, -25), 0x0002, "1.5 subnormal steps: tie to even (2)"},
        {std::ldexp(1.0f, -25), 0x0000, "half a subnormal step: tie to even (0)"},
        {std::ldexp(1.1f, -25), 0x0001, "just above half a step rounds up"},
        {1e-9f, 0x0000, "underflow"},
        {1.0f + std::ldexp(1.0f, -11), 0x3c00, "tie between 1 and its successor goes to even 1"},
        {1.0f + 3 * std::ldexp(1.0f, -11), 0x3c02, "tie between 0x3c01 and 0x3c02 goes to even"},
        {1.0f + std::ldexp(1.0f, -11) + std::ldexp(1.0f, -20), 0x3c01, "just above the tie rounds up"},
        {2047.5f, 0x6800, "rounding carries into the exponent"},
        {std::numeric_limits<float>::infinity(), 0x7c00, "infinity"},
        {-std::numeric_limits<float>::infinity(), 0xfc00, "negative infinity"},
    };
    for (const HalfCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Texture2D::FloatToHalf(c.value), c.bits);
    }
    // NaN has no single pattern, so only its form is checked: all exponent bits set and a mantissa
    // that is not zero.
    const std::uint16_t nan = Texture2D::FloatToHalf(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan & 0x7c00, 0x7c00);
    EXPECT_NE(nan & 0x03ff, 0) << "NaN must not turn into infinity";
}

// Goes through all 65536 patterns. The counter is wider than 16 bits because a 16-bit one would
// wrap to zero and the loop would not end.
TEST(TextureHalf, EveryHalfSurvivesARoundTripThroughFloat) {
    for (std::uint32_t h = 0; h < 65536; ++h) {
        const auto bits = static_cast<std::uint16_t>(h);
        const float f = Texture2D::HalfToFloat(bits);
        // A NaN need not come back with the same mantissa bits, so it is checked for its exponent
        // and left out of the exact comparison.
        if (std::isnan(f)) {
            EXPECT_EQ(bits & 0x7c00, 0x7c00);
            continue;
        }
        ASSERT_EQ(Texture2D::FloatToHalf(f), bits) << "half 0x" << std::hex << h << " = " << f;
    }
    // Fixed values guard against two conversions that are wrong in matching ways, which a round
    // trip alone would not reveal.
    EXPECT_EQ(Texture2D::HalfToFloat(0x3c00), 1.0f);
    EXPECT_EQ(Texture2D::HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(Texture2D::HalfToFloat(0xc000), -2.0f);
}

TEST(TextureHalf, SmallAndOrdinaryValuesKeepTheirPrecision) {
    // Half floats carry 11 significant bits: a relative error of at most 2^-11 for normals.
    for (const float v : {0.75f, 0.3f, 0.0123f, 0.001f, 7.5e-5f, 123.456f, 0.999f}) {
        // The tolerance scales with v, as the error of a normal half does. 7.5e-5 is just above
        // the smallest normal, 2^-14 or about 6.1e-5, below which this bound no longer holds.
        const float back = Texture2D::HalfToFloat(Texture2D::FloatToHalf(v));
        EXPECT_NEAR(back, v, v * std::ldexp(1.0f, -11)) << v;
    }
}

TEST(Texture, HalfPixelsStoreExactlyWhatHalfFloatsCanHold) {
    Texture2D t(4, 3, TextureFormat::RGBAHalf);
    EXPECT_EQ(t.GetPixel(0, 0), Color::Clear()) << "a new texture is clear";
    // All four channels are sums of a few powers of two, so they can be compared exactly after the
    // trip through half precision.
    t.SetPixel(3, 2, {1, 0.5f, 0.25f, 0.75f});
    const Color c = t.GetPixel(3, 2);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.5f);
    EXPECT_EQ(c.b, 0.25f);
    EXPECT_EQ(c.a, 0.75f);
    // Storage is rows from the bottom: pixel (x, y) lives at (y * width + x) * 4.
    EXPECT_EQ(t.HalfData()[(2 * 4 + 3) * 4 + 1], 0x3800);
    t.SetPixel(0, 0, {0.3f, 0, 0, 1});
    EXPECT_NEAR(t.GetPixel(0, 0).r, 0.3f, 1e-3f);
    EXPECT_NE(t.GetPixel(0, 0).r, 0.3f) << "colours pass through half precision";
}

TEST(Texture, RgbPixelsAreBytesWithOpaqueAlpha) {
    Texture2D t(2, 2, TextureFormat::RGB24);
    t.SetPixel(1, 0, {1, 0.5f, 0, 0.2f});
    // Pixel (1, 0) is the second of the bottom row, which starts the storage, and a pixel takes
    // three bytes.
    const std::uint8_t* p = t.ByteData() + 3;
    EXPECT_EQ(p[0], 255);
    // 0.5 * 255 is 127.5, which rounds up to 128. Reading it back therefore gives 128 / 255 and
    // not 0.5.
    EXPECT_EQ(p[1], 128);
    EXPECT_EQ(p[2], 0);
    const Color c = t.GetPixel(1, 0);
    EXPECT_EQ(c.g, 128 / 255.0f);
    EXPECT_EQ(c.a, 1.0f) << "an RGB texture has no alpha";
    t.SetPixel(0, 1, {2.0f, -1.0f, 0.999f, 1});
    EXPECT_EQ(t.GetPixel(0, 1).r, 1.0f) << "clamped";
    EXPECT_EQ(t.GetPixel(0, 1).g, 0.0f);
}

TEST(Texture, OutsideTheTextureReadsClearAndWritesNothing) {
    for (const TextureFormat f : {TextureFormat::RGBAHalf, TextureFormat::RGB24}) {
        Texture2D t(3, 2, f);
        t.Fill({0.5f, 0.5f, 0.5f, 1});
        // Publishes the fill, so no dirty region is pending when the writes outside begin.
        t.Apply();
        const std::vector<std::uint8_t> before = t.ToRGBA8();
        // Includes the first column and row past each edge, (3, 0) and (0, 2), where a bound that
        // is off by one would show.
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {1000, 1000}, {-5, 7}}) {
            EXPECT_EQ(t.GetPixel(x, y), Color::Clear());
            t.SetPixel(x, y, {1, 0, 0, 1});
        }
        EXPECT_EQ(t.ToRGBA8(), before);
        t.Apply();
        const PixelRect r = t.AppliedDirty();  // nothing marked: the whole texture, nothing beyond
        EXPECT_EQ(r.x, 0);
        EXPECT_EQ(r.y, 0);
        EXPECT_EQ(r.w, 3);
        EXPECT_EQ(r.h, 2);
    }
    // Zero and negative sizes give an empty texture, on which reading still returns clear.
    Texture2D empty(0, -4, TextureFormat::RGBAHalf);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
    EXPECT_EQ(empty.GetPixel(0, 0), Color::Clear());
}

// The region is the smallest box around all marks since the last Apply. Pixels (2, 3) and (5, 1)
// span x 2 to 5 and y 1 to 3, so it is 4 wide and 3 high. Each Apply raises the version by one and
// starts a new region.
TEST(Texture, ApplyReportsTheRegionThatChanged) {
    Texture2D t(8, 6, TextureFormat::RGBAHalf);
    const std::uint64_t v0 = t.Version();
    t.SetPixel(2, 3, {1, 0, 0, 1});
    t.SetPixel(5, 1, {1, 0, 0, 1});
    t.Apply();
    EXPECT_EQ(t.Version(), v0 + 1);
    const PixelRect r = t.AppliedDirty();
    EXPECT_EQ(r.x, 2);
    EXPECT_EQ(r.y, 1);
    EXPECT_EQ(r.w, 4);
    EXPECT_EQ(r.h, 3);

    // From x = 6 two columns remain of 8, and from y = 4 two rows of 6. The earlier pixels are no
    // longer part of the region.
    t.MarkDirty({6, 4, 10, 10});  // clipped to the texture
    t.Apply();
    EXPECT_EQ(t.AppliedDirty().x, 6);
    EXPECT_EQ(t.AppliedDirty().w, 2);
    EXPECT_EQ(t.AppliedDirty().h, 2);

    t.Fill(Color::White());
    t.Apply();
    EXPECT_EQ(t.AppliedDirty().w, 8);
    EXPECT_EQ(t.AppliedDirty().h, 6);
    EXPECT_EQ(t.Version(), v0 + 3);
}

// A reader keeps the version it last saw and asks for what changed since. The two boxes reach from
// 10 to 25 on x and from 10 to 35 on y, so their join is 15 by 25. A reader one version later gets
// the second box alone.
TEST(Texture, ChangedSinceJoinsTheRegionsOfTheAppliesAReaderMissed) {
    Texture2D t(100, 50, TextureFormat::RGBAHalf);
    t.Apply();
    const std::uint64_t seen = t.Version();
    EXPECT_TRUE(t.ChangedSince(seen).Empty());  // nothing since
    t.MarkDirty({10, 10, 4, 4});  // a press
    t.Apply();
    t.MarkDirty({20, 30, 5, 5});  // and a drain in the same frame
    t.Apply();
    const PixelRect both = t.ChangedSince(seen);
    EXPECT_EQ(both.x, 10);
    EXPECT_EQ(both.y, 10);
    EXPECT_EQ(both.w, 15);
    EXPECT_EQ(both.h, 25);
    const PixelRect last = t.ChangedSince(seen + 1);
    EXPECT_EQ(last.x, 20);
    EXPECT_EQ(last.w, 5);
    // Further back than the texture remembers: everything.
    for (int i = 0; i < 20; ++i) {
        t.MarkDirty({0, 0, 1, 1});
        t.Apply();
    }
    // The real changes end at x = 25 and y = 35, so the full 100 by 50 can only be the answer
    // given when the history no longer reaches back. It is larger than needed but misses nothing.
    const PixelRect all = t.ChangedSince(seen);
    EXPECT_EQ(all.w, 100);
    EXPECT_EQ(all.h, 50);
    // The newest Apply is still remembered, so a reader just one version behind gets its single
    // pixel.
    EXPECT_EQ(t.ChangedSince(t.Version() - 1).w, 1);
}

TEST(Texture, ByteCopiesRunFromTheTopRow) {
    Texture2D t(2, 3, TextureFormat::RGBAHalf);
    t.SetPixel(0, 2, {1, 0, 0, 1});    // top left
    t.SetPixel(1, 0, {0, 0, 1, 0.5f});  // bottom right
    const std::vector<std::uint8_t> bytes = t.ToRGBA8();
    ASSERT_EQ(bytes.size(), 2u * 3u * 4u);
    EXPECT_EQ(bytes[0], 255);  // first pixel written is the top-left one
    EXPECT_EQ(bytes[3], 255);
    // The bottom row is the third one written: two full rows of two pixels come before it, then
    // one pixel, at four bytes each.
    const std::size_t last = (2 * 2 + 1) * 4;  // bottom row, right pixel
    EXPECT_EQ(bytes[last + 2], 255);
    EXPECT_EQ(bytes[last + 3], 128);

    std::vector<std::uint8_t> region(4 * 2, 0);  // one column, the two lowest rows
    // The rectangle uses texture coordinates from the bottom, and the last argument is the number
    // of bytes from one output row to the next. Row y = 1 is clear, and y = 0 holds the blue
    // pixel, hence 0 and then 255 at offset 2.
    t.CopyRGBA8({1, 0, 1, 2}, region.data(), 4);
    EXPECT_EQ(region[0 * 4 + 2], 0) << "the region's top row (y = 1) first";
    EXPECT_EQ(region[1 * 4 + 2], 255);
}

// The byte a half float shows as, worked out from the half's fields: below zero and NaN are 0,
// one and above 255, and in between the nearest of 0..255 to v * 255, halves rounding up.
std::uint8_t ExpectedByte(std::uint16_t h) {
    const int exponent = (h >> 10) & 0x1f, mantissa = h & 0x3ff;
    // The sign bit is tested first, so negative zero and negative infinity also give 0.
    if ((h & 0x8000) || (exponent == 31 && mantissa != 0)) return 0;
    if (exponent == 31) return 255;
    // A zero exponent field means a subnormal, the mantissa times 2^-24. Otherwise the hidden bit
    // adds 1024: 0x3800 has exponent 14, so 1024 * 2^-11 = 0.5. Doubles hold these values exactly.
    const double v = exponent == 0 ? std::ldexp(mantissa, -24) : std::ldexp(1024 + mantissa, exponent - 25);
    if (v >= 1.0) return 255;
    return static_cast<std::uint8_t>(std::floor(v * 255.0 + 0.5));
}

TEST(Texture, ByteCopiesShowEveryHalfValueAsItsNearestByte) {
    // Every half value once, four to a pixel, copied whole and from odd offsets and widths so
    // that both the bulk and the leftover conversions meet every value.
    constexpr int kPixels = 65536 / 4;
    // The three extra pixels keep the copies long enough when they begin later. They are not
    // assigned below and stay clear.
    Texture2D t(kPixels + 3, 1, TextureFormat::RGBAHalf);
    for (std::uint32_t h = 0; h < 65536; ++h) t.HalfData()[h] = static_cast<std::uint16_t>(h);
    for (const int first : {0, 1, 2, 3}) {
        SCOPED_TRACE("copy from pixel " + std::to_string(first));
        // The same stretch of source that is copied, so bytes and halves share one index.
        std::vector<std::uint16_t> halves(t.HalfData() + first * 4, t.HalfData() + (kPixels + 3) * 4);
        // Filled with 1, so that a byte the copy leaves unwritten shows up wherever the expected
        // value is something else.
        std::vector<std::uint8_t> bytes(halves.size(), 1);
        t.CopyRGBA8({first, 0, kPixels + 3 - first, 1}, bytes.data(), static_cast<int>(bytes.size()));
        int wrong = 0;
        // Stops after five mismatches, since one faulty rule could otherwise report thousands of
        // values.
        for (std::size_t i = 0; i < halves.size() && wrong < 5; ++i)
            if (bytes[i] != ExpectedByte(halves[i])) {
                ++wrong;
                ADD_FAILURE() << "half 0x" << std::hex << halves[i] << " gave " << std::dec << int(bytes[i])
                              << ", expected " << int(ExpectedByte(halves[i]));
            }
    }
    // Checks the helper itself against values worked out by hand, because the loop above is only
    // as good as its expectation.
    EXPECT_EQ(ExpectedByte(0x3800), 128);  // 0.5: 127.5 rounds up
    EXPECT_EQ(ExpectedByte(0x3bff), 255);  // just below one
    EXPECT_EQ(ExpectedByte(0x1c00), 1);    // 2^-8: 0.996 rounds to 1
}

// A file that cannot be opened gives an empty vector, which the size checks of the caller then
// catch.
std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Texture, SavesPngsThatReadBackInTheirOwnFormat) {
    AssetsScope assets;
    // SavePNG does not create folders, so BG has to exist before the first save.
    std::filesystem::create_directories(assets.dir.path() / "BG");

    Texture2D rgb(5, 4, TextureFormat::RGB24);
    rgb.Fill({0, 0, 1, 1});
    rgb.SetPixel(0, 0, {1, 0, 0, 1});
    ASSERT_TRUE(rgb.SavePNG(assets.dir.path() / "BG" / "rgb.png"));
    Texture2D rgba(3, 2, TextureFormat::RGBAHalf);
    rgba.SetPixel(2, 1, {0, 1, 0, 0.5f});
    ASSERT_TRUE(rgba.SavePNG(assets.dir.path() / "BG" / "rgba.png"));

    const auto rgbBytes = ReadBytes(assets.dir.path() / "BG" / "rgb.png");
    const auto rgbaBytes = ReadBytes(assets.dir.path() / "BG" / "rgba.png");
    ASSERT_GT(rgbBytes.size(), 26u);
    ASSERT_GT(rgbaBytes.size(), 26u);
    // In a PNG the 8-byte signature, chunk length, chunk type, width and height take 24 bytes and
    // the bit depth one more, which puts the colour type at offset 25.
    EXPECT_EQ(rgbBytes[25], 2) << "colour type RGB: no alpha channel";
    EXPECT_EQ(rgbaBytes[25], 6) << "colour type RGBA";

    const std::shared_ptr<Texture2D> back = Resources::LoadImage("BG/rgb").ToTexture();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 5);
    EXPECT_EQ(back->Height(), 4);
    EXPECT_EQ(back->GetPixel(0, 0), (Color{1, 0, 0, 1})) << "the lower-left pixel stays lower left";
    EXPECT_EQ(back->GetPixel(4, 3), (Color{0, 0, 1, 1}));
    const std::shared_ptr<Texture2D> backA = Resources::LoadImage("BG/rgba").ToTexture();
    ASSERT_TRUE(backA);
    // 0.5 is saved as byte 128 and comes back as about 0.502, so the tolerance has to cover that
    // 0.002.
    EXPECT_NEAR(backA->GetPixel(2, 1).a, 0.5f, 0.003f);
    EXPECT_EQ(backA->GetPixel(0, 0).a, 0.0f);
}

// A failed save must leave no trace on disk: neither the first missing folder nor, for a texture
// without pixels, an empty file.
TEST(Texture, SavingIntoAMissingFolderFailsAndCreatesNothing) {
    TempDir dir;
    LogCapture log;
    Texture2D t(2, 2, TextureFormat::RGB24);
    EXPECT_FALSE(t.SavePNG(dir.path() / "no" / "such" / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
    EXPECT_FALSE(log.errors.empty());
    EXPECT_FALSE(Texture2D(0, 0, TextureFormat::RGB24).SavePNG(dir.path() / "empty.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "empty.png"));
}

}  // namespace
