// Frames that draw only what changed since the last one: the same pixels as a whole redraw after
// every kind of change, nothing drawn when nothing changed, and a small change costs a small part.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/graphics/resources.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/graphics/texture.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene.h"
#include "support/render_fixture.h"

namespace {
using namespace render_fixture;

// A quarter of the 1920 x 1080 sky on each side, so four canvas units make one pixel. The pixel
// limits in the tests below rest on this.
constexpr int kW = 480, kH = 270;

// Reads three bytes to a pixel. `where` is filled in only for a differing pixel; a difference in
// size returns false and leaves it empty.
bool SamePixels(const Texture2D& a, const Texture2D& b, std::string& where) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const std::uint8_t* p = a.ByteData() + (static_cast<std::size_t>(y) * a.Width() + x) * 3;
            const std::uint8_t* q = b.ByteData() + (static_cast<std::size_t>(y) * b.Width() + x) * 3;
            if (std::memcmp(p, q, 3) != 0) {
                where = "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                return false;
            }
        }
    return true;
}

// Two renderers draw one scene: `changed` rebuilds only what differs from its last frame, and
// `whole` redraws everything as the reference. The raw pointers refer to objects that live in
// `scene`; the two textures are shared with their sprites, so a test can paint on them after
// setup.
class RedrawTest : public CameraReset {
protected:
    void SetUp() override {
        // The art has to be written before Resources::LoadImage asks for it below.
        assets.dir.Write("BG/sky.svg", SplitSvg(1920, 1080, "#88ccff", "#66dd66"));
        assets.dir.Write("BG/bus.svg", SplitSvg(160, 100, "#ffcc00", "#ff3333"));
        GameObject& canvas = MakeCanvas(scene);
        GameObject& bg = canvas.CreateChild("Sky");
        bg.rect = UIRect{{1920, 1080}, {0.5f, 0.5f}};
        bg.AddComponent<Image>().sprite = Resources::LoadImage("BG/sky");
        low = &MakeBox(canvas, "Low", {-500, 200, 0}, {300, 200}, kRed);
        // Half-clear and overlapping Low: Low spans x from -650 to -350 and High from -550 to
        // -250. A change to either one therefore affects pixels the other contributes to.
        high = &MakeBox(canvas, "High", {-400, 150, 0}, {300, 200}, Color{0, 0, 1, 0.5f});
        // Overlaps none of the other boxes, only the sky, which makes it the subject for measuring
        // how little a small move costs.
        far = &MakeBox(canvas, "Far", {700, -350, 0}, {100, 100}, kWhite);
        // 64 texels over 128 units, or 32 pixels: here two texels share a pixel, unlike the sheet
        // below.
        paint = std::make_shared<Texture2D>(64, 64, TextureFormat::RGBAHalf);
        paint->Fill({1, 1, 1, 1});
        paint->Apply();
        GameObject& painted = canvas.CreateChild("Painted");
        painted.SetLocalPosition({300, 300, 0});
        painted.rect = UIRect{{128, 128}, {0.5f, 0.5f}};
        painted.AddComponent<Image>().sprite = Sprite::FromTexture(paint);
        // A texture drawn a texel to a pixel (a quarter of a canvas unit here), under a half-clear
        // veil: its painted pixels alone are rebuilt.
        sheet = std::make_shared<Texture2D>(60, 40, TextureFormat::RGBAHalf);
        sheet->Fill({1, 1, 0.9f, 1});
        sheet->Apply();
        GameObject& sheetObject = canvas.CreateChild("Sheet");
        sheetObject.SetLocalPosition({400, -200, 0});
        sheetObject.rect = UIRect{{240, 160}, {0.5f, 0.5f}};
        sheetObject.AddComponent<Image>().sprite = Sprite::FromTexture(sheet);
        MakeBox(canvas, "Veil", {440, -190, 0}, {100, 60}, Color{1, 0, 0, 0.5f});
        // A scroll window that cuts its content off at its edges.
        window = &canvas.CreateChild("Window");
        window->SetLocalPosition({-200, -300, 0});
        window->rect = UIRect{{300, 160}, {0.5f, 0.5f}, true};
        // The card reaches 220 units right of the window's centre and 100 above and below it, past
        // the window's edges at 150 and 80.
        card = &MakeBox(*window, "Card", {120, 0, 0}, {200, 200}, kGreen);
        GameObject& world = scene.CreateRoot("World");
        bus = &world.CreateChild("Bus");
        bus->SetLocalPosition({2, -1, 0});
        busSprite = &bus->AddComponent<SpriteRenderer>();
        busSprite->sprite = Resources::LoadImage("BG/bus");
        changed.SetRedraw(Renderer::Redraw::Changed);
        whole.SetRedraw(Renderer::Redraw::Whole);
        ASSERT_TRUE(changed.Ok() && whole.Ok());
    }

