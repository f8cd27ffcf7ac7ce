/*
 * Builds small scenes, draws them off screen (one test uses a window on a dummy driver) and checks
 * single pixels of the frame read back against colours worked out by hand. Art is written to the
 * test's own assets directory first, then loaded by name as sprites; Draw has to come before
 * ReadScreen, which gives the picture with its lower left pixel first. Canvas positions are units
 * of a 1920 x 1080 view centred on the origin, and 100 of them make one world unit, so the view
 * spans world [-9.6, 9.6] x [-5.4, 5.4]. Where an edge is tested, the probes sit just inside and
 * just outside it.
 */
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/scene/camera.h"
#include "platform/graphics/image.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/graphics/texture.h"
#include "support/render_fixture.h"

namespace {
using namespace render_fixture;

// Googletest makes a new fixture object for each test, so the log and the assets are built anew
// before a test body runs and torn down after it.
class RenderTest : public CameraReset {
protected:
    // A world sprite from an SVG in the test's own assets, at `position` (world units).
    SpriteRenderer& WorldSprite(GameObject& parent, const std::string& name, const std::string& image, Vec3 position, int order = 0) {
        // The art has to be written before this is called, because the sprite is loaded here, by
        // its path without the extension.
        GameObject& o = parent.CreateChild(name);
        o.SetLocalPosition(position);
        SpriteRenderer& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = Resources::LoadImage(image);
        sr.sortingOrder = order;
        // EXPECT and not ASSERT: an ASSERT returns without a value, which a method returning a
        // reference cannot do. A sprite that fails to load is reported with its path and the test
        // goes on.
        EXPECT_TRUE(sr.sprite) << image;
        return sr;
    }
    LogCapture log;
    AssetsScope assets;
};

// The same canvas is drawn at full size, at two thirds, and at two thirds on a taller screen,
// where the view no longer fills the height. The expected edges are computed here independently of
// the renderer, so a shift of more than a pixel or so shows.
TEST_F(RenderTest, AnImageLandsOnItsPixelsOnAnyScreen) {
    const struct {
        int w, h;
        bool bars;  // letterbox bars above and below the 16:9 view
    } screens[] = {{1920, 1080, false}, {1280, 1024, true}, {1280, 720, false}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.w) + "x" + std::to_string(screen.h));
        Renderer r(Headless(screen.w, screen.h));
        ASSERT_TRUE(r.Ok()) << r.Error();
        Scene scene;
        GameObject& canvas = MakeCanvas(scene);
        // White over the whole view tells the view apart from the letterbox bars, which nothing in
        // the scene covers and which must stay black.
        MakeBox(canvas, "Backdrop", {0, 0, 0}, {1920, 1080}, kWhite);
        MakeBox(canvas, "Box", {-800, 400, 0}, {200, 100}, kRed);
        r.Draw(scene);
        const auto shot = r.ReadScreen();
        ASSERT_EQ(shot->Width(), screen.w);
        ASSERT_EQ(shot->Height(), screen.h);

        // Where the box must be, worked out from the reference view: 1920 x 1080 canvas units
        // fitted into the screen and centred.
        const float s = std::min(screen.w / 1920.0f, screen.h / 1080.0f);
        // Canvas y and screen y both grow upwards here. On 1280 x 1024, s is min(0.667, 0.948) =
        // 0.667, so the box is centred at about (106.7, 778.7) with half sizes 66.7 and 33.3.
        const float cx = screen.w / 2.0f - 800 * s, cy = screen.h / 2.0f + 400 * s, hw = 100 * s, hh = 50 * s;
        auto at = [&](float x, float y) { return shot->GetPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))); };
        // The centre and three corners, 1.5 pixels inside the edges, because an edge at a fraction
        // of a pixel, such as x = 106.7 - 66.7 + 66.7 on the scaled screens, may leave a blended
        // pixel there.
        for (const auto& [x, y] : std::vector<std::pair<float, float>>{
                 {cx, cy}, {cx - hw + 1.5f, cy - hh + 1.5f}, {cx + hw - 1.5f, cy + hh - 1.5f}, {cx - hw + 1.5f, cy + hh - 1.5f}})
            EXPECT_TRUE(Near(at(x, y), kRed)) << x << ", " << y << " is " << Show(at(x, y));
        // The same distance outside the middle of each side must already be backdrop, so together
        // with the points inside this pins the four edges to within about a pixel and a half.
        for (const auto& [x, y] : std::vector<std::pair<float, float>>{
                 {cx - hw - 1.5f, cy}, {cx + hw + 1.5f, cy}, {cx, cy + hh + 1.5f}, {cx, cy - hh - 1.5f}})
            EXPECT_TRUE(Near(at(x, y), kWhite)) << x << ", " << y << " is " << Show(at(x, y));

        // Height left over by the fitted view, split between top and bottom: 1280 x 1024 leaves
        // (1024 - 720) / 2 = 152 pixels, the two 16:9 screens about 0. Comparing with 1 rather
        // than 0 leaves room for float rounding.
        const float bar = (screen.h - 1080 * s) / 2;
        EXPECT_EQ(bar > 1, screen.bars);
        if (screen.bars) {
            EXPECT_TRUE(Near(at(screen.w / 2.0f, bar / 2), kBlack)) << "the bars stay black";
            EXPECT_TRUE(Near(at(screen.w / 2.0f, screen.h - bar / 2), kBlack));
            // Two pixels above the lower bar the view has begun, so the bar is no taller than
            // computed.
            EXPECT_TRUE(Near(at(screen.w / 2.0f, bar + 2), kWhite));
        }
    }
}

