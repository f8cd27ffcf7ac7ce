// The painter's input router: which painter a press reaches, the drag that stays with it, the
// clear test at release, and the capture with its flash and screenshot.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "games/draw/draw_game_base.h"
#include "games/draw/sample_painter_manager.h"
#include "painter_fixture.h"
#include "platform/graphics/screen.h"
#include "platform/render/renderer.h"
#include "sound/sound_fixture.h"
#include "support/render_fixture.h"

namespace {
using namespace painter_fixture;

// Stands in for the drawing game's controller and records what the router asks of it.
class RecordingDrawGame : public DrawGameBase {
public:
    void Init() override {}
    void Close() override {}
    void OnClickBackBtn() override {}
    // The bare co_return makes this a coroutine that finishes at once, so a caller has no result
    // screen to wait for.
    Sequence Co_OpenResult() override { co_return; }
    void ActiveCameraBtn(bool active) override { cameraBtn.push_back(active); }
    // The frame number is stored with each call because the capture test compares it with the
    // frame in which the popup opened.
    void ActivePenUI(bool active) override { penUI.push_back({active, scene().Clock().frame}); }
    void OpenScreenShotPopup(std::shared_ptr<Texture2D> tex) override {
        popupFrame = scene().Clock().frame;
        ++popups;
        // A non-null shot also ends the waiting loops of the capture tests, which run frames until
        // it arrives.
        shot = std::move(tex);
    }
    struct PenCall {
        bool active;
        std::uint64_t frame;
    };
    std::vector<bool> cameraBtn;
    std::vector<PenCall> penUI;
    std::shared_ptr<Texture2D> shot;
    std::uint64_t popupFrame = 0;
    int popups = 0;
};

class RouterTest : public sound_fixture::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        using enum Share::AudioClipType;
        Share::SoundManager::Initialize({Catalogue("Catalogue", {Entry("Draw_Drawing", "Short", Effect, true),
                                                                 Entry("Draw_Camera", "Short", Effect)})});
        // The tests turn world points and canvas pixels into screen positions through this camera,
        // so its size is set before any pointer is fed.
        Camera::Main().SetScreenSize(1920, 1080);
        Input::Reset();
        GameObject& canvas = MakeCanvas(scene);
        GameObject& area = canvas.CreateChild("Drawing");
        area.rect = UIRect{{1920, 1080}, {0.5f, 0.5f}};
        area.AddComponent<Image>().color = {1, 1, 1, 0};
        router = &area.AddComponent<SamplePainterManager>();
        PainterSetup a;
        a.name = "A";
        // One world unit is 100 canvas units: this painter's centre is at world x = -3, and its 64
        // units of width run from -3.32 to -2.68.
        a.position = {-300, 0, 0};
        a.size = {64, 8};
        a.background = Opaque(64, 8);
        PainterSetup b = a;
        b.name = "B";
        b.position = {0, 0, 0};
        // Copying the setup shares the texture pointer, so B is given a picture area of its own.
        b.background = Opaque(64, 8);
        painterA = &MakePainter(area, a);
        painterB = &MakePainter(area, b);
        blink = &canvas.CreateChild("Blink");
        blink->rect = UIRect{{1920, 1080}, {0.5f, 0.5f}};
        // The overlay spans the whole canvas; as it is no raycast target, it does not take the
        // presses meant for the painters.
        blink->AddComponent<Image>().raycastTarget = false;
        blink->SetActive(false);
        game = &scene.CreateRoot("DrawManager").AddComponent<RecordingDrawGame>();
        router->_DrawManager = game;
        router->m_CameraCurrent = CameraRef(&Camera::Main());
        router->m_BrushColor = {1, 0, 0, 1};
        router->TestBlink = blink;
        // Neither element has a clear image, and both need half of their samples painted. The list
        // and the references above must be in place before the frame below, in which the router
        // starts.
        router->m_ArrPainter = {{painterA, nullptr, 0.5f}, {painterB, nullptr, 0.5f}};
        Frame();  // the router's start initialises the painters
    }
    void TearDown() override {
        Input::Reset();
        SoundTest::TearDown();
    }
    void Frame() { InputFrame(scene, kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Each call is one pointer state and one frame. Held after not held is a press, held again is
    // a drag, and not held is the release, so a stroke needs its calls in that order.
    void PointerAt(Vec2 screen, bool held) {
        Input::FeedPointer(screen, held);
        Frame();
    }
    // Counts over the whole sound log of the test, so a sound started a second time by a drag
    // would show as 2.
    int Plays(const std::string& id) const {
        int n = 0;
        for (const auto& s : sounds) n += s.op == "play" && s.value == id ? 1 : 0;
        return n;
    }
    // Any pixel that is not exactly white counts as painted. This relies on the painters' white
    // canvas colour and on a canvas that already exists; a stroke in white would count as nothing.
    static int PaintedPixels(const SampleCollisionPainter& p) {
        int n = 0;
        for (int y = 0; y < p.Canvas()->Height(); ++y)
            for (int x = 0; x < p.Canvas()->Width(); ++x) n += p.Canvas()->GetPixel(x, y) == Color::White() ? 0 : 1;
        return n;
    }

    static constexpr float kDt = 1.0f / 60.0f;
    SamplePainterManager* router = nullptr;
    SampleCollisionPainter* painterA = nullptr;
    SampleCollisionPainter* painterB = nullptr;
    GameObject* blink = nullptr;
    RecordingDrawGame* game = nullptr;
};

TEST_F(RouterTest, TheStartInitialisesEveryPainterAndHidesTheClearImages) {
    EXPECT_TRUE(painterA->Canvas());
    EXPECT_TRUE(painterB->Canvas());
    GameObject& clearImage = scene.CreateRoot("ClearImage");
    // The router's own elements carry no clear image, so an element is built by hand around
    // painter A to see its image being hidden.
    PainterElement element{painterA, &clearImage, 0.1f};
    element.InitPainter(&Camera::Main());
    EXPECT_FALSE(clearImage.ActiveSelf());
}

TEST_F(RouterTest, APressOnNothingNeitherPaintsNorSounds) {
    PointerAt(Camera::Main().WorldToScreen({5, 4, 0}), true);  // the drawing area, no painter
    // The painter is chosen at the press alone: this one hits the empty area, so the drag onto A
    // that follows has nothing to paint with.
    EXPECT_EQ(router->Selected(), nullptr);
    PointerAt(Camera::Main().WorldToScreen({-3, 0, 0}), true);  // dragged onto painter A
    PointerAt(Camera::Main().WorldToScreen({-3, 0, 0}), false);
    // Two more frames give points that were wrongly queued the chance to be drawn before the
    // pixels are counted.
    Frames(2);
    EXPECT_EQ(PaintedPixels(*painterA), 0);
    EXPECT_EQ(Plays("Draw_Drawing"), 0);
    EXPECT_TRUE(game->cameraBtn.empty());
}

// The game can close under a finger that is still painting (the celebration ends, the back
// key): the release then never reaches the router.
TEST_F(RouterTest, AStrokeCutShortByHidingTheRouterEndsWithItsSound) {
    PointerAt(ScreenAt(*painterA, {8.5f, 4.5f}), true);
    PointerAt(ScreenAt(*painterA, {20.5f, 4.5f}), true);
    const int painted = PaintedPixels(*painterA);
    // There must be paint before the router is hidden, or the equal count at the end would also
    // hold for a stroke that had not begun.
    ASSERT_GT(painted, 0);
    router->gameObject().SetActive(false);
    EXPECT_EQ(router->Selected(), nullptr);
    const auto drawing = Share::SoundManager::GetAudioElement("Draw_Drawing");
    ASSERT_TRUE(drawing && drawing->audioSource);
    EXPECT_FALSE(drawing->audioSource->IsPlaying()) << "the scribble sound loops on after the stroke";
    PointerAt(ScreenAt(*painterA, {20.5f, 4.5f}), false);

    // Shown again: a press beside the painters must not carry on the old stroke.
    router->gameObject().SetActive(true);
    // The press lands beside the painters and the drag then goes to column 60. A revived stroke
    // would paint up to column 63, while the first one reached only column 27 (20 + 7), so the
    // pixel count would grow.
    PointerAt(Camera::Main().WorldToScreen({5, 4, 0}), true);
    PointerAt(ScreenAt(*painterA, {60.5f, 4.5f}), true);
    PointerAt(ScreenAt(*painterA, {60.5f, 4.5f}), false);
    Frames(2);
    EXPECT_EQ(PaintedPixels(*painterA), painted);
    EXPECT_TRUE(game->cameraBtn.empty());
}

TEST_F(RouterTest, APressPaintsInTheRoutersColourAndTheDragStaysWithThatPainter) {
    PointerAt(ScreenAt(*painterA, {8.5f, 4.5f}), true);
    // The selection is the address of the element inside the router's list, not of a copy, so the
    // list must not be reallocated while a stroke is held.
    EXPECT_EQ(router->Selected(), &router->m_ArrPainter[0]);
    EXPECT_TRUE(Painted(*painterA->Canvas(), 8, 4, {1, 0, 0, 1}));  // the dot in the frame of the press
    EXPECT_EQ(Plays("Draw_Drawing"), 1);
    // Right across painter B and beyond.
    for (float x = -300; x <= 300; x += 25) PointerAt(Camera::Main().WorldToScreen({x / 100, 0.01f, 0}), true);
    PointerAt(Camera::Main().WorldToScreen({3, 0.01f, 0}), false);
    // Each 25-pixel move queues eight points (0, 4, ..., 24 and the end), about 200 for the whole
    // drag. The painter draws eight a frame, so 30 frames are enough to empty the queue before the
    // pixels are checked.
    Frames(30);
    EXPECT_EQ(PaintedPixels(*painterB), 0);
    // The stroke reaches A's last column although the pointer went far beyond it: the points
    // outside are clipped, not handed to B.
    EXPECT_TRUE(Painted(*painterA->Canvas(), 63, 4, {1, 0, 0, 1}));
    EXPECT_EQ(router->Selected(), nullptr);
    EXPECT_EQ(Plays("Draw_Drawing"), 1);
}

TEST_F(RouterTest, TheReleaseShowsTheCameraAtOrAboveTheClearPercentageOnly) {
    // One dot covers samples at columns 0 and 8 of every row: a painted share of exactly 0.25.
    struct Case {
        float clearPer;
        bool shows;
    };
    // 0.2500001 is still a different float from 0.25, as neighbours there are about 3e-8 apart.
    // Together the first two cases pin the comparison to "at or above".
    const Case cases[] = {{0.25f, true}, {0.2500001f, false}, {0.0f, true}, {0.26f, false}, {0.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clearPer);
        painterA->ClearCanvas();
        game->cameraBtn.clear();
        router->m_ArrPainter[0].m_ClearPer = c.clearPer;
        PointerAt(ScreenAt(*painterA, {8.5f, 4.5f}), true);
        PointerAt(ScreenAt(*painterA, {8.5f, 4.5f}), false);
        EXPECT_EQ(painterA->DrawPer(), 0.25f);
        // Comparing the whole list also catches a second call in one release, or a call that hides
        // the button.
        EXPECT_EQ(game->cameraBtn, c.shows ? std::vector<bool>{true} : std::vector<bool>{});
    }
    // Every clear release asks again; none hides it.
    game->cameraBtn.clear();
    router->m_ArrPainter[0].m_ClearPer = 0.25f;
    for (int i = 0; i < 2; ++i) {
        PointerAt(ScreenAt(*painterA, {8.5f, 4.5f}), true);
        PointerAt(ScreenAt(*painterA, {8.5f, 4.5f}), false);
    }
    EXPECT_EQ(game->cameraBtn, (std::vector<bool>{true, true}));
}

TEST_F(RouterTest, APictureAreaWithoutOpaqueSamplesIsNeverClear) {
    PainterSetup setup;
    setup.name = "Empty";
    setup.position = {300, 300, 0};
    setup.size = {64, 8};
    // The transparent columns 0, 8, ..., 56 are just the ones the painted share examines, so no
    // sample counts and the share is not a number.
    setup.background = AlphaTexture(64, 8, [](int x, int) { return x % 8 == 0 ? 0.0f : 1.0f; });
    SampleCollisionPainter& empty = MakePainter(router->gameObject(), setup);
    // The router's start has already run in SetUp, so a painter added later has to be given its
    // canvas by hand.
    empty.InitCanvas(&Camera::Main());
    // Even a clear percentage of 0 must not be met: a comparison of NaN with "at or above" is
    // false, whatever the limit.
    router->m_ArrPainter.push_back({&empty, nullptr, 0.0f});
    PointerAt(ScreenAt(empty, {8.5f, 4.5f}), true);
    PointerAt(ScreenAt(empty, {8.5f, 4.5f}), false);
    EXPECT_GT(PaintedPixels(empty), 0);
    EXPECT_TRUE(game->cameraBtn.empty());
}

TEST_F(RouterTest, APainterTheRouterDoesNotListTakesNoStroke) {
    PainterSetup setup;
    setup.name = "Unlisted";
    setup.position = {300, 300, 0};
    setup.size = {64, 8};
    setup.background = Opaque(64, 8);
    SampleCollisionPainter& unlisted = MakePainter(router->gameObject(), setup);
    // The painter has a collider and a canvas and could be painted; being absent from the router's
    // list is all that keeps the stroke away.
    unlisted.InitCanvas(&Camera::Main());
    PointerAt(ScreenAt(unlisted, {8.5f, 4.5f}), true);
    PointerAt(ScreenAt(unlisted, {20.5f, 4.5f}), true);
    PointerAt(ScreenAt(unlisted, {20.5f, 4.5f}), false);
    EXPECT_EQ(router->Selected(), nullptr);
    EXPECT_EQ(PaintedPixels(unlisted), 0);
    EXPECT_EQ(Plays("Draw_Drawing"), 0);
}

TEST_F(RouterTest, SetClearPerChangesOnlyTheFirstElement) {
    router->SetClearPer(0.75f);
    EXPECT_EQ(router->m_ArrPainter[0].m_ClearPer, 0.75f);
    EXPECT_EQ(router->m_ArrPainter[1].m_ClearPer, 0.5f);
    router->SetBrushColor({0, 0, 1, 1});
    // Pressing B shows that the colour belongs to the router and applies to whichever painter is
    // hit, unlike the clear percentage.
    PointerAt(ScreenAt(*painterB, {30.5f, 4.5f}), true);
    EXPECT_TRUE(Painted(*painterB->Canvas(), 30, 4, {0, 0, 1, 1}));
}

TEST_F(RouterTest, TheFlashRisesAndFallsInTwentyStepsWithOneCameraSound) {
    router->CaptureScreenshot();
    std::vector<float> alphas;
    // No alpha equals -1, so the first frame always counts as a change.
    float last = -1;
    bool shownDuring = false;
    for (int i = 0; i < 120; ++i) {
        Frame();
        const float a = blink->GetComponent<Image>()->color.a;
        // An alpha is noted only when it differs from the frame before, so a step lasting several
        // frames gives one entry. The red test leaves out frames in which the overlay's colour has
        // no full red.
        if (a != last && blink->GetComponent<Image>()->color.r == 1) alphas.push_back(a);
        last = a;
        shownDuring = shownDuring || blink->ActiveSelf();
    }
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f,
                              0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f};
    ASSERT_EQ(alphas.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(alphas[i], expected[i], 1e-6f) << i;
    // The tolerance above would accept a trace of white at the end; this asks for a last step that
    // is fully transparent.
    EXPECT_LE(alphas[19], 0.0f);
    EXPECT_TRUE(shownDuring);
    EXPECT_FALSE(blink->ActiveSelf());
    EXPECT_EQ(Plays("Draw_Camera"), 1);
}

// The capture reads a drawn frame: a renderer off screen, 640 x 360.
class RouterCaptureTest : public RouterTest {
protected:
    void SetUp() override {
        RouterTest::SetUp();
        renderer = std::make_unique<Renderer>(render_fixture::Headless(640, 360));
        // The reader looks up the renderer member at each call, so a test may replace the renderer
        // and the next capture reads the new one. The reader it displaces is kept for TearDown.
        previous_ = Screen::SetReader([this] { return renderer->ReadFrame(scene); });
        // The overlay starts as opaque white, so a capture taken with it still showing would come
        // out visibly wrong.
        blink->GetComponent<Image>()->color = {1, 1, 1, 1};
    }
    void TearDown() override {
        // The reader goes back before the renderer is destroyed, since it would otherwise be left
        // pointing at a null renderer.
        Screen::SetReader(std::move(previous_));
        renderer.reset();
        Camera::Main().SetScreenSize(1920, 1080);
        RouterTest::TearDown();
    }
    std::unique_ptr<Renderer> renderer;

private:
    Screen::Reader previous_;
};

TEST_F(RouterCaptureTest, TheScreenshotIsAnRgbPictureOfTheWholeScreenWithoutTheFlash) {
    ASSERT_TRUE(renderer->Ok()) << renderer->Error();
    ASSERT_EQ(Screen::Width(), 640);
    PointerAt(ScreenAt(*painterA, {32.5f, 4.5f}), true);
    for (float x = 0.5f; x < 64; x += 4) PointerAt(ScreenAt(*painterA, {x, 4.5f}), true);
    PointerAt(ScreenAt(*painterA, {63.5f, 4.5f}), false);
    Frames(10);

    router->CaptureScreenshot();
    // No frame has run since the request, so the pens must be hidden within the call itself.
    ASSERT_EQ(game->penUI.size(), 1u);
    EXPECT_FALSE(game->penUI[0].active);
    const std::uint64_t start = scene.Clock().frame;
    // The wait is at most 90 frames, 1.5 s, and stops in the frame of the popup, so that the pens'
    // return can be checked one frame later.
    for (int i = 0; i < 90 && !game->shot; ++i) Frame();
    ASSERT_TRUE(game->shot);
    const double seconds = static_cast<double>(game->popupFrame - start) * kDt;
    EXPECT_GE(seconds, 1.0);
    EXPECT_LE(seconds, 1.1);
    EXPECT_EQ(game->shot->Width(), 640);
    EXPECT_EQ(game->shot->Height(), 360);
    EXPECT_EQ(game->shot->Format(), TextureFormat::RGB24);
    // The painted stripe in red, the flash gone (a white overlay would wash it out).
    const Color atStripe = render_fixture::AtWorld(*game->shot, -3.0f, 0.0f);
    EXPECT_TRUE(render_fixture::Near(atStripe, render_fixture::kRed, 12.0f / 255.0f)) << render_fixture::Show(atStripe);
    EXPECT_FALSE(blink->ActiveSelf());
    // The pens come back one frame after the popup opened.
    ASSERT_EQ(game->penUI.size(), 1u);
    Frame();
    ASSERT_EQ(game->penUI.size(), 2u);
    EXPECT_TRUE(game->penUI[1].active);
    EXPECT_EQ(game->penUI[1].frame, game->popupFrame + 1);
}

TEST_F(RouterCaptureTest, ASecondRequestDuringACaptureStartsAnotherOfItsOwn) {
    router->CaptureScreenshot();
    // Twelve frames are 0.2 s, while a capture takes at least a second, so the second request
    // falls inside the first.
    Frames(12);
    router->CaptureScreenshot();
    Frames(120);
    EXPECT_EQ(Plays("Draw_Camera"), 2);
    EXPECT_EQ(game->popups, 2);
    // Each capture hides the pens once and shows them once, which makes four calls; the last must
    // be a show, or the pens would stay hidden.
    ASSERT_EQ(game->penUI.size(), 4u);
    EXPECT_TRUE(game->penUI.back().active);
    EXPECT_FALSE(blink->ActiveSelf());
}

TEST_F(RouterCaptureTest, TheScreenshotTakesTheScreensSizeAtTheMomentOfTheCapture) {
    renderer = std::make_unique<Renderer>(render_fixture::Headless(800, 600));
    router->CaptureScreenshot();
    for (int i = 0; i < 90 && !game->shot; ++i) Frame();
    ASSERT_TRUE(game->shot);
    // The game's 16:9 picture at that screen's resolution: the bars above and below are left out.
    EXPECT_EQ(game->shot->Width(), 800);
    // 800 x 9 / 16 = 450, so 75 of the 600 rows are dropped at the top and 75 at the bottom.
    EXPECT_EQ(game->shot->Height(), 450);
}

}  // namespace