    // Draws one frame with each renderer and compares the screens. The call itself counts as a
    // frame in the statistics of `changed` and becomes what its next frame is compared with.
    void ExpectSameAsWhole(const std::string& step) {
        changed.Draw(scene);
        whole.Draw(scene);
        std::string where;
        EXPECT_TRUE(SamePixels(*changed.ReadScreen(), *whole.ReadScreen(), where)) << step << ": " << where;
    }

    LogCapture log;
    AssetsScope assets;
    Scene scene;
    Renderer changed{Headless(kW, kH)}, whole{Headless(kW, kH)};
    GameObject *low = nullptr, *high = nullptr, *far = nullptr, *bus = nullptr, *window = nullptr, *card = nullptr;
    SpriteRenderer* busSprite = nullptr;
    std::shared_ptr<Texture2D> paint, sheet;
};

TEST_F(RedrawTest, EveryKindOfChangeGivesTheWholeFramesPixels) {
    // The steps run in order on one scene and build on each other: each starts from what the
    // previous ones left, so moving or removing one alters what the later ones test.
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"the first frame", [] {}},
        {"nothing changes", [] {}},
        {"a sprite moves a little", [&] { bus->SetLocalPosition({2.13f, -0.91f, 0}); }},
        {"a sprite turns", [&] { bus->SetLocalEuler({0, 0, 33}); }},
        {"a sprite grows", [&] { bus->SetLocalScale({1.7f, 1.7f, 1}); }},
        {"a sprite flips", [&] { busSprite->flipX = true; }},
        {"a sprite slides under the half-clear box", [&] { bus->SetLocalPosition({-4, 1.6f, 0}); }},
        {"a sprite moves away", [&] { bus->SetLocalPosition({3, -2, 0}); }},
        // Only the half-clear box is touched, and it overlaps the box under it: both are redrawn.
        {"a sprite touches the half-clear box's edge", [&] {
             // Undoes the turn and the growth of earlier steps, so the sprite has its plain size
             // when it reaches the edge. The flip stays.
             bus->SetLocalEuler({0, 0, 0});
             bus->SetLocalScale({1, 1, 1});
             bus->SetLocalPosition({-2, 1, 0});
         }},
        {"the box under a half-clear box changes colour", [&] { low->GetComponent<Image>()->color = kGreen; }},
        // The box under it now lies above the saved layer: redrawn because the half-clear box is.
        {"the sprite on the half-clear box's edge moves", [&] { bus->SetLocalPosition({-1.9f, 1.05f, 0}); }},
        {"the half-clear box fades", [&] { high->GetComponent<Image>()->color = Color{0, 0, 1, 0.2f}; }},
        {"two far apart changes", [&] {
             // The two places lie about 1240 units apart, on opposite sides of the screen, so the
             // frame has two separate areas to bring up to date.
             far->SetLocalPosition({720, -340, 0});
             low->SetLocalPosition({-520, 210, 0});
         }},
        {"a box hides", [&] { high->SetActive(false); }},
        {"the box shows again", [&] { high->SetActive(true); }},
        {"a box leaves the screen", [&] { far->SetLocalPosition({3000, 0, 0}); }},
        {"a new box", [&] { MakeBox(*scene.Find("Canvas"), "New", {100, -100, 0}, {80, 60}, kBlue); }},
        {"painted pixels", [&] {
             // A block of 10 x 10 texels handed over by one Apply; at two units to a texel it
             // covers about 5 x 5 pixels.
             for (int y = 10; y < 20; ++y)
                 for (int x = 30; x < 40; ++x) paint->SetPixel(x, y, kRed);
             paint->Apply();
         }},
        {"a card scrolls inside its window", [&] { card->SetLocalPosition({60, 10, 0}); }},
        {"the window moves, and its edges with it", [&] { window->SetLocalPosition({-180, -290, 0}); }},
        {"the window narrows over a card that stays", [&] { window->rect->size = {200, 160}; }},
        {"a texel painted on the sheet", [&] {
             // Texel 5 lies 20 units in from the sheet's left edge at 280, well left of the veil,
             // which starts at 390.
             sheet->SetPixel(5, 30, kBlue);
             sheet->Apply();
         }},
        {"the sheet painted under the veil, twice between frames", [&] {
             // Both texels lie under the veil: column 40 starts at 280 + 40 * 4 = 440, and the
             // veil spans 390 to 490. With two Apply calls before one frame, the area of the first
             // must not be lost when the second arrives.
             sheet->SetPixel(40, 22, kRed);
             sheet->Apply();
             sheet->SetPixel(44, 18, kGreen);
             sheet->Apply();
         }},
        {"the sheet painted while a sprite crosses it", [&] {
             // Changed texels and a moved object meet in one frame, so both kinds of change have
             // to be gathered before drawing.
             for (int x = 10; x < 50; ++x) sheet->SetPixel(x, 10, kGreen);
             sheet->Apply();
             bus->SetLocalPosition({1.7f, -2.0f, 0});
         }},
        {"the bottom layer changes", [&] { scene.Find("Canvas/Sky")->GetComponent<Image>()->color = Color{1, 0.8f, 0.8f, 1}; }},
        {"the sprite moves over the changed bottom", [&] { bus->SetLocalPosition({0.5f, 0.2f, 0}); }},
    };
    for (const auto& s : steps) {
        s.change();
        ExpectSameAsWhole(s.what);
    }
    // Redrawing everything each time would pass all the comparisons above; this count shows that
    // partial frames were really used.
    EXPECT_GT(changed.Stats().part, 8u) << "most steps rebuild only a part";
}