// Shapes overlap on purpose, and each probe lies where at least two of them compete, apart from
// the first, which shows that the canvas is drawn at all. The case at (1.5, 0) is covered by
// canvas, world and overlay at once, so it checks the full order of the three layers.
TEST_F(RenderTest, CanvasThenWorldThenOverlay) {
    assets.dir.Write("BG/green.svg", SolidSvg(200, 200, "#00ff00"));
    assets.dir.Write("BG/magenta.svg", SolidSvg(100, 100, "#ff00ff"));
    assets.dir.Write("BG/yellow.svg", SolidSvg(100, 100, "#ffff00"));
    Renderer r(Headless(1920, 1080));
    Scene scene;
    // Roots in the opposite order of drawing: the order comes from their roles.
    GameObject& overlay = MakeCanvas(scene, "OverlayCanvas");
    GameObject& world = scene.CreateRoot("World");
    GameObject& canvas = MakeCanvas(scene);
    MakeBox(canvas, "Under", {0, 0, 0}, {400, 400}, kRed);             // world [-2, 2]^2
    WorldSprite(world, "Sprite", "BG/green", {1, 0, 0});               // world [0, 2] x [-1, 1]
    MakeBox(overlay, "Over", {150, 0, 0}, {100, 100}, kBlue);          // world [1, 2] x [-0.5, 0.5]
    // Sorting order beats the hierarchy; equal orders keep the hierarchy's.
    WorldSprite(world, "High", "BG/magenta", {-1, 3, 0}, 5);
    // Low covers x [-1.3, -0.3] and High [-1.5, -0.5], so the probe at -0.9 is inside both. Low is
    // created later and would win by hierarchy alone; order 5 against 1 must turn that round.
    WorldSprite(world, "Low", "BG/yellow", {-0.8f, 3, 0}, 1);
    WorldSprite(world, "TieFirst", "BG/magenta", {1, 3, 0});
    // Both have order 0 and share x [0.7, 1.5], where the probe at 1.1 falls, so only their place
    // in the hierarchy can decide.
    WorldSprite(world, "TieSecond", "BG/yellow", {1.2f, 3, 0});
    // On a canvas, later siblings and children draw over earlier ones.
    MakeBox(canvas, "First", {-600, -300, 0}, {100, 100}, kRed);
    GameObject& second = MakeBox(canvas, "Second", {-550, -300, 0}, {100, 100}, kGreen);
    // The child's position is relative to its parent: -550 - 25 = -575, which is world x -5.75.
    // First, Second and Child all cover that point.
    MakeBox(second, "Child", {-25, 0, 0}, {20, 20}, kBlue);
    r.Draw(scene);
    const auto shot = r.ReadScreen();

    const struct {
        float x, y;
        Color expected;
        const char* why;
    } cases[] = {
        {-1, 0, kRed, "canvas alone"},
        {0.5f, 0, kGreen, "world over canvas"},
        {1.5f, 0, kBlue, "overlay over world"},
        {-0.9f, 3, {1, 0, 1, 1}, "higher sorting order on top though earlier"},
        {1.1f, 3, {1, 1, 0, 1}, "equal orders: the later one on top"},
        {-5.6f, -3, kGreen, "later sibling over earlier"},
        {-5.75f, -3, kBlue, "child over parent"},
    };
    for (const auto& c : cases) EXPECT_TRUE(Near(AtWorld(*shot, c.x, c.y), c.expected)) << c.why << ": " << Show(AtWorld(*shot, c.x, c.y));
}

