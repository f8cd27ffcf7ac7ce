// Art in one format under another's name, and art that passes the byte and number caps yet
// would take minutes to rasterise or to index: the size is read from what the bytes are, the
// work is bounded before it starts, and what is over the bound is named.
#include <gtest/gtest.h>

#include <string>

#include "guard.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/resources.h"
#include "platform/graphics/sprite.h"
#include "support/engine_scene.h"
#include "support/render_fixture.h"

namespace {
using hardening::Within;

// Builds pictures as byte strings, writes them to temporary folders and checks what Raster and
// Resources make of them: the size they read, the work they estimate and the wording of a refusal.
// Loads that could hang run inside Within, which ends the process when time runs out. The tag
// below is left open on purpose: each user adds its attributes and the closing bracket.
constexpr const char* kSvgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" ";

std::string BigSvg(int side) {
    const std::string s = std::to_string(side);
    return std::string(kSvgOpen) + "width=\"" + s + "\" height=\"" + s + "\"><rect width=\"" + s + "\" height=\"" + s +
           "\" fill=\"#00ff00\"/></svg>";
}

// PNG stores its integers highest byte first: 60000 is 0xEA60, so it becomes 00 00 EA 60.
std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16 & 0xff), static_cast<char>(v >> 8 & 0xff), static_cast<char>(v & 0xff)};
}

// The 16 leading bytes are the signature (8), the chunk length (4) and IHDR (4). The length 0x0d
// covers width, height and the five bytes after them: 4 + 4 + 5 = 13. The explicit string lengths
// matter, since a plain literal would end at its first zero byte. Zeros stand where the checksum
// and pixels would be, so the header alone holds a usable size.
std::string PngHeader(std::uint32_t w, std::uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + Be32(w) + Be32(h) + std::string("\x08\x06\0\0\0", 5) +
           std::string(64, '\0');
}

// Lowest byte first, as BMP and GIF headers want it: 30000 is 0x7530, so two bytes give 30 75.
// `bytes` must stay at 4 or below, because a shift by 32 or more is undefined for this type.
std::string Le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i) & 0xff));
    return s;
}