TEST_F(RedrawTest, NothingIsDrawnWhenNothingChanged) {
    changed.Draw(scene);
    changed.Draw(scene);
    changed.Draw(scene);
    // The first frame has no earlier one to build on and is whole. The two after it count as
    // unchanged, and the last touched no pixel.
    EXPECT_EQ(changed.Stats().whole, 1u);
    EXPECT_EQ(changed.Stats().unchanged, 2u);
    EXPECT_EQ(changed.Stats().lastPixels, 0);
}

TEST_F(RedrawTest, ASmallMoveRebuildsASmallPart) {
    changed.Draw(scene);
    far->SetLocalPosition({705, -350, 0});  // a 100 x 100 box, a quarter of that on this screen
    changed.Draw(scene);
    changed.Draw(scene);  // the layer under the box is saved once the first change is over
    const auto before = changed.Stats().part;
    far->SetLocalPosition({710, -350, 0});
    changed.Draw(scene);
    EXPECT_EQ(changed.Stats().part, before + 1);
    EXPECT_GT(changed.Stats().lastPixels, 25 * 25);
    EXPECT_LT(changed.Stats().lastPixels, 40 * 40) << "the box's old and new place, with a small margin";
}

// A box leaves the list while the sprite drawn last moves: the commands between them line up
// again, so neither the painted textures nor the scroll window between them are rebuilt.
TEST_F(RedrawTest, APartLeavingTheListMarksOnlyItsOwnPlace) {
    changed.Draw(scene);
    bus->SetLocalPosition({2.2f, -1, 0});
    changed.Draw(scene);
    changed.Draw(scene);  // the layer under the first change is saved
    const auto before = changed.Stats().part;
    far->SetActive(false);
    bus->SetLocalPosition({2.4f, -1, 0});
    ExpectSameAsWhole("a box goes and a sprite moves");
    EXPECT_EQ(changed.Stats().part, before + 1);
    // The box (a quarter of 25 x 25 pixels on this screen) and the 40 x 25 sprite's two places,
    // with margins; the sheet, the painted square and the window between them hold far more.
    EXPECT_LT(changed.Stats().lastPixels, 3500);
}

