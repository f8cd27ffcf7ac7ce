// The menus drawn on phones and monitors of every common shape: wherever a button draws, a tap
// reaches that button (or, under an open question, the question that covers it); and every
// label, in both languages, draws inside its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "menus/popup_manager.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/graphics/image.h"
#include "platform/graphics/label.h"
#include "platform/graphics/sprite.h"
#include "platform/input/button.h"
#include "platform/input/scroll_list.h"
#include "platform/input/ui_hit.h"
#include "platform/render/renderer.h"
#include "platform/scene/camera.h"
#include "platform/graphics/texture.h"
#include "support/game_scene.h"

namespace {
const std::string kPopup = "Canvas/PopupManager/NormalPopup";

struct ScreenShape {
    const char* name;
    int width, height;
};
// 4:3 (a tablet), 16:9, 19.5:9 and 20:9 (phones), 21:9 (a wide monitor).
constexpr ScreenShape kShapes[] = {
    {"4:3", 800, 600}, {"16:9", 960, 540}, {"19.5:9", 1170, 540}, {"20:9", 1200, 540}, {"21:9", 1260, 540},
};

bool Differs(Color p, Color q) { return std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b) > 0.06f; }

bool Within(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = &o; p; p = p->Parent())
        if (p == &ancestor) return true;
    return false;
}

void CollectButtons(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.ActiveSelf()) return;
    if (o.GetComponent<Button>()) out.push_back(&o);
    for (const auto& c : o.Children()) CollectButtons(*c, out);
}

class ScreenFitTest : public GameSceneTest {
protected:
    GameManager& Gm() { return Comp<GameManager>("GameManager"); }

    void ToPackages() {
        Run(Comp<SkeletonAnimation>("Canvas/IntroVideo").Duration("animation") + 0.1f);
        Run(3.0f);
        Tap(Obj("Canvas/Intro/StartBtn"));
        Run(1.5f);
    }

    // Each shown button is drawn once with and once without its own image (its caption and
    // the art on it aside); where the two frames differ the button shows, and a tap there must
    // reach what `takes` accepts.
    void ExpectDrawnButtonsTappable(const std::function<bool(const GameObject& hitTarget, const GameObject& button)>& takes) {
        for (const ScreenShape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            Renderer renderer({.headless = true, .width = shape.width, .height = shape.height});
            ASSERT_TRUE(renderer.Ok()) << renderer.Error();
            renderer.Draw(scene);  // also fits the camera to this screen
            const std::shared_ptr<Texture2D> with = renderer.ReadScreen();
            std::vector<GameObject*> buttons;
            for (const auto& root : scene.Roots())
                if (root->Name() == "Canvas" || root->Name() == "OverlayCanvas") CollectButtons(*root, buttons);
            ASSERT_FALSE(buttons.empty());
            for (GameObject* button : buttons) {
                Image* image = button->GetComponent<Image>();
                if (!button->ActiveInHierarchy() || !image) continue;
                const Color shown = image->color;
                image->color.a = 0;
                renderer.Draw(scene);
                const std::shared_ptr<Texture2D> without = renderer.ReadScreen();
                image->color = shown;
                int drawn = 0, untappable = 0;
                Vec2 firstBad{};
                for (int y = 0; y < shape.height; y += 3)
                    for (int x = 0; x < shape.width; x += 3) {
                        if (!Differs(with->GetPixel(x, y), without->GetPixel(x, y))) continue;
                        ++drawn;
                        const Vec2 at{x + 0.5f, y + 0.5f};
                        GameObject* hit = RaycastUI(scene, at);
                        GameObject* target = hit ? PointerTargetOf(*hit) : nullptr;
                        if (!(hit && takes(target ? *target : *hit, *button))) {
                            if (untappable++ == 0) firstBad = at;
                        }
                    }
                EXPECT_EQ(untappable, 0) << button->Path() << " draws " << untappable << " of its " << drawn
                                         << " sampled pixels where a tap does not reach it, e.g. at (" << firstBad.x << ", "
                                         << firstBad.y << ")";
            }
        }
    }

    static bool ItselfTakes(const GameObject& target, const GameObject& button) { return Within(target, button); }
};

