// Frames that draw only what changed since the last one: the same pixels as a whole redraw after
// every kind of change, nothing drawn when nothing changed, and a small change costs a small part.
#include <gtest/gtest.h>

#include <cstring>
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
    changed.Draw(scene);  // the layer under the box is saved on the first change
    far->SetLocalPosition({710, -350, 0});
    changed.Draw(scene);
    // Of the four frames only the last is a partial one: the first had nothing to start from, the
    // second saved the layer, and the third saw no change.
    EXPECT_EQ(changed.Stats().part, 1u);
    // The box is 100 / 4 = 25 pixels a side and moved 5 units, a little over one pixel. More than
    // 625 pixels must be rebuilt, while 1600 leaves room for rounding and the margin.
    EXPECT_GT(changed.Stats().lastPixels, 25 * 25);
    EXPECT_LT(changed.Stats().lastPixels, 40 * 40) << "the box's old and new place, with a small margin";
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

}  // namespace
