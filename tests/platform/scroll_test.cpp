#include "platform/input/scroll_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/button.h"
#include "platform/input/input.h"
#include "platform/input/ui_hit.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/graphics/image.h"
#include "support/pointer_fixture.h"

namespace {
// A list 1000 x 300 canvas units at the canvas centre with 3000 units of content: the content
// can move 2000 units. One pixel of drag is one unit of scroll. Item 0 sits at content x -300;
// item 1 at x 900, outside the window at first.
class ScrollTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        counter = &MakeCounter();
        GameObject& l = MakeCanvas(scene).CreateChild("List");
        l.rect = UIRect{{1000, 300}, {0.5f, 0.5f}};
        l.AddComponent<Image>();
        content = &l.CreateChild("Content");
        list = &l.AddComponent<ScrollList>();
        list->content = content;
        list->contentLength = 3000;
        Item(0, -300);
        Item(1, 900);
        Frame();  // Start
    }

    void Item(int n, float x) {
        GameObject& o = content->CreateChild("Item" + std::to_string(n));
        o.SetLocalPosition({x, 0, 0});
        o.rect = UIRect{{200, 200}, {0.5f, 0.5f}};
        o.AddComponent<Image>();
        o.AddComponent<Button>().onClick = Binding{&counter->gameObject(), "HitCounter.Hit", BindArg{n}};
    }
    // The pointer along the list's middle line.
    void Hold(float x) { PointerTest::Hold({x, 0}); }
    void Release(float x) { PointerTest::Release({x, 0}); }
    float X() const { return content->LocalPosition().x; }
    // A quick swipe to the left, released while moving.
    void Flick() {
        for (const float x : {400.0f, 380.0f, 300.0f, 200.0f, 100.0f}) Hold(x);
        Release(100);
    }

    HitCounter* counter = nullptr;
    GameObject* content = nullptr;
    ScrollList* list = nullptr;
};

TEST_F(ScrollTest, DraggingFollowsThePointerWithinBounds) {
    const struct {
        float pointer;
        float contentX;
    } steps[] = {
        {200, 0},      // press on the list's own background
        {190, 0},      // within the threshold: 2 % of the 1080 pixels, 21.6
        {179, 0},      // 21 pixels: still a tap
        {178, 0},      // beyond it: the drag begins here, without a jump
        {100, -78},    {-300, -478},
        {-3000, -2000},  // the far end meets the window's edge
        {-2900, -2000},  // still past the end
        {2000, 0},     // and never before the start
        {1500, 0},
    };
    for (const auto& s : steps) {
        Hold(s.pointer);
        EXPECT_FLOAT_EQ(X(), s.contentX) << "pointer at " << s.pointer;
    }
    EXPECT_TRUE(list->Dragging());
    Release(1500);
    EXPECT_FALSE(list->Dragging());
    EXPECT_TRUE(counter->hits.empty());
}

TEST_F(ScrollTest, DraggingAButtonScrollsAndCancelsItsClick) {
    // Below the threshold the press stays a tap.
    Hold(-300);
    Hold(-310);
    Release(-310);
    EXPECT_EQ(counter->hits, std::vector<int>{0});
    EXPECT_FLOAT_EQ(X(), 0);

    // A drag begun on the button moves the list; releasing over the button again does not click.
    counter->hits.clear();
    Hold(-300);
    Hold(-330);
    Hold(-450);
    EXPECT_FLOAT_EQ(X(), -120);
    Hold(-300);
    Release(-300);
    EXPECT_TRUE(counter->hits.empty());

    // With scrolling off the list stays, and the button clicks.
    list->SetNormalizedPosition(0);
    list->SetScrollEnabled(false);
    Hold(-300);
    Hold(-380);
    Release(-380);
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(counter->hits, std::vector<int>{0});
}

// A finger that wobbles less than 2 % of the screen's height taps, on every screen; on a tiny
// screen the touch slop of 8 pixels still holds.
TEST_F(ScrollTest, TheTapOrDragThresholdIsAShareOfTheScreenHeight) {
    const struct {
        int width, height;
        float tap, drag;  // a wobble that stays a tap, and one that scrolls, in pixels
    } screens[] = {
        {1920, 1080, 21, 23},
        {2400, 1080, 21, 23},
        {1280, 720, 14, 15},
        {800, 600, 11.5f, 12.5f},
        {320, 240, 7.5f, 8.5f},
    };
    for (const auto& sc : screens) {
        SCOPED_TRACE(std::to_string(sc.width) + "x" + std::to_string(sc.height));
        Camera::Main().SetScreenSize(sc.width, sc.height);
        const Vec2 item = Camera::Main().WorldToScreen(RectWorldCentre(*content->Children()[0]));
        for (const bool scrolls : {false, true}) {
            list->SetNormalizedPosition(0);
            counter->hits.clear();
            const float by = scrolls ? sc.drag : sc.tap;
            Input::FeedPointer(item, true);
            Frame();
            Input::FeedPointer(item + Vec2{by, 0}, true);
            Frame();
            Input::FeedPointer(item + Vec2{by, 0}, false);
            Frame();
            EXPECT_EQ(counter->hits.empty(), scrolls) << "a wobble of " << by << " pixels";
        }
    }
    Camera::Main().SetScreenSize(1920, 1080);
}