TEST_F(ScreenFitTest, PackageListAtBothEnds) {
    ToPackages();
    ExpectDrawnButtonsTappable(ItselfTakes);
    Comp<ScrollList>("Canvas/MainLobby/PackageSelect/PackageScroll").SetNormalizedPosition(1);
    Frame();
    ExpectDrawnButtonsTappable(ItselfTakes);
}

TEST_F(ScreenFitTest, GameSelection) {
    ToPackages();
    Tap(Obj("Canvas/MainLobby/PackageSelect/PackageScroll/ScrollContent/Package_quindo"));
    Run(2.0f);
    ASSERT_TRUE(Obj("Canvas/MainLobby/GameSelect").ActiveInHierarchy());
    ExpectDrawnButtonsTappable(ItselfTakes);
}

// Nothing of the lobby shows bright beside the question: what is not covered by its dim would
// take the tap that the question should have.
TEST_F(ScreenFitTest, QuitQuestionCoversEverythingDrawn) {
    ToPackages();
    BackKey();
    Run(0.5f);
    ASSERT_TRUE(Obj(kPopup).ActiveInHierarchy());
    const GameObject& popup = Obj(kPopup);
    ExpectDrawnButtonsTappable([&](const GameObject& target, const GameObject& button) {
        return Within(button, popup) ? Within(target, button) : Within(target, popup);
    });
}

// The opening's garden reaches past the 16:9 view on a wide phone; the question asked over it
// (the back key during the opening) dims all of it, not a 16:9 window in its middle. The dim is
// black at half strength, so beside the panel no channel may stay above half.
TEST_F(ScreenFitTest, QuitQuestionOverTheOpeningDimsTheWholeScreen) {
    Run(1.0f);
    ASSERT_TRUE(Obj("Canvas/IntroVideo").ActiveInHierarchy());
    BackKey();
    Run(0.5f);
    ASSERT_TRUE(Obj(kPopup).ActiveInHierarchy());
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Renderer renderer({.headless = true, .width = shape.width, .height = shape.height});
        ASSERT_TRUE(renderer.Ok()) << renderer.Error();
        renderer.Draw(scene);
        const std::shared_ptr<Texture2D> frame = renderer.ReadScreen();
        // The panel and the bus on it, with a margin.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vec3& corner : WorldCorners(Obj(kPopup + "/Panel"))) {
            const Vec2 p = Camera::Main().WorldToScreen(corner);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        const float margin = 0.05f * static_cast<float>(shape.height);
        int bright = 0;
        Vec2 first{};
        for (int y = 0; y < shape.height; y += 2)
            for (int x = 0; x < shape.width; x += 2) {
                if (x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin) continue;
                const Color c = frame->GetPixel(x, y);
                if (std::max({c.r, c.g, c.b}) <= 0.52f) continue;
                if (bright++ == 0) first = {static_cast<float>(x), static_cast<float>(y)};
            }
        EXPECT_EQ(bright, 0) << bright << " sampled pixels beside the question are not dimmed, e.g. at (" << first.x << ", "
                             << first.y << ")";
    }
}

// The painting's preview shows the capture of the whole screen in that screen's own shape: a
// capture of a 4:3 tablet or a 20:9 phone is neither stretched nor squeezed into the 16:9 frame.
TEST_F(ScreenFitTest, ScreenshotPreviewKeepsTheCapturesShape) {
    PopupManager& popups = Comp<PopupManager>("Canvas/PopupManager");
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        auto capture = std::make_shared<Texture2D>(shape.width, shape.height, TextureFormat::RGB24);
        capture->Fill(Color{1, 0, 0, 1});
        popups.OpenScreenShotPopup(Sprite::FromTexture(capture));
        Run(0.6f);  // shrunk to the half-size preview
        constexpr int w = 960, h = 540;
        Renderer renderer({.headless = true, .width = w, .height = h});
        ASSERT_TRUE(renderer.Ok()) << renderer.Error();
        renderer.Draw(scene);
        const std::shared_ptr<Texture2D> frame = renderer.ReadScreen();
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color c = frame->GetPixel(x, y);
                if (c.r < 0.9f || c.g > 0.1f || c.b > 0.1f) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        ASSERT_GT(x1, x0) << "the capture is not drawn";
        const float drawn = static_cast<float>(x1 - x0 + 1) / static_cast<float>(y1 - y0 + 1);
        const float own = static_cast<float>(shape.width) / static_cast<float>(shape.height);
        EXPECT_NEAR(drawn / own, 1.0f, 0.02f) << "drawn " << x1 - x0 + 1 << "x" << y1 - y0 + 1;
        // Half the screen at most, as the frame shrinks to half.
        EXPECT_LE(x1 - x0 + 1, w / 2 + 2);
        EXPECT_LE(y1 - y0 + 1, h / 2 + 2);
        popups.CloseScreenShotPopup();
        Frame();
    }
}

