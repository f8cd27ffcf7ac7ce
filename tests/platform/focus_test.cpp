/*
 * Feeds keys straight to Focus, without SDL events, runs scene frames and checks where the ring
 * lands and what the focused object receives. A press reaches its object as pointer input, so
 * buttons record hits and PointerLog records down, move and up, just as under a finger. The tests
 * go from plain moves and taps through scanning with one or two switches to carrying a piece and
 * painting with a cursor. Focus and Input keep their state outside the scene, so each test has to
 * leave them reset for the next. The last test needs no scene and checks the geometry on bare
 * boxes.
 */
#include "platform/input/focus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/input/button.h"
#include "platform/input/focus_geometry.h"
#include "platform/input/input.h"
#include "support/pointer_fixture.h"

namespace {
// Records what the pointer did to it, in canvas units of the reference screen.
class PointerLog : public Component {
public:
    struct Event {
        char what;  // d(own), m(oved), u(p)
        Vec2 at;
    };
    std::vector<Event> events;
    bool WantsPointer() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override { events.push_back({'d', Canvas(e)}); }
    void OnDrag(const PointerEvent& e) override { events.push_back({'m', Canvas(e)}); }
    void OnPointerUp(const PointerEvent& e) override { events.push_back({'u', Canvas(e)}); }
    // Takes off half of 1920 by 1080, so screen (960, 390) becomes (0, -150). This holds on the
    // reference screen only, where the canvas is not scaled.
    static Vec2 Canvas(const PointerEvent& e) { return {e.screenPosition.x - 960, e.screenPosition.y - 540}; }
};

// A game's own targets: what it lists is what the test sets.
class Offers : public Component, public FocusSource {
public:
    std::vector<FocusTarget> targets;
    // Appends, so that targets already listed by others stay in the list.
    void AddFocusTargets(std::vector<FocusTarget>& out) const override { out.insert(out.end(), targets.begin(), targets.end()); }
};

// Buttons on the reference screen, where a screen pixel is a canvas unit + (960, 540):
//   A (-600, 300)   B (0, 300)   C (600, 300)
//   D (-600, -300)               E (600, -200)
class FocusTest : public PointerTest {
protected:
    // The counter and the canvas come first because AddButton uses both. The arguments run from 1
    // for A to 5 for E in layout order, which is not the reading order.
    void SetUp() override {
        PointerTest::SetUp();
        counter = &MakeCounter();
        canvas = &MakeCanvas(scene);
        const struct {
            const char* name;
            Vec2 at;
        } layout[] = {{"A", {-600, 300}}, {"B", {0, 300}}, {"C", {600, 300}}, {"D", {-600, -300}}, {"E", {600, -200}}};
        int n = 0;
        for (const auto& b : layout) buttons.push_back(&AddButton(b.name, b.at, ++n));
    }
    // The focus is reset before the base class tears down, so that no ring, mode or lock carries
    // over into the next test.
    void TearDown() override {
        Focus::Reset();
        PointerTest::TearDown();
    }

    GameObject& AddButton(const std::string& name, Vec2 at, int arg) {
        // The pivot of one half centres the box on the given point: A covers x -700 to -500 and y
        // 250 to 350.
        GameObject& b = canvas->CreateChild(name);
        b.SetLocalPosition({at.x, at.y, 0});
        b.rect = UIRect{{200, 100}, {0.5f, 0.5f}};
        b.AddComponent<Image>();
        b.AddComponent<Button>().onClick = Binding{&counter->gameObject(), "HitCounter.Hit", BindArg{arg}};
        return b;
    }

    // One call runs two frames, one with the key down and one with it up, which counts wherever a
    // test measures time.
    void Key(Focus::Key k) {
        Focus::FeedKey(k, true);
        Frame();
        Focus::FeedKey(k, false);
        Frame();
    }
    std::string FocusedName() const { return Focus::Focused() ? Focus::Focused()->Name() : std::string("-"); }
    // Asks for the targets afresh, so a change to the scene shows here without a frame in between.
    std::string TargetNames() {
        std::string names;
        for (const FocusTarget& t : Focus::Targets(scene)) names += t.object->Name();
        return names;
    }

