// Art that is no picture or far too much of one: one error, quickly, never minutes of
// rasterising, a blocked read or gigabytes of pixels.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "guard.h"
#include "platform/base/resource_files.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/resources.h"
#include "platform/graphics/sprite.h"
#include "support/engine_scene.h"
#include "support/game_binary.h"
#include "support/render_fixture.h"

namespace {
namespace fs = std::filesystem;
using hardening::Within;

TEST(ArtLimits, ArtOverTheBudgetOrNoFileIsOneError) {
    TempDir dir;
    // 300,000 segments in one path.
    std::string path = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"><path d=\"M0 0";
    for (int i = 0; i < 300'000; ++i) path += " L" + std::to_string(i % 100) + " " + std::to_string(i * 7 % 100);
    dir.Write("long.svg", path + "\"/></svg>");
    dir.Write("huge.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><!--" + std::string(3 << 20, ' ') + "--></svg>");
    // A PNG header that promises 60,000 x 60,000 pixels.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xea\x60\0\0\xea\x60\x08\x06\0\0\0", 29);
    dir.Write("wide.png", png + std::string(64, '\0'));
    ASSERT_EQ(::mkfifo((dir.path() / "fifo.svg").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.path() / "zero.png");
    const struct Case {
        const char* file;
        const char* error;
    } cases[] = {
        {"long.svg", "long.svg: more than 100000 numbers in its paths"},
        {"huge.svg", "huge.svg: larger than"},
        {"wide.png", "wide.png: larger than 8192 pixels a side"},
        {"fifo.svg", "fifo.svg: not a regular file"},
        {"zero.png", "zero.png: not a regular file"},
        {"missing.svg", "missing.svg: No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const bool loaded = Within(10, c.file, [&] { return Raster::Load(dir.path() / c.file, 256, 256, error) != nullptr; });
        EXPECT_FALSE(loaded);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_LT(hardening::PeakMegabytes(), 400);

    // Art within the budget still draws, at the size asked for.
    dir.Write("ok.svg", render_fixture::SolidSvg(40, 20, "#ff0000"));
    std::string error;
    const Raster::SurfacePtr ok = Raster::Load(dir.path() / "ok.svg", 80, 40, error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->w, 80);
    EXPECT_EQ(ok->h, 40);
}

TEST(ArtLimits, TheShippedArtIsWithinTheBudget) {
    std::size_t svgs = 0;
    for (const auto& e : fs::recursive_directory_iterator(support::Assets())) {
        if (e.path().extension() != ".svg") continue;
        ++svgs;
        std::string why;
        const auto text = Resources::ReadRegularFile(e.path(), why, Raster::kMaxSvgBytes);
        ASSERT_TRUE(text) << e.path() << ": " << why;
        // A tenth of the budget: room for the art to grow before a player could meet the cap.
        EXPECT_LT(Raster::SvgNumbers(*text), Raster::kMaxSvgNumbers / 10) << e.path();
    }
    EXPECT_GT(svgs, 100u) << "the assets folder is the game's";
}

TEST(ArtLimits, NumbersAreCountedAsAPathHoldsThem) {
    const struct {
        const char* text;
        std::size_t numbers;
    } cases[] = {
        {"", 0}, {"M0 0 L10.5 -3", 4}, {"M1,2c3.25.5 6 7", 6}, {"<rect width=\"12\" height=\"4\"/>", 2}, {"no numbers", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Raster::SvgNumbers(c.text), c.numbers) << c.text;
}

TEST(ArtLimits, ASpriteDeclaredLargerThanItCanBeReadIsRefused) {
    // 3e38 x 10 fits a float but not a picture: its pixels would take more than any machine has.
    LogCapture log;
    render_fixture::AssetsScope assets;
    const auto& d = assets.dir;
    d.Write("atlas/Big/index.json", R"({"sprites": [{"name": "given", "file": "a.svg", "size": [3e38, 10]},
        {"name": "fromFile", "file": "wide.svg"}, {"name": "fine", "file": "a.svg", "size": [8192, 10]}]})");
    d.Write("atlas/Big/a.svg", render_fixture::SolidSvg(10, 10, "#ff0000"));
    const std::string wide = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"10\"/>";
    d.Write("atlas/Big/wide.svg", wide);
    d.Write("BG/wide.svg", wide);
    std::string error;
    const Atlas atlas = Resources::LoadAtlas("Big", error);
    EXPECT_FALSE(atlas.Find("given"));
    EXPECT_FALSE(atlas.Find("fromFile"));
    EXPECT_TRUE(atlas.Find("fine"));
    EXPECT_TRUE(log.HasError("sprite \"given\": size: more than 8192 pixels a side"));
    EXPECT_TRUE(log.HasError("sprite \"fromFile\": size: more than 8192 pixels a side"));
    EXPECT_FALSE(Resources::LoadImage("BG/wide"));
    EXPECT_TRUE(log.HasError("image \"BG/wide\": more than 8192 pixels a side"));

    // Made by hand past the loaders, its pixels are still not read.
    auto sd = std::make_shared<SpriteData>();
    sd->name = "made";
    sd->size = {3e38f, 3e38f};
    sd->file = d.path() / "atlas/Big/a.svg";
    EXPECT_FALSE(Sprite(sd).ToTexture());
    EXPECT_LT(hardening::PeakMegabytes(), 400);
}

}  // namespace