TEST_F(RedrawTest, APaintedTexelRebuildsOnlyItsPlace) {
    changed.Draw(scene);
    sheet->SetPixel(20, 20, kBlue);
    sheet->Apply();
    changed.Draw(scene);  // the layer under the sheet is saved on the first change
    // Taken after the first change, so the test does not depend on how that frame was counted.
    const auto before = changed.Stats().part;
    sheet->SetPixel(21, 20, kRed);
    sheet->Apply();
    // Draws `changed` exactly once, which is why the count of partial frames below rises by one.
    ExpectSameAsWhole("one texel");
    EXPECT_EQ(changed.Stats().part, before + 1);
    EXPECT_LT(changed.Stats().lastPixels, 10 * 10) << "the texel and a small margin, not the 60 x 40 sheet";
}

// The bottom layer went, so nothing saved lies under the part rebuilt; once only a box far above it
// keeps moving, one whole frame saves the layer under the box, and the frames after start from it.
TEST_F(RedrawTest, ASettledScreenSavesTheLayerUnderWhatKeepsMoving) {
    changed.Draw(scene);
    scene.Find("Canvas/Sky")->SetActive(false);
    far->SetLocalPosition({704, -350, 0});
    ExpectSameAsWhole("the bottom layer goes and the box moves");
    // Asserted, not just expected, because the totals after the loop build on these two counts.
    ASSERT_EQ(changed.Stats().whole, 1u) << "the screen rebuilt in part, over nothing saved";
    ASSERT_EQ(changed.Stats().part, 1u);
    for (int i = 1; i <= 30; ++i) {
        // Alternates between 708 and 704, starting from 704, so the box moves by one pixel at each
        // step and no frame is without a change.
        far->SetLocalPosition({704.0f + static_cast<float>(4 * (i % 2)), -350, 0});
        ExpectSameAsWhole("the box moves, step " + std::to_string(i));
    }
    EXPECT_EQ(changed.Stats().whole, 2u) << "one whole frame once the screen settled, and no more";
    // One partial frame before the loop and 29 of its 30 steps; the remaining step is the second
    // whole frame.
    EXPECT_EQ(changed.Stats().part, 30u);
    // Two places one pixel apart cover about 26 x 25 = 650 pixels, well below the limit of 1600.
    EXPECT_LT(changed.Stats().lastPixels, 40 * 40) << "the box's two places";
}

// A colouring page as the picture game draws it: every part is art the size of the whole page,
// clear but for its own shape. A part blinking through colours rebuilds its own place alone; the
// page around it keeps its pixels, and the part shows the colour it blinks to.
class BlinkingPartTest : public CameraReset {
protected:
    // Page pixels (800 x 640, top row first) of each part's shape.
    static constexpr SDL_Rect kShapes[] = {{40, 40, 300, 250}, {420, 60, 320, 200}, {480, 320, 160, 120}, {100, 360, 280, 240}};
    static constexpr int kBlinking = 2;

    void SetUp() override {
        assets.dir.Write("BG/sky.svg", SplitSvg(1920, 1080, "#88ccff", "#66dd66"));
        GameObject& canvas = MakeCanvas(scene);
        GameObject& bg = canvas.CreateChild("Sky");
        bg.rect = UIRect{{1920, 1080}, {0.5f, 0.5f}};
        bg.AddComponent<Image>().sprite = Resources::LoadImage("BG/sky");
        GameObject& page = scene.CreateRoot("Page");
        for (int k = 0; k < 4; ++k) {
            const SDL_Rect& r = kShapes[k];
            const std::string name = "BG/part" + std::to_string(k);
            assets.dir.Write(name + ".svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"640\" viewBox=\"0 0 800 640\">"
                                           "<rect x=\"" + std::to_string(r.x) + "\" y=\"" + std::to_string(r.y) + "\" width=\"" +
                                           std::to_string(r.w) + "\" height=\"" + std::to_string(r.h) + "\" fill=\"#ffffff\"/></svg>");
            GameObject& part = page.CreateChild(std::to_string(k));
            SpriteRenderer& sr = part.AddComponent<SpriteRenderer>();
            sr.sprite = Resources::LoadImage(name);
            sr.sortingOrder = k + 2;
            sr.color = Color{0.9f, 0.9f, 0.9f, 1};
            parts.push_back(&sr);
        }
        changed.SetRedraw(Renderer::Redraw::Changed);
        whole.SetRedraw(Renderer::Redraw::Whole);
        ASSERT_TRUE(changed.Ok() && whole.Ok());
    }