    HitCounter* counter = nullptr;
    GameObject* canvas = nullptr;
    std::vector<GameObject*> buttons;
};

TEST_F(FocusTest, OnlyWhatAFingerCouldTapIsATarget) {
    // E comes before D because it lies higher, at y -200 against -300.
    EXPECT_EQ(TargetNames(), "ABCED") << "rows from the top, each left to right";
    buttons[1]->GetComponent<Button>()->interactable = false;
    buttons[3]->SetActive(false);
    EXPECT_EQ(TargetNames(), "ACE") << "not the switched-off nor the hidden";
    // A popup's blocker over the right of the screen takes C's and E's presses.
    GameObject& cover = canvas->CreateChild("Cover");
    // Covers x 350 to 850 over the full height, so the middles of C and E at x 600 lie under it.
    // It has no Button and so adds no target of its own.
    cover.SetLocalPosition({600, 0, 0});
    cover.rect = UIRect{{500, 1080}, {0.5f, 0.5f}};
    cover.AddComponent<Image>();
    EXPECT_EQ(TargetNames(), "A");
    cover.SetActive(false);
    Focus::SetLocked(true);
    EXPECT_EQ(TargetNames(), "") << "the input lock leaves nothing";
    Focus::SetLocked(false);
    EXPECT_EQ(TargetNames(), "ACE");
}

TEST_F(FocusTest, TheFirstKeyShowsTheRingAndTheNextOnesMoveAndTap) {
    Frame();
    EXPECT_FALSE(Focus::CurrentRing()) << "no ring before a key";
    Key(Focus::Key::Right);
    EXPECT_EQ(FocusedName(), "A") << "the first key only shows the ring";
    EXPECT_TRUE(counter->hits.empty());
    const struct {
        Focus::Key key;
        const char* lands;
    } moves[] = {
        {Focus::Key::Right, "B"}, {Focus::Key::Right, "C"},    {Focus::Key::Down, "E"},     {Focus::Key::Left, "D"},
        {Focus::Key::Up, "A"},    {Focus::Key::Left, "A"},     {Focus::Key::Previous, "D"}, {Focus::Key::Next, "A"},
        {Focus::Key::Next, "B"},
    };
    // Left at A stays at A, so the arrows do not wrap around. Previous and Next do: from A, the
    // first in reading order, Previous goes to D, the last, and Next comes back to A.
    for (const auto& m : moves) {
        Key(m.key);
        EXPECT_EQ(FocusedName(), m.lands);
    }
    Key(Focus::Key::Press);
    EXPECT_EQ(counter->hits, std::vector<int>{2}) << "B's own binding, as a finger's tap";
    const auto ring = Focus::CurrentRing();
    ASSERT_TRUE(ring);
    // B's middle (0, 300) is (960, 840) on the screen, so its box of 200 by 100 spans x 860 to
    // 1060 and y 790 to 890.
    EXPECT_NEAR(ring->x0, 960 - 100, 0.5f);
    EXPECT_NEAR(ring->x1, 960 + 100, 0.5f);
    EXPECT_NEAR(ring->y0, 840 - 50, 0.5f);
    EXPECT_NEAR(ring->y1, 840 + 50, 0.5f);
    // A finger on the screen takes the ring away until the next key.
    Focus::PointerUsed();
    EXPECT_FALSE(Focus::CurrentRing());
}

TEST_F(FocusTest, TheFocusFollowsTheScreen) {
    Focus::SetMode(Focus::Mode::Keys);
    Frame();
    EXPECT_EQ(FocusedName(), "A") << "with keys chosen, the ring is there from the start";
    Key(Focus::Key::Right);
    Key(Focus::Key::Right);
    ASSERT_EQ(FocusedName(), "C");
    // E is 500 units below C and B is 600 to its left, so E takes the focus.
    buttons[2]->SetActive(false);
    Frame();
    EXPECT_EQ(FocusedName(), "E") << "the nearest one left";
    Focus::SetLocked(true);
    Frame();
    EXPECT_EQ(FocusedName(), "-");
    EXPECT_FALSE(Focus::CurrentRing());
    Key(Focus::Key::Press);
    EXPECT_TRUE(counter->hits.empty()) << "nothing to tap while locked";
    // The focus comes back to E, where it was before the lock, and not to the first target.
    Focus::SetLocked(false);
    Frame();
    EXPECT_EQ(FocusedName(), "E");
}

TEST_F(FocusTest, EscapeIsTheBackKeyWithOrWithoutTheRing) {
    Focus::FeedKey(Focus::Key::Back, true);
    // The release is fed before the frame runs, and the press must still count.
    Focus::FeedKey(Focus::Key::Back, false);
    scene.BeginFrame(kDt, kDt);
    Input::Dispatch(scene);
    EXPECT_TRUE(Input::BackPressed());
    EXPECT_FALSE(Focus::CurrentRing()) << "the back key shows no ring";
    scene.EndFrame();
}

TEST_F(FocusTest, OneSwitchScanningStepsAtTheSetInterval) {
    Focus::SetMode(Focus::Mode::ScanOne);
    Focus::SetScanSeconds(0.5f);
    std::vector<std::pair<int, std::string>> changes;
    std::string last;
    for (int frame = 0; frame < 160; ++frame) {
        Frame();
        // Notes the frame number with each new name; the assignment inside the call also updates
        // the name to compare with.
        if (FocusedName() != last) changes.emplace_back(frame, last = FocusedName());
    }
    // A step every 30 frames puts the changes at about 0, 30, 60, 90, 120 and 150, so 160 frames
    // give at least five.
    ASSERT_GE(changes.size(), 5u);
    EXPECT_EQ(changes[0].second, "A");
    EXPECT_EQ(changes[1].second, "B");
    EXPECT_EQ(changes[4].second, "D") << "the reading order";
    for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_NEAR(changes[i].first - changes[i - 1].first, 30, 1) << i;
    // The switch taps what the ring is on.
    const std::string on = FocusedName();
    // The name was read before this call, whose two frames end well before the next step, due
    // around frame 180.
    Key(Focus::Key::Press);
    ASSERT_EQ(counter->hits.size(), 1u);
    // The arguments follow the layout, so the place in "ABCDE" plus one is the expected hit: 5 for
    // E, although the scan reaches it fourth.
    EXPECT_EQ(counter->hits[0], static_cast<int>(std::string("ABCDE").find(on)) + 1);
}

TEST_F(FocusTest, ACarriedTargetFollowsTheFocusOverTheDropsAndIsLetGoThere) {
    // With the buttons hidden, only what Offers lists can be a target.
    for (GameObject* b : buttons) b->SetActive(false);
    GameObject& piece = canvas->CreateChild("Piece");
    piece.SetLocalPosition({-500, 0, 0});
    piece.rect = UIRect{{100, 100}, {0.5f, 0.5f}};
    piece.AddComponent<Image>();
    PointerLog& log = piece.AddComponent<PointerLog>();
    GameObject& left = canvas->CreateChild("PoolLeft");
    left.SetLocalPosition({0, -200, 0});
    GameObject& right = canvas->CreateChild("PoolRight");
    right.SetLocalPosition({400, -200, 0});
    Offers& offers = scene.CreateRoot("Game").AddComponent<Offers>();
    const Vec3 hover{0, 0.5f, 0};  // half a world unit: 50 canvas units above
    offers.targets = {{&piece, FocusKind::Carry}, {&left, FocusKind::Drop, hover}, {&right, FocusKind::Drop, hover}};
    Focus::SetMode(Focus::Mode::Keys);
    Frame();
    EXPECT_EQ(TargetNames(), "Piece") << "drops only while carrying";
    // The press and release of the key leave a single 'd' in the log: letting the key go does not
    // let go of the piece.
    Key(Focus::Key::Press);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].what, 'd');
    EXPECT_TRUE(Focus::Carrying());
    EXPECT_EQ(TargetNames(), "PiecePoolLeftPoolRight") << "the drops, and the piece for going home";
    Key(Focus::Key::Right);
    EXPECT_EQ(FocusedName(), "PoolLeft") << "the nearest to the right of the piece at home";
    Key(Focus::Key::Right);
    EXPECT_EQ(FocusedName(), "PoolRight");
    Key(Focus::Key::Left);
    EXPECT_EQ(FocusedName(), "PoolLeft");
    EXPECT_TRUE(Input::PointerHeld());
    // The held pointer is at the drop's place plus its hover: -200 + 50 = -150.
    ExpectNear(Input::PointerPosition(), Screen({0, -150}), 0.01f);
    // A second press lets the piece go; the extra frame gives the pointer's release time to
    // arrive.
    Key(Focus::Key::Press);
    Frame();
    EXPECT_FALSE(Focus::Carrying());
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back().what, 'u');
    ExpectNear(log.events.back().at, {0, -150}, 0.01f);

    // Escape carries it home and lets go there, and is no back key.
    log.events.clear();
    // Without a carry the drops are no targets any more, so the focus is back on the piece, which
    // has not moved because PointerLog only records.
    Frame();
    ASSERT_EQ(FocusedName(), "Piece");
    Key(Focus::Key::Press);
    Key(Focus::Key::Right);
    // The frame is written out so that BackPressed can be asked inside it: during a carry this key
    // is used up by the way home.
    Focus::FeedKey(Focus::Key::Back, true);
    scene.BeginFrame(kDt, kDt);
    Input::Dispatch(scene);
    EXPECT_FALSE(Input::BackPressed());
    scene.RunUpdate();
    scene.EndFrame();
    Focus::FeedKey(Focus::Key::Back, false);
    Frame();
    Frame();
    EXPECT_FALSE(Focus::Carrying());
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back().what, 'u');
    ExpectNear(log.events.back().at, {-500, 0}, 0.01f);
}