// A sprite with sorting order 100 still has to end up under the video, and an overlay box over it,
// so the layer's place does not depend on sorting orders.
TEST_F(RenderTest, TheVideoLayerDrawsBetweenTheWorldAndTheOverlay) {
    assets.dir.Write("BG/green.svg", SolidSvg(100, 100, "#00ff00"));
    Renderer r(Headless(1920, 1080));
    Scene scene;
    WorldSprite(scene.CreateRoot("World"), "Sprite", "BG/green", {0, 0, 0}, 100);
    MakeBox(MakeCanvas(scene, "OverlayCanvas"), "Over", {300, 0, 0}, {100, 100}, kRed);
    // A 16:9 frame: blue with a white top row.
    const int w = 32, h = 18;
    // Four bytes a pixel in the order red, green, blue, alpha, rows from the top. The callback
    // below takes this buffer by reference, so it has to stay alive for as long as the layer is
    // set and drawn.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(w) * h * 4, 0);
    for (int i = 0; i < w * h; ++i) {
        const bool top = i < w;
        frame[i * 4 + 0] = frame[i * 4 + 1] = top ? 255 : 0;
        // Blue and alpha are 255 in both kinds of row; only red and green tell the white row from
        // the blue ones.
        frame[i * 4 + 2] = frame[i * 4 + 3] = 255;
    }
    int calls = 0;
    // The callback runs during Draw, at the layer's turn, and draws the frame itself. Counting the
    // calls shows that it runs once a frame.
    r.SetVideoLayer([&] {
        ++calls;
        r.DrawVideoFrame(frame.data(), w, h, w * 4);
    });
    r.Draw(scene);
    auto shot = r.ReadScreen();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Near(AtWorld(*shot, 0, 0), kBlue)) << "over the world";
    EXPECT_TRUE(Near(AtWorld(*shot, 3, 0), kRed)) << "under the overlay";
    // 18 rows over 10.8 world units make a row 0.6 high, so the white one covers y from 4.8 to
    // 5.4. A frame drawn upside down would swap this probe's colour with that of the next.
    EXPECT_TRUE(Near(AtWorld(*shot, -9.5f, 5.35f), kWhite)) << "fitted to the whole view, top row up";
    EXPECT_TRUE(Near(AtWorld(*shot, -9.5f, -5.35f), kBlue));
    // An empty function takes the layer away: the sprite shows again and the count stays at 1.
    r.SetVideoLayer({});
    r.Draw(scene);
    shot = r.ReadScreen();
    EXPECT_TRUE(Near(AtWorld(*shot, 0, 0), kGreen));
    EXPECT_EQ(calls, 1);
}

// Each hidden thing has a spot of its own on a black screen, so a wrong draw names its cause. The
// cases are an object switched off itself, a child of a switched-off parent, a world sprite, a
// template and a whole canvas.
TEST_F(RenderTest, OnlyWhatIsShownInTheHierarchyIsDrawn) {
    assets.dir.Write("BG/green.svg", SolidSvg(100, 100, "#00ff00"));
    Renderer r(Headless(1920, 1080));
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    GameObject& world = scene.CreateRoot("World");
    MakeBox(canvas, "Hidden", {-500, 0, 0}, {100, 100}, kRed).SetActive(false);
    // The parent is transparent and the child is red, so any red at the centre can come only from
    // the child, which is itself still switched on.
    GameObject& parent = MakeBox(canvas, "HiddenParent", {0, 0, 0}, {10, 10}, Color::Clear());
    MakeBox(parent, "Inside", {0, 0, 0}, {100, 100}, kRed);
    parent.SetActive(false);
    WorldSprite(world, "HiddenSprite", "BG/green", {5, 0, 0}).gameObject().SetActive(false);
    WorldSprite(world, "ShownSprite", "BG/green", {5, 2, 0});
    WorldSprite(scene.Templates(), "Template", "BG/green", {-5, 2, 0});
    GameObject& hiddenCanvas = MakeCanvas(scene, "OverlayCanvas");
    MakeBox(hiddenCanvas, "InHiddenOverlay", {0, -300, 0}, {100, 100}, kRed);
    hiddenCanvas.SetActive(false);
    r.Draw(scene);
    const auto shot = r.ReadScreen();
    EXPECT_TRUE(Near(AtWorld(*shot, -5, 0), kBlack));
    EXPECT_TRUE(Near(AtWorld(*shot, 0, 0), kBlack));
    EXPECT_TRUE(Near(AtWorld(*shot, 5, 0), kBlack));
    EXPECT_TRUE(Near(AtWorld(*shot, -5, 2), kBlack)) << "templates are never drawn";
    EXPECT_TRUE(Near(AtWorld(*shot, 0, -3), kBlack));
    // Without one sprite that does show, a renderer that drew nothing would pass the black checks
    // above.
    EXPECT_TRUE(Near(AtWorld(*shot, 5, 2), kGreen)) << "the shown sibling is";
}

// Left half red, right half blue, and a green band along the top.
std::string MarkedSvg() {
    // The green band comes last in the SVG and so covers the top fifth of both halves. At 100
    // units to a world unit the image spans [-1, 1] x [-0.5, 0.5], with green from y = 0.3 up.
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
           R"(<rect x="0" y="0" width="100" height="100" fill="#ff0000"/><rect x="100" y="0" width="100" height="100" fill="#0000ff"/>)"
           R"(<rect x="0" y="0" width="200" height="20" fill="#00ff00"/></svg>)";
}

