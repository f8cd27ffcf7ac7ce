// The scenery's own characters are never hidden behind a button, a banner or the bus: the suns,
// the sailboat and the snowman of the packages' backgrounds, and the garden's sun in the house
// game, lie clear of everything drawn over them, on the game choice and on both picture choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/image.h"
#include "platform/graphics/label.h"
#include "platform/input/button.h"
#include "platform/input/ui_hit.h"
#include "platform/render/renderer.h"
#include "platform/graphics/texture.h"
#include "platform/scene/camera.h"
#include "support/game_scene.h"

namespace {
// A character of the scenery, told by the colours only it has in its picture.
struct Feature {
    const char* name;
    std::vector<Color> colours;
};

Color Hex(unsigned rgb) { return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1}; }

// The suns' faces, the sailboat's hull and the snowman's hat, carrot and scarf.
const std::map<std::string, std::vector<Feature>> kFeatures = {
    {"tuvakBG", {{"sun", {Hex(0xffe14d)}}}},
    {"orvelBG", {{"sun", {Hex(0xff8a5c)}}}},
    {"quindoBG", {{"sun", {Hex(0xffe14d)}}, {"sailboat", {Hex(0xffd21f)}}}},
    {"sabrelBG", {{"sun", {Hex(0xffe14d)}}}},
    {"fennikBG", {{"snowman", {Hex(0x2eaaff), Hex(0xff9f1c), Hex(0xff5a4f)}}}},
    {"bg_strip", {{"sun", {Hex(0xfff3a0)}}}},
};

struct Box {
    float x0, y0, x1, y1;  // world units, y up
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box WorldBox(const GameObject& o) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec3& c : WorldCorners(o)) {
        b.x0 = std::min(b.x0, c.x), b.y0 = std::min(b.y0, c.y);
        b.x1 = std::max(b.x1, c.x), b.y1 = std::max(b.y1, c.y);
    }
    return b;
}

// Where `picture` (a sprite of `size` pixels) shows a feature: its box in the picture's pixels,
// x right and y down, found by drawing the picture alone and looking for the feature's colours.
bool FeatureBox(const Sprite& picture, Vec2 size, const Feature& f, float box[4]) {
    constexpr int kW = 1920, kH = 1080;
    const float k = std::min(kW / size.x, kH / size.y);
    Scene alone;
    GameObject& canvas = alone.CreateRoot("Canvas");
    canvas.SetLocalScale({0.01f, 0.01f, 1});
    GameObject& o = canvas.CreateChild("Picture");
    o.rect = UIRect{{size.x * k, size.y * k}, {0.5f, 0.5f}};
    o.AddComponent<Image>().sprite = picture;
    Renderer renderer({.headless = true, .width = kW, .height = kH});
    if (!renderer.Ok()) return false;
    renderer.Draw(alone);
    const auto shot = renderer.ReadScreen();
    const float left = (kW - size.x * k) / 2, top = (kH - size.y * k) / 2;
    box[0] = box[1] = 1e9f, box[2] = box[3] = -1e9f;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color p = shot->GetPixel(x, y);
            const bool match = std::any_of(f.colours.begin(), f.colours.end(), [&](Color c) {
                return std::fabs(p.r - c.r) + std::fabs(p.g - c.g) + std::fabs(p.b - c.b) < 0.02f;
            });
            if (!match) continue;
            const float px = (x - left) / k, py = (kH - 1 - y - top) / k;  // the shot's rows go up
            box[0] = std::min(box[0], px), box[1] = std::min(box[1], py);
            box[2] = std::max(box[2], px + 1 / k), box[3] = std::max(box[3], py + 1 / k);
        }
    return box[2] > box[0];
}

