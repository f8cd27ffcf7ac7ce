// Labels with far more text than their box holds, as a broken language file may give them:
// wrapped and cut to the box, in a texture no larger than the box, quickly.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "guard.h"
#include "platform/graphics/label.h"
#include "platform/render/renderer.h"
#include "platform/render/renderer_text.h"
#include "platform/scene/scene.h"
#include "support/render_fixture.h"

namespace {
using namespace render_fixture;
using hardening::Within;

std::string Repeated(const std::string& piece, std::size_t bytes) {
    std::string s;
    s.reserve(bytes + piece.size());
    while (s.size() < bytes) s += piece;
    return s;
}

class TextLimits : public ::testing::Test {
protected:
    void SetUp() override {
        if (TextRenderer::FindFont().empty()) GTEST_SKIP() << "no label font installed";
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        ASSERT_TRUE(renderer) << SDL_GetError();
        text = std::make_unique<TextRenderer>(renderer.get());
    }
    void TearDown() override { text.reset(); }

    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface{nullptr, SDL_FreeSurface};
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer{nullptr, SDL_DestroyRenderer};
    std::unique_ptr<TextRenderer> text;
    LogCapture log;
};

TEST_F(TextLimits, TheTextureHoldsNoMoreThanTheBox) {
    // At 40 font pixels a line is about 50 high; the box is 600 x 200, so it holds three or four.
    constexpr int kSize = 40, kWrap = 600, kBox = 200;
    const struct Case {
        const char* what;
        std::string text;
        bool rich = false, outline = false;
        int wrap = kWrap, box = kBox;
        int minLines;  // the box is filled, not left with a line or two
        bool fullLines = true;
    } cases[] = {
        {"140 kB of words", Repeated("wobble bus ", 140'000), false, false, kWrap, kBox, 3},
        {"one 5 MB word", std::string(5'000'000, 'w'), false, false, kWrap, kBox, 3},
        {"5 MB of Hangul without a space", Repeated("버스", 5'000'000), false, false, kWrap, kBox, 3},
        {"10,000 short lines", Repeated("bus\n", 40'000), false, false, kWrap, kBox, 3, false},
        {"rich text, outlined", Repeated("<b>wobble</b> <color=#ff0000>bus</color> ", 140'000), true, true, kWrap, kBox, 3},
        {"140 kB of '<' as rich text", std::string(140'000, '<'), true, false, kWrap, kBox, 3},
        {"no box: one line, cut", std::string(1'000'000, 'w'), false, false, 0, 0, 1},
        {"no box: many lines", Repeated("wobble bus\n", 1'000'000), false, false, 0, 0, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label label;
        label.text = c.text;
        label.richText = c.rich;
        if (c.outline) label.outline = kBlack;
        const TextRenderer::Block* block = Within(20, c.what, [&] { return text->Render(label, kSize, c.wrap, c.box); });
        ASSERT_TRUE(block);
        const int edge = c.outline ? 2 * 4 : 0;  // the outline, 8% of the size, on both sides
        const int limit = c.wrap > 0 ? c.wrap : TextRenderer::kMaxTexture;
        EXPECT_LE(block->width, limit + edge);
        if (c.fullLines) {
            EXPECT_GT(block->width, limit / 2) << "the lines are filled";
        }
        if (c.box > 0) {
            EXPECT_LE(block->height, c.box + edge);
        } else {
            EXPECT_LE(block->height, TextRenderer::kMaxTexture + kSize * 2);
        }
        EXPECT_GE(block->height, c.minLines * kSize);
    }
    EXPECT_LT(hardening::PeakMegabytes(), 400);
}

TEST_F(TextLimits, AWordWiderThanTheBoxIsBrokenAtItsEdge) {
    // Good text is laid out as before: words wrap whole; only a word that fits no line breaks.
    Label label;
    label.text = "bus bus";
    const TextRenderer::Block* words = text->Render(label, 40, 100, 0);
    ASSERT_TRUE(words);
    label.text = "bus";
    const TextRenderer::Block* one = text->Render(label, 40, 100, 0);
    ASSERT_TRUE(one);
    EXPECT_EQ(words->width, one->width) << "one word a line";
    EXPECT_EQ(words->height, 2 * one->height);

    label.text = std::string(40, 'w');  // about 1,200 pixels of one word
    const TextRenderer::Block* broken = text->Render(label, 40, 300, 0);
    ASSERT_TRUE(broken);
    EXPECT_LE(broken->width, 300);
    EXPECT_GT(broken->width, 200);
    EXPECT_GE(broken->height, 4 * one->height) << "all of the word, on four lines or more";
}

// The whole renderer: the notice screen's long text stays inside its box on the screen.
TEST(TextLimitsOnScreen, ALongTextStaysInsideItsBox) {
    if (TextRenderer::FindFont().empty()) GTEST_SKIP() << "no label font installed";
    LogCapture log;
    Renderer r(Headless(1920, 1080));
    ASSERT_TRUE(r.Ok()) << r.Error();
    Scene scene;
    GameObject& o = MakeCanvas(scene).CreateChild("Notice");
    o.rect = UIRect{{800, 200}, {0.5f, 0.5f}};
    Label& label = o.AddComponent<Label>();
    label.fontSize = 40;
    label.text = Repeated("wobble bus ", 140'000);
    Within(20, "drawing the notice", [&] { r.Draw(scene); });
    const auto shot = r.ReadScreen();
    // The box spans x 560-1360 and y 440-640.
    int minX = 1920, maxX = -1, minY = 1080, maxY = -1;
    for (int y = 0; y < shot->Height(); ++y)
        for (int x = 0; x < shot->Width(); ++x) {
            const Color c = shot->GetPixel(x, y);
            if (c.r + c.g + c.b < 0.3f) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "the text is drawn";
    EXPECT_GE(minX, 560);
    EXPECT_LE(maxX, 1360);
    EXPECT_GE(minY, 440);
    EXPECT_LE(maxY, 640);
    EXPECT_GT(maxX - minX, 600) << "the lines are full";
    EXPECT_LT(hardening::PeakMegabytes(), 400);
}

}  // namespace