// Three marks of different colours off the centre are enough to tell a turn from a mirroring. The
// expected points are the unturned ones put through the transform: a quarter turn takes (x, y) to
// (-y, x), so red at (-0.5, -0.2) moves to (0.2, -0.5).
TEST_F(RenderTest, ImagesTurnAndFlipWithTheirTransform) {
    assets.dir.Write("BG/marked.svg", MarkedSvg());
    Renderer r(Headless(1920, 1080));
    const struct {
        const char* why;
        float rotation;
        Vec3 scale;
        Vec2 redAt, blueAt, greenAt;  // world points, the image is centred on the origin
    } cases[] = {
        {"as drawn", 0, {1, 1, 1}, {-0.5f, -0.2f}, {0.5f, -0.2f}, {0, 0.45f}},
        {"mirrored by a negative x scale", 0, {-1, 1, 1}, {0.5f, -0.2f}, {-0.5f, -0.2f}, {0, 0.45f}},
        {"upside down by a negative y scale", 0, {1, -1, 1}, {-0.5f, 0.2f}, {0.5f, 0.2f}, {0, -0.45f}},
        {"a quarter turn anticlockwise", 90, {1, 1, 1}, {0.2f, -0.5f}, {0.2f, 0.5f}, {-0.45f, 0}},
        {"a half turn", 180, {1, 1, 1}, {0.5f, 0.2f}, {-0.5f, 0.2f}, {0, -0.45f}},
        {"turned 30 degrees", 30, {1, 1, 1}, {-0.433f, -0.25f}, {0.433f, 0.25f}, {-0.225f, 0.39f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets a scene of its own, so no earlier image lies underneath, while the
        // renderer and anything it keeps between frames are shared by the six cases.
        Scene scene;
        GameObject& canvas = MakeCanvas(scene);
        GameObject& o = canvas.CreateChild("Marked");
        o.rect = UIRect{{200, 100}, {0.5f, 0.5f}};
        o.SetLocalEuler({0, 0, c.rotation});
        o.SetLocalScale(c.scale);
        o.AddComponent<Image>().sprite = Resources::LoadImage("BG/marked");
        r.Draw(scene);
        const auto shot = r.ReadScreen();
        EXPECT_TRUE(Near(AtWorld(*shot, c.redAt.x, c.redAt.y), kRed, 0.05f)) << Show(AtWorld(*shot, c.redAt.x, c.redAt.y));
        EXPECT_TRUE(Near(AtWorld(*shot, c.blueAt.x, c.blueAt.y), kBlue, 0.05f)) << Show(AtWorld(*shot, c.blueAt.x, c.blueAt.y));
        EXPECT_TRUE(Near(AtWorld(*shot, c.greenAt.x, c.greenAt.y), kGreen, 0.05f)) << Show(AtWorld(*shot, c.greenAt.x, c.greenAt.y));
    }
}

// Covers quads that cannot be drawn as upright boxes. Each has probes near its tips, which must be
// filled, and near a corner of its bounding or unturned box, which must stay empty.
TEST_F(RenderTest, SkewedAndTurnedPlainRectanglesCoverTheirShape) {
    Renderer r(Headless(1920, 1080));
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    MakeBox(canvas, "Diamond", {-400, 0, 0}, {200, 200}, kRed).SetLocalEuler({0, 0, 45});
    // A turned child of a stretched parent is a parallelogram.
    GameObject& stretched = canvas.CreateChild("Stretched");
    stretched.SetLocalPosition({400, 0, 0});
    stretched.SetLocalScale({2, 1, 1});
    // The child turns first and the parent then doubles x, which gives a shape that no single turn
    // and size describes. Its half diagonal of 0.71 becomes 1.41 along x and stays 0.71 along y.
    MakeBox(stretched, "Skewed", {0, 0, 0}, {100, 100}, kGreen).SetLocalEuler({0, 0, 45});
    r.Draw(scene);
    const auto shot = r.ReadScreen();
    EXPECT_TRUE(Near(AtWorld(*shot, -4, 0), kRed));
    EXPECT_TRUE(Near(AtWorld(*shot, -4, 1.3f), kRed)) << "a diamond reaches up to 1.41";
    // From the centre this is 0.9 along both axes. A turned square of half diagonal 1.41 holds
    // points whose distances add up to at most 1.41, and 0.9 + 0.9 = 1.8 is outside.
    EXPECT_TRUE(Near(AtWorld(*shot, -4.9f, 0.9f), kBlack)) << "the unturned corner stays empty";
    EXPECT_TRUE(Near(AtWorld(*shot, 4, 0), kGreen));
    EXPECT_TRUE(Near(AtWorld(*shot, 4 + 1.2f, 0), kGreen)) << "stretched along x to 1.41";
    EXPECT_TRUE(Near(AtWorld(*shot, 4, 0.6f), kGreen)) << "and 0.71 along y";
    EXPECT_TRUE(Near(AtWorld(*shot, 4, 0.8f), kBlack));
    // Inside the bounding box but outside the shape: 1.2 / 1.41 + 0.6 / 0.71 is about 1.7, and
    // only sums up to 1 are covered.
    EXPECT_TRUE(Near(AtWorld(*shot, 4 + 1.2f, 0.6f), kBlack)) << "a parallelogram, not a box";
}

// The sprite has to follow the canvas's units and its parent's scale, and still show over the
// white backdrop. The pivot at (0, 0) puts its lower left corner on the holder's position.
TEST_F(RenderTest, ASpriteRendererOnACanvasTakesAPixelForACanvasUnitAndDrawsOverTheCanvas) {
    assets.dir.Write("atlas/Fx/index.json", R"({"sprites": [{"name": "corner", "file": "c.svg", "size": [200, 100], "pivot": [0, 0]}]})");
    assets.dir.Write("atlas/Fx/c.svg", SolidSvg(200, 100, "#ff0000"));
    Renderer r(Headless(1920, 1080));
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    MakeBox(canvas, "Backdrop", {0, 0, 0}, {1920, 1080}, kWhite);
    GameObject& holder = canvas.CreateChild("Holder");
    holder.SetLocalPosition({100, 100, 0});
    holder.SetLocalScale({0.5f, 0.5f, 1});
    holder.CreateChild("Corner").AddComponent<SpriteRenderer>().sprite = Resources::LoadAtlas("Fx").GetSprite("corner");
    r.Draw(scene);
    const auto shot = r.ReadScreen();
    // 200 x 100 canvas units at half size from (100, 100): world [1, 2] x [1, 1.5].
    EXPECT_TRUE(Near(AtWorld(*shot, 1.02f, 1.02f), kRed));
    // These probes are 0.02 world units, two pixels, inside the far corner and then outside the
    // right and top edges, so a wrong unit or a lost scale of 0.5 fails at least one of them.
    EXPECT_TRUE(Near(AtWorld(*shot, 1.98f, 1.48f), kRed));
    EXPECT_TRUE(Near(AtWorld(*shot, 2.02f, 1.2f), kWhite));
    EXPECT_TRUE(Near(AtWorld(*shot, 1.5f, 1.52f), kWhite));
}

// One frame checks three separate groups, placed so that they do not overlap: a scaled sprite with
// a corner pivot, the same sprite flipped, and a row of white sprites with different tints.
TEST_F(RenderTest, SpriteRenderersUseTheirSizePivotScaleAndTint) {
    assets.dir.Write("atlas/Fx/index.json", R"({"sprites": [{"name": "corner", "file": "c.svg", "size": [200, 100], "pivot": [0, 0]},
                                                              {"name": "white", "file": "w.svg", "size": [100, 100]}]})");
    assets.dir.Write("atlas/Fx/c.svg", SolidSvg(200, 100, "#ff0000"));
    assets.dir.Write("atlas/Fx/w.svg", SolidSvg(100, 100, "#ffffff"));
    Renderer r(Headless(1920, 1080));
    Scene scene;
    GameObject& world = scene.CreateRoot("World");
    GameObject& a = world.CreateChild("Corner");
    a.SetLocalPosition({1, 1, 0});
    a.SetLocalScale({2, 2, 1});
    a.AddComponent<SpriteRenderer>().sprite = Resources::LoadAtlas("Fx").GetSprite("corner");  // covers [1, 5] x [1, 3]
    GameObject& b = world.CreateChild("Flipped");
    b.SetLocalPosition({-1, -1, 0});
    SpriteRenderer& flipped = b.AddComponent<SpriteRenderer>();
    // Both renderers use one sprite, so the flip must belong to the renderer: the unflipped one is
    // still expected at [1, 5] x [1, 3].
    flipped.sprite = a.GetComponent<SpriteRenderer>()->sprite;
    flipped.flipX = true;  // mirrored about its pivot: [-3, -1] x [-1, 0]
    // White art shows the tint itself. Cyan stays cyan, white at half alpha over the black screen
    // gives 0.5 in each channel, and alpha 0 leaves the screen black.
    const struct {
        float x;
        Color tint;
        Color expected;
    } tints[] = {{-7, {0, 1, 1, 1}, {0, 1, 1, 1}}, {-5, {1, 1, 1, 0.5f}, {0.5f, 0.5f, 0.5f, 1}}, {-3, {1, 1, 1, 0}, kBlack}};
    for (const auto& t : tints) {
        GameObject& o = world.CreateChild("Tinted");
        o.SetLocalPosition({t.x, 3, 0});
        SpriteRenderer& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = Resources::LoadAtlas("Fx").GetSprite("white");
        sr.color = t.tint;
    }
    r.Draw(scene);
    const auto shot = r.ReadScreen();
    EXPECT_TRUE(Near(AtWorld(*shot, 1.02f, 1.02f), kRed));
    EXPECT_TRUE(Near(AtWorld(*shot, 4.98f, 2.98f), kRed));
    EXPECT_TRUE(Near(AtWorld(*shot, 0.98f, 2), kBlack));
    EXPECT_TRUE(Near(AtWorld(*shot, 5.02f, 2), kBlack));
    EXPECT_TRUE(Near(AtWorld(*shot, 3, 3.02f), kBlack));
    EXPECT_TRUE(Near(AtWorld(*shot, -2.98f, -0.98f), kRed));
    EXPECT_TRUE(Near(AtWorld(*shot, -1.02f, -0.02f), kRed));
    EXPECT_TRUE(Near(AtWorld(*shot, -0.98f, -0.5f), kBlack)) << "nothing to the right of a flipped sprite's pivot";
    for (const auto& t : tints) EXPECT_TRUE(Near(AtWorld(*shot, t.x, 3), t.expected)) << t.x << " " << Show(AtWorld(*shot, t.x, 3));
}

