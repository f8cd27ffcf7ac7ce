/*
 * Checks how pointer and back key input reaches objects, and the rectangle geometry behind the hit
 * tests. Probes on images and colliders write what they receive to one journal, while the tests
 * feed pointer positions frame by frame and compare the journal as a whole. A press picks its
 * receiver, images before the colliders below them, and later drags and the release stay with that
 * receiver wherever the pointer goes. The last tests check rectangles and world corners directly,
 * without events.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/box_collider.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/graphics/image.h"
#include "platform/input/ui_hit.h"
#include "support/pointer_fixture.h"

namespace {
// Records every pointer event it gets as "Object:event".
class Probe : public Component {
public:
    // Not owned, and it must be set before the first event arrives; Watch does so.
    std::vector<std::string>* journal = nullptr;
    bool wants = false;
    bool refuse = false;  // turns the press away: stops wanting the pointer, switches its collider off
    bool WantsPointer() const override { return wants; }
    void OnPointerDown(const PointerEvent& e) override {
        Note("down", e.screenPosition);
        // The press is noted before the refusal, so the journal shows the down and then must stay
        // silent.
        if (refuse) wants = false;
    }
    void OnDrag(const PointerEvent& e) override { Note("drag", e.screenPosition); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e.screenPosition); }
    void OnMouseDown() override {
        Note("mdown");
        // Switching off the collider is how an object without WantsPointer refuses: its mouse
        // hooks depend on the collider.
        if (BoxCollider2D* box = gameObject().GetComponent<BoxCollider2D>(); box && refuse) box->enabled = false;
    }
    void OnMouseDrag() override { Note("mdrag"); }
    void OnMouseUp() override { Note("mup"); }

private:
    void Note(const char* what) { journal->push_back(gameObject().Name() + ":" + what); }
    void Note(const char* what, Vec2 at) {
        Note(what);
        // Positions are cut to whole pixels, which keeps the expected lines short and free of
        // rounding digits.
        journal->back() += "@" + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
    }
};

// Reads BackPressed() in every Update.
class BackWatcher : public Component {
public:
    // One entry for each frame, so the index tells in which frame the key was seen.
    std::vector<bool> seen;
    void Update() override { seen.push_back(Input::BackPressed()); }
};

// Screen pixels equal canvas units + (960, 540) here.
class InputTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        world = &scene.CreateRoot("World");
        // The overlay is created first on purpose: it is above the canvas whatever the root order.
        overlay = &MakeCanvas(scene, "OverlayCanvas");
        canvas = &MakeCanvas(scene);
    }

    // The position is relative to the parent, and the pivot is centred, so a size of 200 reaches
    // 100 to each side. Without an image the object has a rectangle but nothing a press can hit.
    GameObject& Ui(GameObject& parent, const char* name, Vec2 at, Vec2 size, bool image = true) {
        GameObject& o = parent.CreateChild(name);
        o.SetLocalPosition({at.x, at.y, 0});
        o.rect = UIRect{size, {0.5f, 0.5f}};
        if (image) o.AddComponent<Image>();
        return o;
    }
    // With wants false the probe takes no UI events, but it still records the mouse hooks of a
    // collider on the same object.
    Probe& Watch(GameObject& o, bool wants) {
        Probe& p = o.AddComponent<Probe>();
        p.journal = &journal;
        p.wants = wants;
        return p;
    }
    // World units here are 100 canvas units, so a box at (6, -3) with size 2 lies under the canvas
    // square of 200 at (600, -300).
    GameObject& Box(const char* name, Vec2 worldAt) {
        GameObject& o = world->CreateChild(name);
        o.SetLocalPosition({worldAt.x, worldAt.y, 0});
        o.AddComponent<BoxCollider2D>().size = {2, 2};
        Watch(o, false);
        return o;
    }

    GameObject* world = nullptr;
    GameObject* overlay = nullptr;
    GameObject* canvas = nullptr;
    std::vector<std::string> journal;
};

using Lines = std::vector<std::string>;

// One layout holds all the stacking rules, each in its own area of the screen, and every case
// presses one point and expects at most one receiver.
TEST_F(InputTest, APressReachesTheTopmostTargetOrTheColliderBelow) {
    // Overlay above canvas.
    Watch(Ui(*canvas, "Under", {-600, 300}, {200, 200}), true);
    Watch(Ui(*overlay, "Over", {-600, 300}, {200, 200}), true);
    // Later children lie above earlier ones, children above their parent.
    GameObject& panel = Ui(*canvas, "Panel", {0, 300}, {400, 200});
    // Around the centre, Panel spans x -200 to 200, Left -150 to 50 and Right -50 to 150. So 0
    // hits both children and goes to Right as the later one, -120 goes to Left, and 180 is left
    // for Panel itself.
    Watch(panel, true);
    Watch(Ui(panel, "Left", {-50, 0}, {200, 200}), true);
    Watch(Ui(panel, "Right", {50, 0}, {200, 200}), true);
    // The nearest ancestor that wants the pointer gets the events of its image.
    GameObject& card = Ui(*canvas, "Card", {600, 300}, {200, 200}, false);
    Watch(card, true);
    Watch(Ui(card, "Face", {0, 0}, {200, 200}), false);
    // An image without a target swallows the press: the collider below gets nothing.
    Watch(Ui(*canvas, "Blocker", {-600, -300}, {200, 200}), false);
    Box("Covered", {-6, -3});
    // Plain colliders, and colliders under images that do not take the pointer.
    Box("Open", {0, -3});
    Watch(Ui(*canvas, "Hidden", {600, -300}, {200, 200}), true).gameObject().SetActive(false);
    Box("UnderHidden", {6, -3});
    GameObject& glass = Ui(*canvas, "Glass", {300, -300}, {200, 200});
    // The probe wants the pointer, but its image no longer takes part in hit testing, so the press
    // passes to the collider.
    glass.GetComponent<Image>()->raycastTarget = false;
    Watch(glass, true);
    Box("UnderGlass", {3, -3});
    // A collider drawn by its own image (and the image's overlay child) still gets its press.
    GameObject& piece = Ui(*canvas, "Piece", {-300, -300}, {200, 200});
    // The size is in the object's own units, here canvas units, so the collider matches the image.
    // The point (-300, -300) lies on the small overlay child too, (-380, -380) only on the piece.
    piece.AddComponent<BoxCollider2D>().size = {200, 200};
    Watch(piece, false);
    Ui(piece, "Overlay", {0, 0}, {100, 100});

    // The expected positions are in screen pixels: canvas (-600, 300) plus (960, 540) gives
    // 360,840.
    const struct {
        Vec2 at;
        Lines expected;
    } cases[] = {
        {{-600, 300}, {"Over:down@360,840"}},
        {{0, 300}, {"Right:down@960,840"}},
        {{-120, 300}, {"Left:down@840,840"}},
        {{180, 300}, {"Panel:down@1140,840"}},
        {{600, 300}, {"Card:down@1560,840"}},
        {{-600, -300}, {}},
        {{0, -300}, {"Open:mdown"}},
        {{600, -300}, {"UnderHidden:mdown"}},
        {{300, -300}, {"UnderGlass:mdown"}},
        {{-300, -300}, {"Piece:mdown"}},
        {{-380, -380}, {"Piece:mdown"}},
        {{900, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        journal.clear();
        Hold(c.at);
        // Compared before the release, so only the press is checked; the release lets the next
        // case start with no pointer held.
        EXPECT_EQ(journal, c.expected);
        Release(c.at);
    }
}

// Colliders get a drag in each held frame after the press, moved or not: four holds make one mdown
// and three mdrags. The other collider gets nothing, although the pointer ends on it.
TEST_F(InputTest, AColliderPressDragsEveryHeldFrameAndReleasesWhereverItEnds) {
    Box("Box", {0, 0});
    Box("Other", {5, 0});
    Hold({0, 0});
    Hold({0, 0});  // not moved: still a drag frame
    Hold({250, 0});
    Hold({500, 0});  // over the other collider now
    Release({500, 0});
    EXPECT_EQ(journal, (Lines{"Box:mdown", "Box:mdrag", "Box:mdrag", "Box:mdrag", "Box:mup"}));
    journal.clear();
    Frame();
    Frame();
    EXPECT_TRUE(journal.empty());
}

// Unlike a collider, a UI target hears of a drag only on movement. Of the three holds after the
// press one moves, and the release at a new place yields a drag there first and then the up.
TEST_F(InputTest, AUiTargetDragsOnlyWhenThePointerMoves) {
    Watch(Ui(*canvas, "Pad", {0, 0}, {400, 400}), true);
    Box("Behind", {0, 0});
    Hold({0, 0});
    Hold({0, 0});
    Hold({100, 0});
    Hold({100, 0});
    Release({700, 300});  // off the pad: the release still belongs to it
    EXPECT_EQ(journal, (Lines{"Pad:down@960,540", "Pad:drag@1060,540", "Pad:drag@1660,840", "Pad:up@1660,840"}));
}

// Fed changes are queued and handled in order within one frame. Keeping just the latest state
// would lose both clicks, since the pointer ends up released.
TEST_F(InputTest, APressAndReleaseBetweenTwoFramesAreBothDelivered) {
    Watch(Ui(*canvas, "Pad", {0, 0}, {400, 400}), true);
    Box("Box", {6, 0});
    Input::FeedPointer(Screen({0, 0}), true);
    Input::FeedPointer(Screen({0, 0}), false);
    Input::FeedPointer(Screen({600, 0}), true);
    Input::FeedPointer(Screen({600, 0}), false);
    Frame();
    EXPECT_EQ(journal, (Lines{"Pad:down@960,540", "Pad:up@960,540", "Box:mdown", "Box:mup"}));
    EXPECT_FALSE(Input::PointerHeld());
}

// Hiding cuts off events at once. Destroying takes effect at the end of the frame, so the box
// still gets one drag before it goes quiet.
TEST_F(InputTest, ObjectsHiddenOrDestroyedWhileHeldGetNoMoreEvents) {
    GameObject& pad = Ui(*canvas, "Pad", {0, 0}, {400, 400});
    Watch(pad, true);
    GameObject& box = Box("Box", {6, 0});

    Hold({0, 0});
    pad.SetActive(false);
    Hold({50, 0});
    Release({50, 0});
    EXPECT_EQ(journal, (Lines{"Pad:down@960,540"}));

    journal.clear();
    Hold({600, 0});
    scene.Destroy(box);
    Frame();  // still there for this frame's drag, gone at its end
    Hold({650, 0});
    Release({650, 0});
    EXPECT_EQ(journal, (Lines{"Box:mdown", "Box:mdrag"}));
}

// A UI target refuses by no longer wanting the pointer, a collider by being switched off. The
// pointer moves 50 units between holds, so the pad's silence is not merely due to a still pointer.
TEST_F(InputTest, APressItsTargetRefusedGetsNoDragsAndNoRelease) {
    Watch(Ui(*canvas, "Pad", {0, 0}, {400, 400}), true).refuse = true;
    Box("Box", {6, 0}).GetComponent<Probe>()->refuse = true;
    for (const float x : {0.0f, 600.0f}) {
        Hold({x, 0});
        Hold({x + 50, 0});
        Hold({x + 100, 0});
        Release({x + 100, 0});
    }
    EXPECT_EQ(journal, (Lines{"Pad:down@960,540", "Box:mdown"}));
}

// A fed press shows in the next frame only. The five frames read false, true, false, true, false,
// the fourth covering two presses fed together.
TEST_F(InputTest, TheBackKeyLastsOneFrame) {
    auto& watcher = scene.CreateRoot("Watcher").AddComponent<BackWatcher>();
    Frame();
    Input::FeedBack();
    EXPECT_FALSE(Input::BackPressed());  // not before the frame reads it
    Frame();
    Frame();
    Input::FeedBack();
    Input::FeedBack();  // twice before one frame: still one press
    Frame();
    Frame();
    EXPECT_EQ(watcher.seen, (std::vector<bool>{false, true, false, true, false}));
}

// Rectangle geometry, through the camera at the reference size.
TEST_F(InputTest, RectanglesFollowPivotRotationAndScale) {
    // Each rectangle is 200 by 100 with its pivot at (100, 50). Centred it spans x 0 to 200 and y
    // 0 to 100; turned a quarter, x 50 to 150 and y -50 to 150; stretched, x -100 to 300 and y 25
    // to 75. Collapsed to zero width, it contains nothing, not even its own pivot.
    const struct {
        const char* name;
        Vec2 pivot;
        float rotation;
        Vec2 scale;
        std::vector<Vec2> inside, outside;  // canvas units
    } cases[] = {
        {"centred", {0.5f, 0.5f}, 0, {1, 1}, {{190, 95}, {10, 5}}, {{210, 50}, {100, -1}}},
        {"lower left pivot", {0, 0}, 0, {1, 1}, {{250, 140}, {101, 51}}, {{90, 60}, {310, 100}}},
        {"upper right pivot", {1, 1}, 0, {1, 1}, {{-90, -40}, {99, 49}}, {{110, 40}, {0, 60}}},
        {"turned a quarter", {0.5f, 0.5f}, 90, {1, 1}, {{145, 145}, {55, -45}}, {{195, 50}, {5, 50}}},
        {"turned about its corner", {0, 0}, 90, {1, 1}, {{50, 240}, {5, 55}}, {{150, 60}, {50, 40}}},
        {"stretched", {0.5f, 0.5f}, 0, {2, 0.5f}, {{290, 30}, {-90, 70}}, {{100, 80}, {310, 50}}},
        {"collapsed", {0.5f, 0.5f}, 0, {0, 1}, {}, {{100, 50}, {-100, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The objects pile up on the canvas from case to case, which does no harm because only the
        // one given is tested, whatever lies above it.
        GameObject& o = Ui(*canvas, c.name, {100, 50}, {200, 100});
        o.rect->pivot = c.pivot;
        o.SetLocalEuler({0, 0, c.rotation});
        o.SetLocalScale({c.scale.x, c.scale.y, 1});
        for (const Vec2 p : c.inside) EXPECT_TRUE(ScreenPointInRect(o, Screen(p))) << p.x << "," << p.y;
        for (const Vec2 p : c.outside) EXPECT_FALSE(ScreenPointInRect(o, Screen(p))) << p.x << "," << p.y;
    }
}

// The parent sits at world (1, 0) and is turned a quarter, so the child's 200 by 100 becomes 1
// wide and 2 high in the world.
TEST_F(InputTest, WorldCornersOfATurnedRectangle) {
    GameObject& parent = Ui(*canvas, "Parent", {100, 0}, {10, 10}, false);
    parent.SetLocalEuler({0, 0, 90});
    GameObject& o = Ui(parent, "Child", {0, 0}, {200, 100});
    o.rect->pivot = {0, 0};
    // Local x runs up the world, local y runs left.
    const auto corners = WorldCorners(o);
    const Vec3 expected[] = {{1, 0, 0}, {0, 0, 0}, {0, 2, 0}, {1, 2, 0}};
    // The corners go around from the child's own lower left to upper left, upper right and lower
    // right; code that indexes them relies on that order.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 1e-5f) << i;
    }
    // The centre is the middle of the corners, (0.5, 1), not the object's position, which with
    // this pivot is the corner (1, 0).
    const Vec3 centre = RectWorldCentre(o);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 1.0f, 1e-5f);
    // An object without a rectangle contains no point.
    GameObject& bare = canvas->CreateChild("Bare");
    EXPECT_FALSE(ScreenPointInRect(bare, Screen({0, 0})));
}
}  // namespace