TEST_F(ScreenFitTest, PictureChoicesOfBothPictureGames) {
    ToPackages();
    Tap(Obj("Canvas/MainLobby/PackageSelect/PackageScroll/ScrollContent/Package_sabrel"));
    Run(2.0f);
    for (const int game : {1, 2}) {
        SCOPED_TRACE(game);
        Tap(Obj("Canvas/MainLobby/GameSelect/GameBtn" + std::to_string(game)));
        Run(1.5f);
        ASSERT_FALSE(Obj("Canvas/MainLobby").ActiveInHierarchy());
        ExpectDrawnButtonsTappable(ItselfTakes);
        Gm().ClickBackButton();  // back to the game choice
        Run(1.5f);
        ASSERT_TRUE(Obj("Canvas/MainLobby/GameSelect").ActiveInHierarchy());
    }
}
void CollectLabels(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.ActiveSelf()) return;
    if (const Label* l = o.GetComponent<Label>(); l && !l->text.empty() && l->color.a > 0 && o.rect) out.push_back(&o);
    for (const auto& c : o.Children()) CollectLabels(*c, out);
}

class LabelFitTest : public ScreenFitTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::string Language() const override { return GetParam(); }

    // Each shown label's pixels (where the frame changes when it is cleared) lie within the
    // screen box of its rectangle, at a 16:9 and a 4:3 screen; a label with text draws some.
    // Under an open question (`cover`) only the question's own labels must show.
    void ExpectLabelsInTheirBoxes(const char* screen, const GameObject* cover = nullptr) {
        SCOPED_TRACE(screen);
        std::vector<GameObject*> labels;
        for (const auto& root : scene.Roots())
            if (root->Name() == "Canvas" || root->Name() == "OverlayCanvas") CollectLabels(*root, labels);
        ASSERT_FALSE(labels.empty());
        for (const auto& [w, h] : {std::pair{960, 540}, std::pair{800, 600}}) {
            Renderer renderer({.headless = true, .width = w, .height = h});
            ASSERT_TRUE(renderer.Ok()) << renderer.Error();
            renderer.Draw(scene);
            const std::shared_ptr<Texture2D> with = renderer.ReadScreen();
            for (GameObject* o : labels) {
                if (!o->ActiveInHierarchy()) continue;
                Label& label = *o->GetComponent<Label>();
                const Color shown = label.color;
                label.color.a = 0;
                renderer.Draw(scene);
                const std::shared_ptr<Texture2D> without = renderer.ReadScreen();
                label.color = shown;
                float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                for (const Vec3& corner : WorldCorners(*o)) {
                    const Vec2 p = Camera::Main().WorldToScreen(corner);
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
                int drawn = 0, outside = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        if (!Differs(with->GetPixel(x, y), without->GetPixel(x, y))) continue;
                        ++drawn;
                        if (x + 1 < x0 - 1 || x > x1 + 1 || y + 1 < y0 - 1 || y > y1 + 1) ++outside;
                    }
                // A label off the screen or under the question may show nothing; one on it must.
                const bool onScreen = x0 >= 0 && x1 <= w && y0 >= 0 && y1 <= h;
                if (onScreen && (!cover || Within(*o, *cover))) {
                    EXPECT_GT(drawn, 0) << o->Path() << " \"" << label.text << "\" draws nothing";
                }
                EXPECT_EQ(outside, 0) << o->Path() << " \"" << label.text << "\" draws " << outside << " of " << drawn
                                      << " pixels outside its box at " << w << "x" << h;
            }
        }
    }

    // Korean is drawn in Hangul glyphs, not in the empty boxes of a font without them: each
    // shown label with Hangul draws otherwise than with its syllables swapped for a character no
    // font has (which shows the missing-glyph box), and draws something.
    void ExpectHangulDrawn(const char* screen) {
        if (Language() != "ko") return;
        SCOPED_TRACE(screen);
        std::vector<GameObject*> labels;
        for (const auto& root : scene.Roots())
            if (root->Name() == "Canvas" || root->Name() == "OverlayCanvas") CollectLabels(*root, labels);
        constexpr int w = 960, h = 540;
        Renderer renderer({.headless = true, .width = w, .height = h});
        ASSERT_TRUE(renderer.Ok()) << renderer.Error();
        int hangulLabels = 0;
        for (GameObject* o : labels) {
            if (!o->ActiveInHierarchy()) continue;
            Label& label = *o->GetComponent<Label>();
            const std::string text = label.text;
            std::string missing;  // every syllable (U+AC00..U+D7A3, three bytes from 0xEA) as U+E000
            for (std::size_t i = 0; i < text.size();) {
                const auto lead = static_cast<unsigned char>(text[i]);
                if (lead >= 0xEA && lead <= 0xED && i + 2 < text.size()) {
                    missing += "\xEE\x80\x80";
                    i += 3;
                } else {
                    missing += text[i++];
                }
            }
            if (missing == text) continue;
            ++hangulLabels;
            const auto frame = [&](const std::string& t, float alpha) {
                const Color shown = label.color;
                label.text = t;
                label.color.a = alpha;
                renderer.Draw(scene);
                label.text = text;
                label.color = shown;
                return renderer.ReadScreen();
            };
            const auto hangul = frame(text, label.color.a), boxes = frame(missing, label.color.a), none = frame(text, 0);
            int drawn = 0, unlike = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (Differs(hangul->GetPixel(x, y), none->GetPixel(x, y))) ++drawn;
                    if (Differs(hangul->GetPixel(x, y), boxes->GetPixel(x, y))) ++unlike;
                }
            if (drawn == 0) continue;  // off the screen or under a question
            EXPECT_GT(unlike, drawn / 3) << o->Path() << " \"" << text << "\" looks like missing-glyph boxes";
        }
        EXPECT_GT(hangulLabels, 0) << "the screen shows Korean";
    }
};