// The wheel over the list moves it a step a notch, within its ends; over other things, or
// while the list is held or switched off, it does nothing.
TEST_F(ScrollTest, TheMouseWheelScrollsTheListUnderThePointer) {
    const auto wheelAt = [&](Vec2 canvasAt, float notches) {
        Input::FeedPointer(Screen(canvasAt), false);
        Input::FeedWheel(notches);
        Frame();
    };
    wheelAt({0, 0}, 2);
    EXPECT_FLOAT_EQ(X(), -300);
    wheelAt({0, 0}, -1);
    EXPECT_FLOAT_EQ(X(), -150);
    wheelAt({0, 0}, -5);
    EXPECT_FLOAT_EQ(X(), 0) << "not before the start";
    wheelAt({0, 0}, 40);
    EXPECT_FLOAT_EQ(X(), -2000) << "not past the end";
    list->SetNormalizedPosition(0);
    wheelAt({0, 400}, 2);
    EXPECT_FLOAT_EQ(X(), 0) << "the pointer is above the list";
    Hold(0);
    Input::FeedWheel(2);
    Frame();
    Release(0);
    EXPECT_FLOAT_EQ(X(), 0) << "held";
    list->SetScrollEnabled(false);
    wheelAt({0, 0}, 2);
    EXPECT_FLOAT_EQ(X(), 0) << "switched off";
}

TEST_F(ScrollTest, ContentOutsideTheWindowCannotBePressed) {
    const struct {
        float normalized;
        float tapAt;
        std::vector<int> clicks;
    } cases[] = {
        {0, 900, {}},      // item 1 lies beyond the window's right edge
        {0.25f, 400, {1}},  // scrolled 500 units: now inside
        {0.25f, -300, {}},  // item 0 scrolled out to the left, at -800
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tapAt);
        counter->hits.clear();
        list->SetNormalizedPosition(c.normalized);
        Hold(c.tapAt);
        Release(c.tapAt);
        EXPECT_EQ(counter->hits, c.clicks);
    }
}

TEST_F(ScrollTest, NormalizedPositionMeasuresFromTheStartPosition) {
    const struct {
        bool horizontal;
        float length;
        float set;
        Vec3 local;
        float read;
    } cases[] = {
        {true, 3000, 0.25f, {-700, 50, 0}, 0.25f},   // content starts at (-200, 50)
        {true, 3000, 1, {-2200, 50, 0}, 1},
        {true, 3000, 2, {-2200, 50, 0}, 1},
        {true, 3000, -1, {-200, 50, 0}, 0},
        {false, 3000, 0.5f, {-200, 1400, 0}, 0.5f},  // vertical: 2700 units, content moves up
        {true, 800, 0.7f, {-200, 50, 0}, 0},         // shorter than the window: nowhere to go
    };
    Scene fresh;
    GameObject& canvas = fresh.CreateRoot("Canvas");
    canvas.SetLocalScale({0.01f, 0.01f, 1});
    for (const auto& c : cases) {
        GameObject& l = canvas.CreateChild("List");
        l.rect = UIRect{{1000, 300}, {0.5f, 0.5f}};
        GameObject& inner = l.CreateChild("Content");
        inner.SetLocalPosition({-200, 50, 0});
        auto& s = l.AddComponent<ScrollList>();
        s.content = &inner;
        s.horizontal = c.horizontal;
        s.contentLength = c.length;
        fresh.Step(kDt);  // Start takes the start position
        s.SetNormalizedPosition(c.set);
        EXPECT_FLOAT_EQ(inner.LocalPosition().x, c.local.x) << c.set;
        EXPECT_FLOAT_EQ(inner.LocalPosition().y, c.local.y) << c.set;
        EXPECT_FLOAT_EQ(s.NormalizedPosition(), c.read) << c.set;
    }
}

TEST_F(ScrollTest, AFlickGlidesTheSameWayEveryTimeAndStopsWhenTouched) {
    Flick();
    const float released = X();
    scene.StepSeconds(6);
    const float rest = X();
    EXPECT_LT(rest, released - 100);  // glided on to the left
    EXPECT_GT(rest, -2000);
    scene.Step(kDt);
    EXPECT_EQ(X(), rest);  // and came to rest

    // The same flick from the start ends at the same place.
    list->SetNormalizedPosition(0);
    Flick();
    scene.StepSeconds(6);
    EXPECT_EQ(X(), rest);

    // Put back to the start while gliding (as a screen does when it reopens): it stays there.
    list->SetNormalizedPosition(0);
    Flick();
    scene.Step(kDt);
    content->SetLocalPosition({0, 0, 0});
    scene.StepSeconds(1);
    EXPECT_EQ(X(), 0);

    // A press catches a gliding list.
    list->SetNormalizedPosition(0);
    Flick();
    Hold(100);
    const float caught = X();
    Hold(100);
    Hold(100);
    EXPECT_EQ(X(), caught);
    Release(100);
}
}  // namespace
