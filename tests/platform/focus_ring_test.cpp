// The focus ring as the screen shows it: thick yellow between black, just outside the target's
// drawn bounds on all four sides, above everything, at 4:3, 16:9 and 20:9.
#include "platform/window/focus_ring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/input/button.h"
#include "platform/input/focus.h"
#include "support/pointer_fixture.h"
#include "support/render_fixture.h"

namespace {
using render_fixture::Near;

constexpr Color kMagenta{1, 0, 1, 1};
constexpr Color kGrey{0.3f, 0.3f, 0.3f, 1};
constexpr Color kYellow{1, 0.85f, 0, 1};

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

// The pixels of one colour on the screen.
Box Find(const Texture2D& screen, Color c) {
    Box b;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (Near(screen.GetPixel(x, y), c, 0.05f)) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// From the middle of one side of the box outwards: the first yellow pixel's distance and how many
// yellow pixels follow it; distance 0 when there is none within `reach`.
struct Band {
    int at = 0, width = 0;
};
Band Outwards(const Texture2D& s, int x, int y, int dx, int dy, int reach) {
    Band band;
    for (int d = 1; d <= reach; ++d) {
        const int px = x + dx * d, py = y + dy * d;
        if (px < 0 || py < 0 || px >= s.Width() || py >= s.Height()) break;
        const bool yellow = Near(s.GetPixel(px, py), kYellow, 0.05f);
        if (yellow && band.at == 0) band.at = d;
        if (yellow) ++band.width;
        else if (band.at != 0) break;
    }
    return band;
}

class FocusRingTest : public PointerTest {
protected:
    void TearDown() override {
        Focus::Reset();
        PointerTest::TearDown();
    }
};

TEST_F(FocusRingTest, RingsTheTargetOnEverySideAtEveryAspect) {
    const struct {
        int w, h;
    } screens[] = {{1024, 768}, {1920, 1080}, {2400, 1080}};
    const struct {
        const char* name;
        Vec3 at;
        Vec2 size;
    } targets[] = {{"small", {-500, 200, 0}, {60, 60}}, {"large", {0, -50, 0}, {1400, 800}}};
    const char* keep = std::getenv("WOBBLEBUS_KEEP_SHOTS");  // to look at them
    for (const auto& sz : screens)
        for (const auto& t : targets) {
            SCOPED_TRACE(std::to_string(sz.w) + "x" + std::to_string(sz.h) + " " + t.name);
            Focus::Reset();
            Input::Reset();
            Scene local;
            local.MakeActive();
            Camera::Main().SetScreenSize(sz.w, sz.h);
            GameObject& canvas = MakeCanvas(local);
            render_fixture::MakeBox(canvas, "Back", {0, 0, 0}, {1920, 1080}, kGrey).GetComponent<Image>()->raycastTarget = false;
            GameObject& target = render_fixture::MakeBox(canvas, "Target", t.at, t.size, kMagenta);
            target.AddComponent<Button>();
            // Something drawn later, off the target: the ring still lies above it all.
            render_fixture::MakeBox(canvas, "Later", {t.at.x, t.at.y + t.size.y * 0.5f + 8, 0}, {40, 16}, kGrey)
                .GetComponent<Image>()->raycastTarget = false;
            Renderer r(render_fixture::Headless(sz.w, sz.h));
            ASSERT_TRUE(r.Ok());
            r.SetTopLayer([&r] { FocusRing::DrawCurrent(r); });

            InputFrame(local, kDt);
            r.Draw(local);
            const Box drawn = Find(*r.ReadScreen(), kMagenta);
            ASSERT_GE(drawn.x1, drawn.x0) << "the target is drawn";
            EXPECT_EQ(Find(*r.ReadScreen(), kYellow).x1, -1) << "no ring before a key";

            Focus::FeedKey(Focus::Key::Next, true);
            InputFrame(local, kDt);
            r.Draw(local);
            const auto shot = r.ReadScreen();
            if (keep) r.SaveScreenshot(std::string(keep) + "/ring_" + std::to_string(sz.w) + "x" + std::to_string(sz.h) + "_" + t.name + ".png");
            const int midX = (drawn.x0 + drawn.x1) / 2, midY = (drawn.y0 + drawn.y1) / 2;
            const Band sides[] = {Outwards(*shot, drawn.x0, midY, -1, 0, 60), Outwards(*shot, drawn.x1, midY, 1, 0, 60),
                                  Outwards(*shot, midX, drawn.y0, 0, -1, 60), Outwards(*shot, midX, drawn.y1, 0, 1, 60)};
            const int thick = sz.h / 180;  // at least half a percent of the screen's height
            for (const Band& b : sides) {
                EXPECT_GT(b.at, 0) << "yellow just outside the drawn bounds";
                EXPECT_LE(b.at, 30);
                EXPECT_GE(b.width, std::max(6, thick)) << "thick";
                EXPECT_LE(b.width, 40);
            }
            // Black between the target and the yellow, so the ring shows on any colour.
            EXPECT_TRUE(Near(shot->GetPixel(drawn.x1 + sides[1].at - 1, midY), Color{0, 0, 0, 1}, 0.05f));
            EXPECT_TRUE(Near(shot->GetPixel(midX, midY), kMagenta, 0.05f)) << "the target itself stays in view";
        }
}

TEST_F(FocusRingTest, ATargetAsLargeAsTheScreenIsRingedInsideIt) {
    Focus::Reset();
    Scene local;
    local.MakeActive();
    Camera::Main().SetScreenSize(1920, 1080);
    GameObject& canvas = MakeCanvas(local);
    render_fixture::MakeBox(canvas, "Target", {0, 0, 0}, {1920, 1080}, kMagenta).AddComponent<Button>();
    Renderer r(render_fixture::Headless(1920, 1080));
    r.SetTopLayer([&r] { FocusRing::DrawCurrent(r); });
    Focus::SetMode(Focus::Mode::Keys);
    InputFrame(local, kDt);
    r.Draw(local);
    const Box ring = Find(*r.ReadScreen(), kYellow);
    EXPECT_LE(ring.x0, 20);
    EXPECT_LE(ring.y0, 20);
    EXPECT_GE(ring.x1, 1900);
    EXPECT_GE(ring.y1, 1060);
}
}  // namespace