    // The page's 800 x 640 pixels are 8 x 6.4 world units at the centre of a 19.2 x 10.8 view.
    static SDL_Rect OnScreen(const SDL_Rect& r) {
        const float perPagePixel = static_cast<float>(kW) / 1920.0f;
        const float left = kW / 2.0f - 400 * perPagePixel, top = kH / 2.0f - 320 * perPagePixel;
        const int x0 = static_cast<int>(left + static_cast<float>(r.x) * perPagePixel), y0 = static_cast<int>(top + static_cast<float>(r.y) * perPagePixel);
        const int x1 = static_cast<int>(left + static_cast<float>(r.x + r.w) * perPagePixel), y1 = static_cast<int>(top + static_cast<float>(r.y + r.h) * perPagePixel);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // A pixel of a screen read back (rows from the bottom), by its place from the top.
    static SDL_Color At(const Texture2D& screen, int x, int y) {
        const std::uint8_t* p = screen.ByteData() + (static_cast<std::size_t>(screen.Height() - 1 - y) * screen.Width() + x) * 3;
        return {p[0], p[1], p[2], 255};
    }

    LogCapture log;
    AssetsScope assets;
    Scene scene;
    Renderer changed{Headless(kW, kH)}, whole{Headless(kW, kH)};
    std::vector<SpriteRenderer*> parts;
};

TEST_F(BlinkingPartTest, ABlinkRebuildsThePartAloneAndLeavesThePageAroundIt) {
    changed.Draw(scene);
    const Color blink[] = {{0.5f, 0, 0.9f, 1}, {0.7f, 0.2f, 0.9f, 1}, {1, 0.5f, 0, 1}};
    parts[kBlinking]->color = blink[0];
    changed.Draw(scene);  // the layer under the part is saved on its first change
    const std::shared_ptr<Texture2D> before = changed.ReadScreen();
    const SDL_Rect part = OnScreen(kShapes[kBlinking]);
    ASSERT_GT(part.w, 20);
    ASSERT_GT(part.h, 15);
    for (std::size_t i = 1; i < std::size(blink); ++i) {
        const auto drawn = changed.Stats().part;
        parts[kBlinking]->color = blink[i];
        changed.Draw(scene);
        EXPECT_EQ(changed.Stats().part, drawn + 1) << "blink " << i;
        // The part's place with a few pixels around it, not the page (about 200 x 160 here).
        EXPECT_GE(changed.Stats().lastPixels, static_cast<std::int64_t>(part.w) * part.h) << "blink " << i;
        EXPECT_LE(changed.Stats().lastPixels, static_cast<std::int64_t>(part.w + 12) * (part.h + 12)) << "blink " << i;
    }
    whole.Draw(scene);
    const std::shared_ptr<Texture2D> after = changed.ReadScreen(), wholeFrame = whole.ReadScreen();
    std::string where;
    EXPECT_TRUE(SamePixels(*after, *wholeFrame, where)) << where;
    // Around the part (a pixel of filtering aside) nothing changed; inside, it is the last blink's colour.
    const SDL_Rect near{part.x - 2, part.y - 2, part.w + 4, part.h + 4};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const SDL_Point p{x, y};
            if (SDL_PointInRect(&p, &near)) continue;
            const SDL_Color a = At(*before, x, y), b = At(*after, x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "changed at (" << x << ", " << y << ")";
        }
    const SDL_Color inside = At(*after, part.x + part.w / 2, part.y + part.h / 2);
    EXPECT_EQ(inside.r, 255);
    EXPECT_NEAR(inside.g, 128, 1);
    EXPECT_EQ(inside.b, 0);
    // A neighbour keeps its own colour.
    const SDL_Rect other = OnScreen(kShapes[1]);
    const SDL_Color neighbour = At(*after, other.x + other.w / 2, other.y + other.h / 2);
    EXPECT_NEAR(neighbour.r, 230, 1);
    EXPECT_NEAR(neighbour.g, 230, 1);
    EXPECT_NEAR(neighbour.b, 230, 1);
}

}  // namespace