TEST_P(LabelFitTest, EveryScreensLabelsStayInTheirBoxes) {
    Run(Comp<SkeletonAnimation>("Canvas/IntroVideo").Duration("animation") + 0.6f);
    ExpectLabelsInTheirBoxes("notice");
    ExpectHangulDrawn("notice");
    Run(3.0f);
    ExpectLabelsInTheirBoxes("title");
    ExpectHangulDrawn("title");
    Tap(Obj("Canvas/Intro/StartBtn"));
    Run(1.5f);
    ExpectLabelsInTheirBoxes("packages");
    ExpectHangulDrawn("packages");
    BackKey();
    Run(0.5f);
    ExpectLabelsInTheirBoxes("quit question", &Obj(kPopup));
    ExpectHangulDrawn("quit question");
    Tap(Obj(kPopup + "/Panel/CancelBtn"));
    Run(0.5f);
    Tap(Obj("Canvas/MainLobby/PackageSelect/PackageScroll/ScrollContent/Package_fennik"));
    Run(2.5f);
    ExpectLabelsInTheirBoxes("game selection");
    ExpectHangulDrawn("game selection");
    Tap(Obj("Canvas/MainLobby/GameSelect/GameBtn0"));
    Run(1.5f);
    ExpectLabelsInTheirBoxes("shape game");
    ExpectHangulDrawn("shape game");
}

INSTANTIATE_TEST_SUITE_P(Languages, LabelFitTest, ::testing::Values("en", "ko"),
                         [](const auto& info) { return std::string(info.param); });
}  // namespace