// Counts pixels that are neither clearly red nor clearly blue along one row across the edge. A
// 20-pixel raster stretched ten times with smoothing would blend over about ten of them.
TEST_F(RenderTest, SvgArtIsRasterisedAtTheSizeItIsDrawn) {
    // 20 x 10 sprite pixels drawn ten times as large: scaling a small raster up would smear the
    // red-blue edge over many pixels.
    assets.dir.Write("BG/split.svg", SplitSvg(20, 10, "#ff0000", "#0000ff"));
    Renderer r(Headless(1920, 1080));
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    GameObject& o = canvas.CreateChild("Split");
    o.rect = UIRect{{200, 100}, {0.5f, 0.5f}};
    o.AddComponent<Image>().sprite = Resources::LoadImage("BG/split");
    r.Draw(scene);
    const auto shot = r.ReadScreen();
    int mixed = 0;
    // The image covers x from 860 to 1060 with its colour edge at 960. The scan stops 20 pixels
    // short of both ends, so blending with the black around the image is not counted.
    for (int x = 880; x < 1040; ++x) {
        const Color c = shot->GetPixel(x, 540);
        if (!Near(c, kRed, 0.1f) && !Near(c, kBlue, 0.1f)) ++mixed;
    }
    EXPECT_LE(mixed, 2) << "the edge stays sharp";

}