TEST_F(FocusTest, TheBrushCursorPaintsThroughPressDragAndRelease) {
    GameObject& area = canvas->CreateChild("Area");
    area.SetLocalPosition({0, -100, 0});
    area.rect = UIRect{{400, 300}, {0.5f, 0.5f}};
    area.AddComponent<Image>();
    PointerLog& log = area.AddComponent<PointerLog>();
    area.AddComponent<Offers>().targets = {{&area, FocusKind::Brush}};
    Focus::SetMode(Focus::Mode::Keys);
    Frame();
    // The place of the area among the buttons is not assumed. The limit of ten steps makes a
    // missing area fail below instead of looping forever.
    for (int i = 0; i < 10 && FocusedName() != "Area"; ++i) Key(Focus::Key::Next);
    ASSERT_EQ(FocusedName(), "Area");
    ASSERT_TRUE(Focus::CurrentRing()->cursor);
    // The cursor starts in the middle of the area.
    ExpectNear(*Focus::CurrentRing()->cursor, Screen({0, -100}), 0.01f);
    // Space held, the right arrow held for a second: a stroke to the right, clamped at the edge.
    Focus::FeedKey(Focus::Key::Press, true);
    Frame();
    // The press is already held for a frame, so the stroke starts at the middle before the arrow
    // moves it.
    Focus::FeedKey(Focus::Key::Right, true);
    for (int i = 0; i < 60; ++i) Frame();
    Focus::FeedKey(Focus::Key::Right, false);
    Focus::FeedKey(Focus::Key::Press, false);
    Frame();
    ASSERT_GE(log.events.size(), 3u);
    EXPECT_EQ(log.events.front().what, 'd');
    ExpectNear(log.events.front().at, {0, -100}, 0.01f);
    EXPECT_EQ(log.events.back().what, 'u');
    ExpectNear(log.events.back().at, {200, -100}, 0.01f);  // the area's right edge
    // Faster while held: the second half second moves further than the first.
    const auto xAt = [&](std::size_t i) { return log.events[std::min(i, log.events.size() - 1)].at.x; };
    EXPECT_GT(xAt(31) - xAt(16), xAt(16) - xAt(1));
    EXPECT_TRUE(std::all_of(log.events.begin() + 1, log.events.end() - 1, [](const auto& e) { return e.what == 'm'; }));
    // From the edge the arrow leaves the area for the nearest target that way.
    Key(Focus::Key::Right);
    // The cursor stands at the right edge with no room left, so the same arrow now moves the
    // focus.
    EXPECT_EQ(FocusedName(), "E");
}

