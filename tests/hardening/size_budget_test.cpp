// Sizes that a scene or an art file gives and that become memory (the painter's canvas, its
// brush and picture area, textures, rasters): each is held to one budget where it is read, with
// one line naming the object, never an abort, undefined behaviour or gigabytes taken in silence.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/register_all.h"
#include "draw/painter_fixture.h"
#include "guard.h"
#include "platform/base/memory_budget.h"
#include "platform/graphics/raster.h"
#include "platform/graphics/resources.h"
#include "platform/graphics/texture.h"
#include "platform/scene/scene_loader.h"
#include "support/render_fixture.h"
#include "log_lines.h"

namespace {
using namespace painter_fixture;

class SizeBudget : public PainterTest {};

TEST_F(SizeBudget, APainterCanvasBeyondTheBudgetIsRefusedAndNamed) {
    const struct Case {
        const char* what;
        Vec2 size;
    } cases[] = {
        {"beyond an int", {3e9f, 10}},
        {"beyond an int both ways", {1e30f, 1e30f}},
        {"a huge square (28 GB as halves)", {60000, 60000}},
        {"a moderate one (3 GB as halves)", {20000, 20000}},
        {"too wide for any screen", {100000, 2}},
        {"not a number", {std::nanf(""), 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        PainterSetup setup;
        setup.name = std::string("Big") + std::to_string(&c - cases);
        setup.size = c.size;
        setup.background = Opaque(4, 4);
        SampleCollisionPainter& p = MakePainter(*canvasRoot, setup);
        // What --check-scene reports, before the game opens.
        std::vector<std::string> problems;
        p.CheckNames(problems);
        const std::string path = "Canvas/" + setup.name;
        EXPECT_TRUE(Mentions(problems, path + ": rect: size")) << Joined(problems);
        p.InitCanvas(&Camera::Main());
        EXPECT_TRUE(log.HasError("painter " + path + ": rect: size")) << Joined(log.errors);
        EXPECT_FALSE(p.Canvas() && p.Canvas()->Width() > 0) << "no canvas of that size";
        // A stroke on a painter without a canvas does nothing.
        Press(p, {1, 1}, kRed);
        Frame();
    }
    EXPECT_LT(hardening::HeapMegabytes(), 400);

    // A canvas of a size a screen can show still paints.
    log.Clear();
    PainterSetup fineSetup;
    fineSetup.name = "Fine";
    fineSetup.size = {1600, 900};
    SampleCollisionPainter& fine = Ready(fineSetup);
    std::vector<std::string> problems;
    fine.CheckNames(problems);
    EXPECT_FALSE(Mentions(problems, "rect")) << Joined(problems);
    ASSERT_TRUE(fine.Canvas());
    EXPECT_EQ(fine.Canvas()->Width(), 1600);
    EXPECT_EQ(fine.Canvas()->Height(), 900);
}

TEST_F(SizeBudget, TexturesAndSpritesBeyondTheBudgetAreEmptyWithOneLine) {
    const struct Case {
        const char* what;
        int w, h;
        bool fits;     // as a size read from a file
        bool texture;  // as a texture the code makes
    } cases[] = {
        {"an 8K screen", 7680, 4320, true, true},
        {"a wide strip", 8192, 2048, true, true},
        {"past the side cap", 8193, 1, false, true},
        {"area past the budget", 8000, 8000, false, false},
        {"a thin strip past it", 40'000'000, 1, false, false},
        {"a negative side", -5, 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MemoryBudget::Fits(c.w, c.h), c.fits);
        log.Clear();
        Texture2D t(c.w, c.h, TextureFormat::RGBAHalf);
        if (c.texture) {
            EXPECT_EQ(t.Width(), c.w);
            EXPECT_TRUE(log.errors.empty()) << Joined(log.errors);
        } else {
            EXPECT_EQ(t.Width() * t.Height(), 0);
            EXPECT_EQ(log.errors.size(), 1u) << Joined(log.errors);
            EXPECT_TRUE(log.HasError("texture " + std::to_string(c.w) + " x " + std::to_string(c.h) + ": ")) << Joined(log.errors);
            t.Fill(Color::White());
            t.SetPixel(1, 1, Color::White());
            EXPECT_EQ(t.GetPixel(1, 1), Color::Clear());
        }
    }
    EXPECT_LT(hardening::HeapMegabytes(), 400);

    // A sprite declared within the side cap but over the area: its pixels are not made.
    render_fixture::AssetsScope assets;
    assets.dir.Write("atlas/Wide/index.json", R"({"sprites": [{"name": "square", "file": "a.svg", "size": [8000, 8000]},
        {"name": "strip", "file": "a.svg", "size": [4000, 10]}]})");
    assets.dir.Write("atlas/Wide/a.svg", render_fixture::SolidSvg(10, 10, "#ff0000"));
    log.Clear();
    std::string error;
    const Atlas atlas = Resources::LoadAtlas("Wide", error);
    EXPECT_FALSE(atlas.Find("square"));
    EXPECT_TRUE(log.HasError("sprite \"square\": size: 8000 x 8000 pixels is more than")) << Joined(log.errors);
    ASSERT_TRUE(atlas.Find("strip"));
    const auto strip = atlas.Find("strip").ToTexture();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Width(), 4000);
    EXPECT_LT(hardening::HeapMegabytes(), 400);

    // A scene that shows the refused sprite is one error naming the object, the field and why
    // (what --check-scene prints).
    RegisterAllComponents();
    assets.dir.Write("scene.json", R"({"objects": [{"name": "Big", "components": [{"type": "Image", "sprite": "Wide/square"}]}]})");
    Scene other;
    const SceneLoadResult r = LoadScene(other, assets.dir.path(), "scene.json");
    EXPECT_TRUE(Mentions(r.errors, "scene.json: Big: Image.sprite: sprite \"square\" in atlas \"Wide\" is refused: size: 8000 x 8000 pixels is more than"))
        << Joined(r.errors);
}

}  // namespace