// Loading gives a usable sprite without reading its picture for drawing; that read waits for a
// draw that needs it. The test covers both kinds of component, an Image on a canvas and a
// SpriteRenderer in the world.
TEST_F(RenderTest, ASpriteScaledToNothingReadsNoArtUntilItGrows) {
    // The art is gone after loading: reading it is an error line, so every read shows.
    assets.dir.Write("BG/world.svg", SolidSvg(100, 100, "#00ff00"));
    assets.dir.Write("BG/canvas.svg", SolidSvg(100, 100, "#ff00ff"));
    Renderer r(Headless(320, 180));
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    GameObject& image = canvas.CreateChild("Image");
    image.rect = UIRect{{400, 400}, {0.5f, 0.5f}};
    image.AddComponent<Image>().sprite = Resources::LoadImage("BG/canvas");
    GameObject& world = WorldSprite(scene.CreateRoot("World"), "Sprite", "BG/world", {0, 0, 0}).gameObject();
    // Removed only after both sprites are loaded; removed earlier, the loads themselves would fail
    // and the draws would prove nothing.
    std::filesystem::remove(assets.dir.path() / "BG/world.svg");
    std::filesystem::remove(assets.dir.path() / "BG/canvas.svg");
    for (GameObject* o : {&image, &world}) o->SetLocalScale({0, 0, 1});
    r.Draw(scene);
    EXPECT_TRUE(log.errors.empty()) << (log.errors.empty() ? "" : log.errors.front());
    const auto shot = r.ReadScreen();
    EXPECT_TRUE(Near(shot->GetPixel(160, 90), Color{0, 0, 0, 1})) << "nothing drawn";
    // Only the image grows here. The world sprite is still at scale 0, so this error comes from
    // the canvas art.
    image.SetLocalScale({1, 1, 1});
    scene.BeginFrame(0, 0);
    r.Draw(scene);
    EXPECT_TRUE(log.HasError("cannot draw sprite")) << "read once it has a size";
    // Cleared so that the last check cannot be met by the line logged in the draw before.
    log.errors.clear();
    world.SetLocalScale({1, 0.5f, 1});
    scene.BeginFrame(0, 0);
    r.Draw(scene);
    EXPECT_TRUE(log.HasError("cannot draw sprite"));
}