TEST(ArtWork, ThePictureIsReadAsWhatItsBytesAreWhateverItsName) {
    LogCapture log;
    TempDir dir;
    dir.Write("svg.png", BigSvg(30000));
    dir.Write("png.svg", PngHeader(60000, 60000));
    dir.Write("square.png", PngHeader(8000, 8000));  // each side within the cap, the whole not
    // A BMP, a GIF and an XPM that promise 30,000 pixels a side.
    dir.Write("bmp.png", "BM" + Le(0, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(30000, 4) + Le(30000, 4) + Le(1, 2) + Le(32, 2) +
                             std::string(24, '\0') + std::string(64, '\x7f'));
    // GIF keeps each side in 16 bits, hence two bytes apiece. The count of 3 keeps the zero bytes
    // that follow the flags.
    dir.Write("gif.png", "GIF89a" + Le(30000, 2) + Le(30000, 2) + std::string("\xf7\0\0", 3) + std::string(64, '\0'));
    dir.Write("xpm.png", "/* XPM */\nstatic char *x[] = {\n\"30000 30000 1 1\",\n\"a c #ff0000\",\n\"aaaa\"};\n");
    dir.Write("text.png", "just words, no picture");
    const struct Case {
        const char* file;
        const char* error;  // empty: read, at the size asked for
    } cases[] = {
        {"svg.png", ""},
        {"png.svg", "png.svg: larger than 8192 pixels a side"},
        {"square.png", "square.png: 8000 x 8000 pixels is more than"},
        {"bmp.png", "bmp.png: neither a PNG nor an SVG picture"},
        {"gif.png", "gif.png: neither a PNG nor an SVG picture"},
        {"xpm.png", "xpm.png: neither a PNG nor an SVG picture"},
        {"text.png", "text.png: neither a PNG nor an SVG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        // The lambda may hold `error` and `c` by reference: Within returns only once the task has
        // finished, and otherwise ends the process.
        const Raster::SurfacePtr s = Within(20, c.file, [&] { return Raster::Load(dir.path() / c.file, 256, 256, error); });
        // An empty expectation means the load must succeed. The 30,000 unit SVG does, because here
        // it is only drawn at 256 x 256.
        if (*c.error == 0) {
            ASSERT_TRUE(s) << error;
            EXPECT_EQ(s->w, 256);
            EXPECT_EQ(s->h, 256);
        } else {
            EXPECT_FALSE(s);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // This is the high-water mark of the whole process, so it covers every load above. One 30,000
    // x 30,000 picture at four bytes a pixel would take 3,600 MB.
    EXPECT_LT(hardening::PeakMegabytes(), 400);

    // The size an image or a sprite declares is read by what its file is, too.
    render_fixture::AssetsScope assets;
    // The markup that Raster::Load accepted above is refused here, because an image takes its size
    // from the file and not from a caller.
    assets.dir.Write("BG/fake.png", BigSvg(30000));
    assets.dir.Write("atlas/Odd/index.json", R"({"sprites": [{"name": "svgInPng", "file": "a.png"}, {"name": "pngInSvg", "file": "b.svg"}]})");
    assets.dir.Write("atlas/Odd/a.png", BigSvg(30000));
    assets.dir.Write("atlas/Odd/b.svg", PngHeader(40, 20));
    EXPECT_FALSE(Resources::LoadImage("BG/fake"));
    EXPECT_TRUE(log.HasError("image \"BG/fake\": more than 8192 pixels a side"));
    std::string error;
    const Atlas atlas = Resources::LoadAtlas("Odd", error);
    // An oversized entry drops out alone; the atlas keeps its other sprite.
    EXPECT_FALSE(atlas.Find("svgInPng"));
    EXPECT_TRUE(log.HasError("sprite \"svgInPng\": size: more than 8192 pixels a side"));
    ASSERT_TRUE(atlas.Find("pngInSvg"));
    EXPECT_EQ(atlas.Find("pngInSvg").Size().x, 40);
}

TEST(ArtWork, TheWorkOfAnSvgIsItsShapesCoveredArea) {
    // A 100 x 100 view drawn at 200 x 200: a user unit is two pixels each way.
    const auto work = [](const std::string& body) {
        // Two pixels a unit each way makes every square unit count four: the circle of radius 10
        // has a 20 x 20 box, so 20 * 20 * 4 = 1600. Boxes are cut to the view, and a stroke widens
        // them by half its width on each side, which turns the 20 unit line into 30 x 10.
        return Raster::SvgWork(std::string(kSvgOpen) + "viewBox=\"0 0 100 100\">" + body + "</svg>", 200, 200);
    };
    // Overlapping shapes are not merged: 1000 * 40,000 pixels gives 40 million.
    std::string thousand;
    for (int i = 0; i < 1000; ++i) thousand += "<rect width=\"100\" height=\"100\"/>";
    const struct {
        const char* what;
        std::string body;
        double pixels;
    } cases[] = {
        {"nothing", "", 0},
        {"the whole view", "<rect width=\"100\" height=\"100\"/>", 40000},
        {"a quarter, the rest outside", "<rect x=\"50\" y=\"50\" width=\"100\" height=\"100\"/>", 10000},
        {"a circle's square", "<circle cx=\"50\" cy=\"50\" r=\"10\"/>", 1600},
        {"an ellipse", "<ellipse cx=\"50\" cy=\"50\" rx=\"20\" ry=\"5\"/>", 1600},
        {"a relative path", "<path d=\"M10 10 l20 0 l0 20 z\"/>", 1600},
        {"lines across and down", "<path d=\"M10,10 h30 v10 H10 z\"/>", 1200},
        {"a curve's control points", "<path d=\"M0 0 C 0 50 50 50 50 0\"/>", 10000},
        {"a polygon", "<polygon points=\"10,10 30,10 30,60\"/>", 4000},
        {"a stroked line", "<line x1=\"10\" y1=\"10\" x2=\"30\" y2=\"10\" stroke=\"#000\" stroke-width=\"10\"/>", 30 * 10 * 4},
        {"moved and scaled by its group", "<g transform=\"translate(50 0) scale(2)\"><rect width=\"10\" height=\"10\"/></g>", 1600},
        {"turned about a point", "<rect width=\"20\" height=\"10\" transform=\"rotate(90 50 50)\"/>", 800},
        {"a transform that cannot be read counts the whole view",
         "<g transform=\"perspective(2)\"><rect width=\"1\" height=\"1\"/></g>", 40000},
        {"a thousand of the whole view", thousand, 40'000'000},
    };
    // The tolerance grows with the expected value; the added constant leaves some for the case
    // that expects 0.
    for (const auto& c : cases) EXPECT_NEAR(work(c.body), c.pixels, 1e-6 * c.pixels + 1e-6) << c.what;
}

TEST(ArtWork, AnSvgOverTheWorkBudgetIsRefusedAndNamed) {
    // 40,000 shapes over the whole view: under the byte and the number caps, minutes to rasterise.
    TempDir dir;
    std::string svg = std::string(kSvgOpen) + "width=\"1920\" height=\"1080\">";
    // Colour names hold no digits, so each shape adds just its width and height to the number
    // count, about 80,000 in all.
    for (int i = 0; i < 40'000; ++i) svg += "<rect width=\"1920\" height=\"1080\" fill=\"" + std::string(i % 2 ? "white" : "black") + "\"/>";
    svg += "</svg>";
    // Without these two checks the refusal below could come from an earlier cap and prove nothing
    // about the work bound.
    ASSERT_LT(svg.size(), Raster::kMaxSvgBytes);
    ASSERT_LT(Raster::SvgNumbers(svg), Raster::kMaxSvgNumbers);
    dir.Write("many.svg", svg);
    std::string error;
    const bool loaded = Within(20, "many.svg", [&] { return Raster::Load(dir.path() / "many.svg", 1920, 1080, error) != nullptr; });
    EXPECT_FALSE(loaded);
    // 1920 * 1080 * 40,000 is 82,944 million. At 48 x 27 each side shrinks 40 times, so the same
    // shapes cover about 52 million.
    EXPECT_NE(error.find("many.svg: its shapes cover 82944 million pixels at 1920 x 1080, more than"), std::string::npos) << error;
    // The same art drawn small is within the budget.
    const Raster::SurfacePtr small = Raster::Load(dir.path() / "many.svg", 48, 27, error);
    EXPECT_TRUE(small) << error;
}

TEST(ArtWork, TheShippedArtIsFarWithinTheWorkBudget) {
    std::size_t svgs = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(WOBBLEBUS_SOURCE_DIR) / "assets")) {
        if (e.path().extension() != ".svg") continue;
        ++svgs;
        const auto text = Resources::ReadWhole(e.path());
        ASSERT_TRUE(text) << e.path();
        // At the largest raster the renderer makes, with room to grow.
        EXPECT_LT(Raster::SvgWork(*text, 4096, 4096), Raster::kMaxSvgWork / 4) << e.path();
    }
    // Keeps the test from passing on a folder where the walk found little or nothing.
    EXPECT_GT(svgs, 100u);
}

TEST(ArtWork, AnAtlasIndexOfManyEntriesIsReadInTime) {
    LogCapture log;
    render_fixture::AssetsScope assets;
    std::string index = R"({"sprites": [)";
    // Every name here is distinct. Comparing each new name with all earlier ones would take about
    // 20 billion comparisons, which the time limit is there to catch.
    for (int i = 0; i < 200'000; ++i) index += (i ? "," : "") + std::string(R"({"name":"s)") + std::to_string(i) + R"(","file":"a.svg","size":[1,1]})";
    // Repeats a name from the start of the list with another size, so the size found later tells
    // which entry was kept.
    index += R"(, {"name": "s7", "file": "a.svg", "size": [2, 2]}]})";
    assets.dir.Write("atlas/Many/index.json", index);
    assets.dir.Write("atlas/Many/a.svg", render_fixture::SolidSvg(1, 1, "#ff0000"));
    std::string error;
    const Atlas atlas = Within(20, "the atlas index", [&] { return Resources::LoadAtlas("Many", error); });
    // A repeated name does not fail the atlas: `error` stays empty and the complaint goes to the
    // log.
    EXPECT_TRUE(error.empty()) << error;
    ASSERT_TRUE(atlas.Find("s199999"));
    EXPECT_EQ(atlas.Find("s7").Size().x, 1) << "the first of two entries of one name";
    EXPECT_TRUE(log.HasError("sprite \"s7\" is listed twice"));
    // Exactly one error, so none of the 200,000 distinct entries was reported by mistake.
    EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