TEST_F(FocusTest, TwoSwitchesStepOnlyWhenAsked) {
    Focus::SetMode(Focus::Mode::ScanTwo);
    // 200 frames are more than three seconds, time for several steps if this mode took them by
    // itself.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(FocusedName(), "A") << "no step by itself";
    Key(Focus::Key::Next);
    EXPECT_EQ(FocusedName(), "B");
    Key(Focus::Key::Press);
    EXPECT_EQ(counter->hits, std::vector<int>{2});
}

TEST_F(FocusTest, ScanningOnAPaintingSweepsARowAColumnAndADirectionThenPaintsAStroke) {
    for (GameObject* b : buttons) b->SetActive(false);
    GameObject& area = canvas->CreateChild("Area");
    area.SetLocalPosition({0, -100, 0});
    area.rect = UIRect{{400, 300}, {0.5f, 0.5f}};  // x -200 to 200, y -250 to 50
    area.AddComponent<Image>();
    PointerLog& log = area.AddComponent<PointerLog>();
    area.AddComponent<Offers>().targets = {{&area, FocusKind::Brush}};
    Focus::SetMode(Focus::Mode::ScanTwo);
    Frame();
    ASSERT_EQ(FocusedName(), "Area");
    Key(Focus::Key::Press);  // the rows begin, from the top: eight of them
    ASSERT_TRUE(Focus::CurrentRing()->rowY);
    // Each row is 300 / 8 = 37.5 high and the line runs through its middle: 50 - 18.75 = 31.25 for
    // the first.
    EXPECT_NEAR(*Focus::CurrentRing()->rowY, Screen({0, 50 - 300.0f / 16}).y, 0.01f);
    Key(Focus::Key::Next);
    Key(Focus::Key::Next);
    Key(Focus::Key::Press);  // the third row; then the columns, from the left
    ASSERT_TRUE(Focus::CurrentRing()->columnX);
    // Three steps on from the first column make the fourth.
    for (int i = 0; i < 3; ++i) Key(Focus::Key::Next);
    Key(Focus::Key::Press);  // the fourth column; then the directions, the first to the right
    ASSERT_TRUE(Focus::CurrentRing()->direction);
    EXPECT_TRUE(log.events.empty()) << "nothing painted while choosing";
    Key(Focus::Key::Press);
    // Half a second for the stroke to run to its end and let go.
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_GE(log.events.size(), 3u);
    // The middle of the fourth column and third row: x = -200 + 175 = -25 and y = 50 - 93.75 =
    // -43.75. The stroke of 120 then ends at x 95, still inside the area.
    const Vec2 start{-200 + 400 * 3.5f / 8, 50 - 300 * 2.5f / 8};
    EXPECT_EQ(log.events.front().what, 'd');
    ExpectNear(log.events.front().at, start, 0.01f);
    EXPECT_EQ(log.events.back().what, 'u');
    ExpectNear(log.events.back().at, {start.x + 0.3f * 400, start.y}, 0.05f);  // a stroke of 0.3 of the longer side

    // One switch: the sweep's line moves by itself at the scanning pace.
    Focus::SetMode(Focus::Mode::ScanOne);
    Focus::SetScanSeconds(0.5f);
    Key(Focus::Key::Press);
    const float first = *Focus::CurrentRing()->rowY;
    // One frame more than the 30 of half a second, so the line has moved once, and far too few for
    // a second step.
    for (int i = 0; i < 31; ++i) Frame();
    ASSERT_TRUE(Focus::CurrentRing()->rowY);
    EXPECT_NEAR(first - *Focus::CurrentRing()->rowY, 300.0f / 8, 0.01f) << "one row down after half a second";
}

