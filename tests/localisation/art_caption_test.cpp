// Words on the art follow the device language: the game-choice banner's package name and the
// shape game's colour caption, written by labels that sit on the art, inside their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "localisation/art_caption.h"
#include "localisation/localization_manager.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/label.h"
#include "platform/graphics/texture.h"
#include "platform/input/ui_hit.h"
#include "platform/render/renderer.h"
#include "platform/scene/camera.h"
#include "support/game_scene.h"

namespace {
struct Words {
    const char* language;
    const char* sabrel;  // the package name on the banner
    const char* green;   // sabrel's colour on the caption
};

constexpr int kW = 960, kH = 540;

class ArtCaptionTest : public GameSceneTest, public ::testing::WithParamInterface<Words> {
protected:
    std::string Language() const override { return GetParam().language; }
    GameManager& Gm() { return Comp<GameManager>("GameManager"); }

    // How wide the label draws, in pixels (0 when it draws nothing).
    int DrawnWidth(Label& label) {
        Renderer renderer({.headless = true, .width = kW, .height = kH});
        if (!renderer.Ok()) return 0;
        renderer.Draw(scene);
        const auto with = renderer.ReadScreen();
        const Color shown = label.color;
        label.color.a = 0;
        renderer.Draw(scene);
        const auto without = renderer.ReadScreen();
        label.color = shown;
        int x0 = kW, x1 = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Color p = with->GetPixel(x, y), q = without->GetPixel(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) < 0.1f) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
            }
        return x1 < x0 ? 0 : x1 - x0 + 1;
    }

    // Every word the label may show fits its box whole: drawn in a box three times as wide it
    // is no wider than in its own.
    void ExpectEveryWordWhole(GameObject& o, const std::vector<std::string>& keys) {
        Label& label = *o.GetComponent<Label>();
        const std::string kept = label.text;
        const Vec2 size = o.rect->size;
        for (const std::string& key : keys) {
            label.text = LocalizationManager::Instance()->GetLocalizedValue(key);
            const int own = DrawnWidth(label);
            o.rect->size = {size.x * 3, size.y};
            const int wide = DrawnWidth(label);
            o.rect->size = size;
            EXPECT_GT(own, 0) << key;
            EXPECT_LE(wide, own + 2) << label.text << " is cut to its box";
        }
        label.text = kept;
    }

    // Where the label draws: the screen box of the pixels that change when it is cleared. The
    // box must lie inside `inside` (a world rectangle: centre and half sizes), and the text
    // must cover a fair share of it.
    void ExpectDrawnWithin(Label& label, Vec2 centre, Vec2 half) {
        Renderer renderer({.headless = true, .width = kW, .height = kH});
        ASSERT_TRUE(renderer.Ok()) << renderer.Error();
        renderer.Draw(scene);
        const auto with = renderer.ReadScreen();
        const Color shown = label.color;
        label.color.a = 0;
        renderer.Draw(scene);
        const auto without = renderer.ReadScreen();
        label.color = shown;
        int count = 0, x0 = kW, y0 = kH, x1 = -1, y1 = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Color p = with->GetPixel(x, y), q = without->GetPixel(x, y);
                if (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) < 0.1f) continue;
                ++count;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        ASSERT_GT(count, 0) << "the label draws nothing";
        const Vec2 lo = Camera::Main().WorldToScreen({centre.x - half.x, centre.y - half.y, 0});
        const Vec2 hi = Camera::Main().WorldToScreen({centre.x + half.x, centre.y + half.y, 0});
        EXPECT_GE(x0, lo.x - 1);
        EXPECT_LE(x1, hi.x + 1);
        EXPECT_GE(y0, lo.y - 1);
        EXPECT_LE(y1, hi.y + 1);
        // Glyph strokes, not a dot or an empty box: at least a tenth of the text's own box.
        EXPECT_GT(count, (x1 - x0 + 1) * (y1 - y0 + 1) / 10);
        EXPECT_GT(x1 - x0, (hi.x - lo.x) / 4) << "the word spans the box";
    }
};

TEST_P(ArtCaptionTest, TheBannerNamesThePackageOnItsBand) {
    Gm().SelectPackage(PackageType::sabrel);
    Gm().OpenMainLobbyGameSelect();
    Run(0.5f);
    ASSERT_TRUE(Obj("Canvas/MainLobby/GameSelect").ActiveInHierarchy());
    Label& name = Comp<Label>("Canvas/MainLobby/GameSelect/TitleImage/Name");
    EXPECT_EQ(name.text, GetParam().sabrel);
    // The band of the 600 x 200 banner: 484 x 124, its centre 12 above the banner's.
    const Vec3 banner = Obj("Canvas/MainLobby/GameSelect/TitleImage").Position();
    ExpectDrawnWithin(name, {banner.x, banner.y + 0.12f}, {2.42f, 0.62f});
    ExpectEveryWordWhole(Obj("Canvas/MainLobby/GameSelect/TitleImage/Name"),
                         {"package_tuvak", "package_orvel", "package_quindo", "package_sabrel", "package_fennik"});
}

TEST_P(ArtCaptionTest, TheCaptionWritesTheColourInItsWhiteAreaAndPopsInWithIt) {
    Gm().SelectPackage(PackageType::sabrel);
    Gm().OpenGame(0);
    GameObject& caption = Obj("Canvas/ChangeManager/Caption");
    int waited = 0;
    while (!caption.ActiveInHierarchy() && waited++ < 600) Frame();
    ASSERT_TRUE(caption.ActiveInHierarchy());
    GameObject& word = Obj("Canvas/ChangeManager/Caption/Word");
    Frame();
    EXPECT_LT(std::fabs(word.LocalScale().x), 0.05f) << "the word is not in yet";
    Run(0.4f);
    EXPECT_GT(word.LocalScale().x, 1.05f) << "the word pops in with its art";
    Run(1.0f);
    Label& label = Comp<Label>("Canvas/ChangeManager/Caption/Word");
    EXPECT_EQ(label.text, GetParam().green);
    // The caption's white area: 250 x 110, its centre 70 right and 4 up of the caption's.
    const Vec3 c = caption.Position();
    ExpectDrawnWithin(label, {c.x + 0.70f, c.y + 0.04f}, {1.25f * 1.06f, 0.55f * 1.06f});
    ExpectEveryWordWhole(word, {"colour_yellow", "colour_red", "colour_blue", "colour_green", "colour_white"});
}

INSTANTIATE_TEST_SUITE_P(Languages, ArtCaptionTest,
                         ::testing::Values(Words{"en", "Sabrel", "GREEN"}, Words{"ko", "사브렐", "초록"}),
                         [](const auto& info) { return std::string(info.param.language); });
}  // namespace