// Changes go from the texture's own pixels to the copy that is drawn only through Apply, and only
// for the region marked by SetPixel, or for the whole texture when nothing is marked. Raw writes
// through HalfData leave no mark, which lets the test see exactly which texels a given Apply took
// along.
TEST_F(RenderTest, ATextureSpriteShowsOnlyWhatItsApplyChanged) {
    auto tex = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBAHalf);
    tex->Fill(kRed);
    tex->Apply();
    Renderer r(Headless(1920, 1080));
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    GameObject& o = canvas.CreateChild("Painted");
    o.rect = UIRect{{400, 400}, {0, 0}};  // texel (i, j) covers world [i, i+1] x [j, j+1]
    o.AddComponent<Image>().sprite = Sprite::FromTexture(tex, {0, 0});
    // Draws a new frame on each call, so a check also brings the drawn copy up to date. The half
    // unit added puts the probe in the middle of the texel, away from its neighbours' colours.
    auto texel = [&](int i, int j) {
        r.Draw(scene);
        return AtWorld(*r.ReadScreen(), i + 0.5f, j + 0.5f);
    };
    EXPECT_TRUE(Near(texel(0, 0), kRed));

    tex->SetPixel(0, 0, kGreen);  // marked
    // Rows of 4 texels with 4 halves each: texel (3, 3) starts at (3 * 4 + 3) * 4 = 60. Setting
    // red to 0 and green to 1 turns it green, as blue and alpha already fit.
    std::uint16_t* raw = tex->HalfData() + (3 * 4 + 3) * 4;  // texel (3, 3), written without a mark
    raw[0] = Texture2D::FloatToHalf(0);
    raw[1] = Texture2D::FloatToHalf(1);
    tex->Apply();
    EXPECT_TRUE(Near(texel(0, 0), kGreen));
    EXPECT_TRUE(Near(texel(3, 3), kRed)) << "outside the applied region the copy is not refreshed";
    EXPECT_TRUE(Near(texel(3, 0), kRed));

    tex->Apply();  // nothing marked: all of it
    EXPECT_TRUE(Near(texel(3, 3), kGreen));

    std::uint16_t* unmarked = tex->HalfData() + (0 * 4 + 3) * 4;  // texel (3, 0), not marked
    unmarked[0] = Texture2D::FloatToHalf(0);
    unmarked[2] = Texture2D::FloatToHalf(1);
    tex->SetPixel(1, 1, kBlue);
    tex->Apply();
    // No draw happens between the two Apply calls, so both regions have to be remembered until the
    // next frame.
    tex->SetPixel(2, 2, kBlue);
    tex->Apply();  // two uploads between frames: the region of the first is not lost
    EXPECT_TRUE(Near(texel(1, 1), kBlue));
    EXPECT_TRUE(Near(texel(2, 2), kBlue));
    EXPECT_TRUE(Near(texel(3, 0), kRed)) << "two uploads refresh the two regions, not the whole copy";
    tex->SetPixel(1, 2, kBlue);
    EXPECT_TRUE(Near(texel(1, 2), kRed)) << "not shown before Apply";
}

TEST_F(RenderTest, TheScreenReadsBackWithTheLowerLeftFirstAndSavesAsRgbPng) {
    Renderer r(Headless(640, 360));
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    // At a third of the view's size the box covers the lowest 33 pixels or so at the left edge, so
    // (3, 3) is inside it and (3, 356), near the top, is not.
    MakeBox(canvas, "LowerLeft", {-910, -490, 0}, {100, 100}, kRed);  // canvas [-960, -860] x [-540, -440]
    r.Draw(scene);
    const auto shot = r.ReadScreen();
    EXPECT_EQ(shot->Format(), TextureFormat::RGB24);
    EXPECT_TRUE(Near(shot->GetPixel(3, 3), kRed));
    EXPECT_TRUE(Near(shot->GetPixel(3, 356), kBlack));

    const auto file = assets.dir.path() / "BG" / "shot.png";
    // The folder must exist first: SaveScreenshot does not make it, as the last check of this test
    // shows.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(r.SaveScreenshot(file));
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Stops the test before a file that is too short is indexed below.
    ASSERT_GT(bytes.size(), 26u);
    // A PNG has 8 signature bytes, 4 of length, 4 of chunk type, 4 of width, 4 of height and 1 of
    // bit depth before its colour type, which is therefore byte 25.
    EXPECT_EQ(bytes[25], 2) << "RGB, no alpha";
    const auto back = Resources::LoadImage("BG/shot").ToTexture();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Width(), 640);
    // PNG rows run from the top, so red at the lower left again means that saving and loading
    // agree about the order.
    EXPECT_TRUE(Near(back->GetPixel(3, 3), kRed));
    EXPECT_FALSE(r.SaveScreenshot(assets.dir.path() / "missing" / "shot.png"));
}