TEST(FocusGeometry, ReadingOrderAndDirections) {
    // Three in a slightly uneven row, one below.
    const std::vector<ScreenBox> boxes = {
        {500, 400, 600, 500}, {100, 410, 200, 510}, {300, 390, 400, 490}, {100, 100, 200, 200}};
    // The upper three have their middles at y 450, 460 and 440: within 30 they are one row sorted
    // by x, while within 5 each is a row of its own, the highest first.
    EXPECT_EQ(ReadingOrder(boxes, 30), (std::vector<std::size_t>{1, 2, 0, 3}));
    EXPECT_EQ(ReadingOrder(boxes, 5), (std::vector<std::size_t>{1, 0, 2, 3})) << "rows closer together split";
    // Box 0 finds box 3 below it although that lies far to the left, as nothing else is lower.
    // Where nothing lies that way, the answer is empty.
    const struct {
        std::size_t from;
        Vec2 dir;
        std::optional<std::size_t> to;
    } cases[] = {
        {1, {1, 0}, 2}, {2, {1, 0}, 0}, {0, {1, 0}, std::nullopt}, {1, {0, -1}, 3}, {0, {0, -1}, 3}, {3, {0, 1}, 1}, {3, {-1, 0}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NearestInDirection(boxes, c.from, c.dir), c.to) << c.from << " " << c.dir.x << "," << c.dir.y;
}
}  // namespace