// Buttons (with their names), banners and characters: whatever the game draws over its scenery.
void CollectCovers(const GameObject& o, std::vector<const GameObject*>& out) {
    if (!o.ActiveSelf()) return;
    const bool drawnOver = o.GetComponent<Button>() || o.GetComponent<SkeletonAnimation>() || o.Name() == "TitleImage" ||
                           (o.GetComponent<Label>() && !o.GetComponent<Label>()->text.empty());
    if (o.rect && drawnOver) out.push_back(&o);
    for (const auto& c : o.Children()) CollectCovers(*c, out);
}

class ArtClearanceTest : public GameSceneTest {
protected:
    GameManager& Gm() { return Comp<GameManager>("GameManager"); }
    void ToPackages() {
        Run(Comp<SkeletonAnimation>("Canvas/IntroVideo").Duration("animation") + 0.1f);
        Run(3.0f);
        Tap(Obj("Canvas/Intro/StartBtn"));
        Run(1.5f);
    }

    // The features of the picture `art` shows, mapped onto the world through its rectangle.
    void ExpectClear(const GameObject& art, const std::string& picture) {
        const auto found = kFeatures.find(picture);
        ASSERT_NE(found, kFeatures.end()) << picture;
        ASSERT_TRUE(art.rect);
        const Box a = WorldBox(art);
        const float sx = (a.x1 - a.x0) / art.rect->size.x, sy = (a.y1 - a.y0) / art.rect->size.y;
        std::vector<const GameObject*> covers;
        CollectCovers(Obj("Canvas"), covers);
        ASSERT_FALSE(covers.empty());
        const Image* image = art.GetComponent<Image>();
        ASSERT_NE(image, nullptr);
        for (const Feature& f : found->second) {
            float p[4];
            ASSERT_TRUE(FeatureBox(image->sprite, art.rect->size, f, p)) << picture << " shows no " << f.name;
            const Box fb{a.x0 + p[0] * sx, a.y1 - p[3] * sy, a.x0 + p[2] * sx, a.y1 - p[1] * sy};
            for (const GameObject* c : covers) {
                if (!c->ActiveInHierarchy() || c == &art) continue;
                EXPECT_FALSE(fb.Overlaps(WorldBox(*c))) << picture << "'s " << f.name << " lies under " << c->Path();
            }
        }
    }
    void ExpectBackgroundClear() {
        const std::string name = Gm().BG->sprite.Name();
        ExpectClear(Gm().BG->gameObject(), name.substr(name.rfind('/') + 1));
    }
};

TEST_F(ArtClearanceTest, EveryPackagesGameChoiceAndPictureChoices) {
    const PackageType packages[] = {PackageType::tuvak, PackageType::orvel, PackageType::quindo, PackageType::sabrel,
                                    PackageType::fennik};
    ToPackages();
    for (const PackageType p : packages) {
        SCOPED_TRACE(ValueName(p));
        Gm().SelectPackage(p);
        Gm().OpenMainLobbyGameSelect();
        Run(3.0f);  // the bus has driven in
        ASSERT_TRUE(Obj("Canvas/MainLobby/GameSelect").ActiveInHierarchy());
        ExpectBackgroundClear();
        for (const int game : {1, 2}) {
            SCOPED_TRACE(game);
            Tap(Obj("Canvas/MainLobby/GameSelect/GameBtn" + std::to_string(game)));
            Run(2.0f);
            if (Gm().BG->sprite.Name().ends_with(ValueName(p) + "BG")) ExpectBackgroundClear();
            Gm().ClickBackButton();
            Run(2.0f);
        }
    }
}

TEST_F(ArtClearanceTest, TheGardensSunShinesBesideTheButtonsAndTheCaption) {
    ToPackages();
    Gm().SelectPackage(PackageType::orvel);
    Gm().OpenMainLobbyGameSelect();
    Run(2.0f);
    Tap(Obj("Canvas/MainLobby/GameSelect/GameBtn0"));
    Run(1.5f);
    const GameObject& strip = Obj("Canvas/ChangeManager/BGStrip");
    ASSERT_FLOAT_EQ(strip.LocalPosition().x, 1200) << "the strip at its rest place";
    ExpectClear(strip, "bg_strip");
}
}  // namespace