// Turned, scaled and half-clear shapes at odd positions go through rounding and blending, where a
// result that depended on earlier state would show. The second draw reuses what the renderer has
// kept from the first; the second renderer starts with nothing.
TEST_F(RenderTest, TheSameSceneDrawsTheSameBytes) {
    assets.dir.Write("BG/marked.svg", MarkedSvg());
    auto build = [](Scene& scene) {
        GameObject& canvas = MakeCanvas(scene);
        MakeBox(canvas, "Box", {-300, 100, 0}, {333, 77}, {0.2f, 0.6f, 0.9f, 0.7f}).SetLocalEuler({0, 0, 17});
        GameObject& img = canvas.CreateChild("Art");
        img.rect = UIRect{{310, 155}, {0.3f, 0.6f}};
        img.SetLocalPosition({250, -120, 0});
        img.SetLocalEuler({0, 0, -33});
        img.AddComponent<Image>().sprite = Resources::LoadImage("BG/marked");
        GameObject& world = scene.CreateRoot("World");
        GameObject& s = world.CreateChild("Sprite");
        s.SetLocalPosition({3.3f, 2.1f, 0});
        s.SetLocalScale({1.7f, 0.6f, 1});
        SpriteRenderer& sr = s.AddComponent<SpriteRenderer>();
        sr.sprite = Resources::LoadImage("BG/marked");
        sr.color = {1, 1, 1, 0.6f};
    };
    Renderer r(Headless(1280, 720));
    Scene scene;
    build(scene);
    r.Draw(scene);
    const std::vector<std::uint8_t> first = r.ReadScreen()->ToRGBA8();
    r.Draw(scene);
    EXPECT_EQ(r.ReadScreen()->ToRGBA8(), first) << "the same renderer again";
    Renderer other(Headless(1280, 720));
    Scene again;
    build(again);
    other.Draw(again);
    EXPECT_EQ(other.ReadScreen()->ToRGBA8(), first) << "a fresh renderer and scene";
    std::size_t lit = 0;
    // The sum of the three colour bytes is compared with 0 first, so each pixel that is not black
    // adds 1. This rules out two equal but empty frames.
    for (std::size_t i = 0; i < first.size(); i += 4) lit += first[i] + first[i + 1] + first[i + 2] > 0;
    EXPECT_GT(lit, 10000u) << "something was drawn";
}

// After the resize the view is at half size: the box is centred at (480 - 400, 270 + 200) = (80,
// 470) and reaches 25 pixels up, to 495, so 500 is above it.
TEST_F(RenderTest, AResizeMovesTheViewAndTheCamera) {
    Renderer r(Headless(1920, 1080));
    r.HandleResize(960, 540);
    EXPECT_EQ(r.Width(), 960);
    EXPECT_EQ(r.Height(), 540);
    EXPECT_EQ(Camera::Main().ScreenWidth(), 960);
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    MakeBox(canvas, "Box", {-800, 400, 0}, {200, 100}, kRed);
    r.Draw(scene);
    const auto shot = r.ReadScreen();
    EXPECT_EQ(shot->Width(), 960);
    EXPECT_TRUE(Near(shot->GetPixel(80, 470), kRed));
    EXPECT_TRUE(Near(shot->GetPixel(80, 500), kBlack));
}

TEST_F(RenderTest, AWindowDrawsTheSameAsHeadless) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // the same window on every machine
    // The environment variable is set before the renderer is made, because SDL picks its video
    // driver when video starts.
    Renderer::Options o;
    o.headless = false;
    o.width = 320;
    o.height = 180;
    Renderer r(o);
    ASSERT_TRUE(r.Ok()) << r.Error();
    EXPECT_EQ(r.Width(), 320);
    EXPECT_EQ(Camera::Main().ScreenWidth(), 320);
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    MakeBox(canvas, "Box", {0, 0, 0}, {400, 400}, kGreen);
    r.Draw(scene);
    const auto shot = r.ReadScreen();
    // At 320 x 180 a canvas unit is a sixth of a pixel, so the box is about 67 pixels wide around
    // the centre and far from (10, 10).
    EXPECT_TRUE(Near(shot->GetPixel(160, 90), kGreen));
    EXPECT_TRUE(Near(shot->GetPixel(10, 10), kBlack));
    r.Present();
}

// A failed renderer can still be used: Draw and Present do nothing harmful, ReadScreen gives a
// texture of width 0 rather than null, and saving returns false.
TEST_F(RenderTest, ABadScreenSizeIsAnErrorNotACrash) {
    Renderer r(Headless(0, 100));
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(r.Error().empty());
    Scene scene;
    r.Draw(scene);
    r.Present();
    EXPECT_EQ(r.ReadScreen()->Width(), 0);
    EXPECT_FALSE(r.SaveScreenshot(assets.dir.path() / "x.png"));
}

}  // namespace
