// The drawing game's controller in the real scene: the selection screen, a picture opening, the
// camera button, back on each screen, the screenshot popup's two buttons and Close.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "draw/draw_fixture.h"
#include "games/draw/draw_manager.h"
#include "games/draw/draw_pen.h"
#include "games/draw/sample_collision_painter.h"
#include "games/draw/sample_painter_manager.h"
#include "platform/gallery/gallery.h"
#include "platform/graphics/image.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/graphics/texture.h"
#include "platform/scene/scene.h"

namespace {

const char* const kRoot = "Canvas/DrawManager";
const char* const kSelect = "Canvas/DrawManager/SelectPicture";
const char* const kInGame = "Canvas/DrawManager/InGame";
const char* const kCamera = "Canvas/DrawManager/InGame/CameraBtn";
const char* const kPens = "Canvas/DrawManager/InGame/Pens";
const char* const kPopup = "OverlayCanvas/ScreenShotPopup";
const Color kRed{1.0f, 59 / 255.0f, 59 / 255.0f, 1};  // Pens[1], the default pen

// When several backgrounds were set, the last one counts; without any the result is empty.
std::string BgPath(const std::vector<TraceEvent>& events) {
    std::string last;
    for (const TraceEvent& e : events)
        if (e.ev == "bg") last = StringMember(e, "path");
    return last;
}

TEST_F(DrawGame, TheSelectionShowsThePackagesTitleThumbnailsAndOnlyItsDecoration) {
    // fennik first: its decoration must go when tuvak's selection opens.
    OpenGame(PackageType::fennik);
    gm->ClickHomeButton();
    Frame();
    OpenGame(PackageType::tuvak);

    EXPECT_TRUE(Obj(kRoot).ActiveSelf());
    EXPECT_TRUE(Obj(kSelect).ActiveSelf());
    EXPECT_FALSE(Obj(kInGame).ActiveSelf());
    EXPECT_EQ(dm->SelectPicture(), -1);
    EXPECT_EQ(Comp<Image>(std::string(kSelect) + "/TitleImage").sprite.Name(), "tuvak_title");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Comp<Image>(std::string(kSelect) + "/Thumb_" + std::to_string(i) + "/Picture").sprite.Name(),
                  "tuvak_draw_" + std::to_string(i));
    // One decoration is expected to be active out of the five, so a leftover from fennik fails
    // here.
    for (const char* car : {"tuvak", "orvel", "quindo", "sabrel", "fennik"})
        EXPECT_EQ(Obj(std::string(kSelect) + "/Cars/Car_" + car).ActiveSelf(), std::string(car) == "tuvak") << car;
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DrawGame, APictureOpensWithTheDefaultPenAndNoRainbow) {
    OpenGame(PackageType::quindo);
    OpenPicture(0);
    // Leave the first picture in rainbow mode, half way through the rainbow, on another pen.
    Tap(Pen(0).gameObject());
    Stroke({300, 400}, {900, 400});
    // These two checks secure the starting point: unless the first picture really left rainbow
    // mode on and its index moved, the reset tested below would prove nothing.
    ASSERT_TRUE(painter->m_isRainBow);
    ASSERT_NE(painter->RainbowIndex(), 0);
    // Raised by hand so that the next picture has a visible camera button to hide.
    dm->ActiveCameraBtn(true);
    BackKey();
    Run(0.1f);

    // Marked after the return to the selection, so that its sounds and background do not count as
    // the new picture's.
    const std::size_t mark = Mark();
    OpenPicture(2);
    EXPECT_FALSE(Obj(kSelect).ActiveSelf());
    EXPECT_TRUE(Obj(kInGame).ActiveSelf());
    EXPECT_EQ(dm->SelectPicture(), 2);
    EXPECT_EQ(Comp<SpriteRenderer>(std::string(kInGame) + "/LineImage").sprite.Name(), "quindo_draw_2");
    EXPECT_EQ(BgPath(Since(mark)), "BG/DrawBG");
    EXPECT_TRUE(HasSound(mark, "stop", "SelectBGM"));
    EXPECT_TRUE(HasSound(mark, "bgm", "Game3BGM"));
    EXPECT_FALSE(Obj(kCamera).ActiveSelf());

    EXPECT_TRUE(router->m_BrushColor == kRed);
    EXPECT_FALSE(painter->m_isRainBow);
    EXPECT_EQ(painter->RainbowIndex(), 0);
    // Pen 0 was chosen in the first picture; its pulse must have stopped and pen 1, the default,
    // must be the only one pulsing.
    for (int i = 0; i < static_cast<int>(dm->Pens.size()); ++i) EXPECT_EQ(Pulsing(Pen(i)), i == 1) << "pen " << i;
    // Silently: no touch effect, no pen sound.
    for (const TraceEvent& e : Since(mark)) EXPECT_NE(e.ev, "fx");
    EXPECT_FALSE(HasSound(mark, "oneshot", "Draw_Pen") || HasSound(mark, "play", "Draw_Pen"));
    // The painted share now counts inside this picture's own area, at the canvas's size.
    EXPECT_EQ(painter->AreaSize(), std::make_pair(painter->Canvas()->Width(), painter->Canvas()->Height()));
    EXPECT_FLOAT_EQ(painter->DrawPer(), 0.0f);
}

TEST_F(DrawGame, APictureNumberWithoutAThumbnailIsAnErrorAndTheSelectionStays) {
    OpenGame(PackageType::fennik);
    // The thumbnails are numbered 0 to 2, so these are one below the range, one above it and one
    // far outside.
    for (const int select : {-1, 3, 1000}) {
        SCOPED_TRACE(select);
        errors.clear();
        const std::size_t mark = Mark();
        // Called directly, since there is no thumbnail on screen to tap for these numbers.
        dm->OnClickSelectPicture(select);
        Frame();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(std::to_string(select)), std::string::npos) << errors[0];
        EXPECT_TRUE(Obj(kSelect).ActiveSelf());
        EXPECT_FALSE(Obj(kInGame).ActiveSelf());
        EXPECT_EQ(dm->SelectPicture(), -1);
        EXPECT_FALSE(HasSound(mark, "bgm", "Game3BGM"));
    }
    OpenPicture(2);  // the last thumbnail still opens
    EXPECT_EQ(dm->SelectPicture(), 2);
}

TEST_F(DrawGame, EachPicturesAreaCountsOnlyInsideItsDrawing) {
    OpenGame(PackageType::sabrel);
    OpenPicture(2);  // the butterfly: its wings come close to the canvas's middle, not its corners
    Stroke({10, 10}, {200, 10});  // the lower-left corner lies outside the drawing
    EXPECT_FLOAT_EQ(painter->DrawPer(), 0.0f);
    // The canvas's middle is (640, 440), so this stroke reaches 100 pixels to each side of it.
    Stroke({540, 440}, {740, 440});  // across the body
    EXPECT_GT(painter->DrawPer(), 0.0f);
}

TEST_F(DrawGame, BackOnTheSelectionOpensTheLobbysGameSelection) {
    OpenGame(PackageType::orvel);
    const std::size_t mark = Mark();
    BackKey();
    EXPECT_FALSE(Obj(kRoot).ActiveSelf());
    EXPECT_TRUE(Obj("Canvas/MainLobby/GameSelect").ActiveSelf());
    // Only the game is unset. The package stays selected, which is how the lobby knows whose game
    // selection and background to show.
    EXPECT_EQ(gm->GameType(), GameType::NONE);
    EXPECT_EQ(gm->PackageType(), PackageType::orvel);
    EXPECT_EQ(BgPath(Since(mark)), "BG/orvelBG");
}

TEST_F(DrawGame, BackOnThePaintingReturnsToTheSelectionWithABlankCanvas) {
    OpenGame(PackageType::orvel);
    OpenPicture(1);
    Stroke({300, 300}, {1000, 500});
    ASSERT_GT(PaintedPixels(), 0);
    const std::size_t mark = Mark();
    BackKey();

    EXPECT_TRUE(Obj(kRoot).ActiveSelf());
    EXPECT_TRUE(Obj(kSelect).ActiveSelf());
    EXPECT_FALSE(Obj(kInGame).ActiveSelf());
    EXPECT_EQ(dm->SelectPicture(), -1);
    // Back goes up one level only: the picture closes but the drawing game stays the current game.
    EXPECT_EQ(gm->GameType(), GameType::MATCH_SHAPE);
    EXPECT_TRUE(HasSound(mark, "stop", "Game3BGM"));
    EXPECT_TRUE(HasSound(mark, "bgm", "SelectBGM"));
    EXPECT_EQ(BgPath(Since(mark)), "BG/orvelBG");
    EXPECT_EQ(PaintedPixels(), 0);
}

TEST_F(DrawGame, AStrokeEndingClearShowsThePulsingCameraButton) {
    OpenGame(PackageType::tuvak);
    OpenPicture(1);
    Stroke({600, 430}, {700, 430});
    EXPECT_FALSE(Obj(kCamera).ActiveSelf()) << "one short stroke is not enough";
    const int strokes = PaintUntilClear();
    // An assertion, because the pulse checks below need the button on screen; the message tells
    // how far the painting got.
    ASSERT_TRUE(Obj(kCamera).ActiveSelf()) << "after " << strokes << " strokes, painted " << painter->DrawPer();
    EXPECT_GE(painter->DrawPer(), 0.35f);
    // It pulses between 1 and 0.75 until the next picture.
    Run(0.25f);
    // One way of the pulse takes half a second. At 0.25 s the scale is on its way down, at 0.5 s
    // it is near 0.75 and at 1 s near 1 again; the tolerance of 0.02 leaves room for whole frames.
    const float s = Obj(kCamera).LocalScale().x;
    EXPECT_LT(s, 0.95f);
    EXPECT_GT(s, 0.75f);
    Run(0.25f);
    EXPECT_NEAR(Obj(kCamera).LocalScale().x, 0.75f, 0.02f);
    Run(0.5f);
    EXPECT_NEAR(Obj(kCamera).LocalScale().x, 1.0f, 0.02f);

    BackKey();
    OpenPicture(0);
    EXPECT_FALSE(Obj(kCamera).ActiveSelf());
    // Hiding the button is not enough: the scale must be reset too, or the next picture's button
    // would start at whatever size the old pulse had reached.
    EXPECT_FLOAT_EQ(Obj(kCamera).LocalScale().x, 1.0f);
}

TEST_F(DrawGame, TheCameraCapturesWithoutPensAndTheButtonsComeBackWithThePopup) {
    OpenGame(PackageType::tuvak);
    OpenPicture(0);
    // Shows the button without painting the picture clear, which would take many strokes.
    dm->ActiveCameraBtn(true);
    Tap(Obj(kCamera));
    // The pens and both buttons disappear with the tap itself, before another frame is drawn, so
    // that they cannot be in the captured frame.
    EXPECT_FALSE(Obj(kPens).ActiveSelf());
    EXPECT_FALSE(Obj("Canvas/FunctionBtn/BackBtn").ActiveSelf());
    EXPECT_FALSE(Obj("Canvas/FunctionBtn/HomeBtn").ActiveSelf());
    Frame();
    EXPECT_TRUE(Obj("OverlayCanvas/TestBlink").ActiveSelf());
    Run(0.8f);
    EXPECT_FALSE(Obj(kPens).ActiveSelf()) << "hidden for about a second";
    EXPECT_FALSE(Obj(kPopup).ActiveSelf());
    // Together with the 0.8 s above this is 1.5 s after the tap, when pens, buttons and popup are
    // all expected.
    Run(0.7f);
    EXPECT_TRUE(Obj(kPens).ActiveSelf());
    EXPECT_TRUE(Obj("Canvas/FunctionBtn/BackBtn").ActiveSelf());
    EXPECT_TRUE(Obj("Canvas/FunctionBtn/HomeBtn").ActiveSelf());
    EXPECT_FALSE(Obj("OverlayCanvas/TestBlink").ActiveSelf());
    // The popup over the painting screen, holding the capture.
    EXPECT_TRUE(Obj(kPopup).ActiveSelf());
    EXPECT_TRUE(Obj(kInGame).ActiveInHierarchy());
    ASSERT_TRUE(dm->ScreenShotTex());
    EXPECT_EQ(dm->ScreenShotTex()->Format(), TextureFormat::RGB24);
}

TEST_F(DrawGame, ThePictureIsCapturedOnceHoweverOftenTheCameraIsTapped) {
    OpenGame(PackageType::orvel);
    OpenPicture(2);
    dm->ActiveCameraBtn(true);
    const std::size_t mark = Mark();
    // Counts the events since `mark`, which is never renewed in this test, so the numbers add up
    // over all the taps.
    const auto count = [&](const char* ev, const char* key, const char* value) {
        int n = 0;
        for (const TraceEvent& e : Since(mark)) n += e.ev == ev && StringMember(e, key) == value ? 1 : 0;
        return n;
    };
    // A second tap while the flash runs would photograph the first capture's popup.
    Tap(Obj(kCamera));
    Run(0.2f);
    Tap(Obj(kCamera));
    Run(1.8f);
    EXPECT_EQ(count("sound", "id", "Draw_Camera"), 1);
    EXPECT_EQ(count("show", "path", kPopup), 1);
    EXPECT_TRUE(Obj(kPens).ActiveSelf());
    const std::shared_ptr<Texture2D> shot = dm->ScreenShotTex();
    ASSERT_TRUE(shot);

    // The camera stays up during the celebration; a tap there opens no popup over it.
    Tap(Obj(std::string(kPopup) + "/CancelBtn"));
    Run(0.5f);
    ASSERT_TRUE(Obj(kCamera).ActiveInHierarchy());
    Tap(Obj(kCamera));
    Run(1.5f);
    EXPECT_EQ(count("sound", "id", "Draw_Camera"), 1);
    EXPECT_EQ(count("show", "path", kPopup), 1);
    EXPECT_FALSE(Obj(kPopup).ActiveSelf());
    // The popup let the capture go, and the ignored tap must not have made a new one.
    EXPECT_FALSE(dm->ScreenShotTex());

    // The next picture has its own capture.
    Run(6.0f);
    ASSERT_TRUE(Obj(kSelect).ActiveSelf());
    OpenPicture(0);
    dm->ActiveCameraBtn(true);
    Tap(Obj(kCamera));
    Run(1.5f);
    // Two in total: the first picture's capture and this one. The taps that were ignored added
    // none.
    EXPECT_EQ(count("sound", "id", "Draw_Camera"), 2);
    EXPECT_TRUE(Obj(kPopup).ActiveSelf());
}

// Starts each test with the popup already open over a painted picture. It holds a small texture
// made here instead of a camera capture, and saved pictures go to a temporary folder instead of
// the user's own.
class DrawPopup : public DrawGame {
protected:
    void SetUp() override {
        DrawGame::SetUp();
        if (HasFatalFailure()) return;
        // The process id keeps test processes running at the same time apart. A folder left by an
        // earlier process with the same id is removed before use.
        pictures = std::filesystem::temp_directory_path() /
                   ("wobblebus_draw_gallery_" + std::to_string(::getpid()));
        std::filesystem::remove_all(pictures);
        // The call returns the folder used before, which TearDown sets again.
        oldPictures = Gallery::SetPicturesFolder(pictures);
        OpenGame(PackageType::sabrel);
        OpenPicture(1);
        Stroke({200, 200}, {1000, 600});
        shot = std::make_shared<Texture2D>(32, 18, TextureFormat::RGB24);
        dm->OpenScreenShotPopup(shot);
        Run(0.6f);
    }
    void TearDown() override {
        Gallery::SetPicturesFolder(oldPictures);
        std::filesystem::remove_all(pictures);
        DrawGame::TearDown();
    }
    std::vector<std::string> AlbumFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code, a missing album gives an empty list instead of an exception.
        // Directory order is unspecified, hence the sort below.
        for (const auto& f : std::filesystem::directory_iterator(pictures / "Wobblebus", ec))
            names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::shared_ptr<Texture2D> shot;
    std::filesystem::path pictures, oldPictures;
};

TEST_F(DrawPopup, OkSavesThePngIntoTheAlbumThenTheCelebration) {
    // Taken before the tap as a lower bound: if the clock reads second 07 here, the saved name
    // carries 07 or a later second and compares equal or greater.
    const std::string name = DrawManager::ScreenShotFileName();
    const std::size_t mark = Mark();
    Tap(Obj(std::string(kPopup) + "/OkBtn"));
    const std::vector<std::string> files = AlbumFiles();
    ASSERT_EQ(files.size(), 1u);
    // Screenshot_dd-MM-yyyy-HH-mm-ss.png, taken within the second or the next.
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(Screenshot_\d\d-\d\d-\d{4}-\d\d-\d\d-\d\d\.png)"))) << files[0];
    EXPECT_GE(files[0], name);
    int saves = 0;
    for (const TraceEvent& e : Since(mark)) {
        if (e.ev != "save") continue;
        ++saves;
        EXPECT_EQ(StringMember(e, "album"), "Wobblebus");
        EXPECT_EQ(StringMember(e, "file"), files[0]);
    }
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(Obj(kPopup).ActiveSelf());
    // Only the fixture still holds the texture, so both the controller and the preview's sprite
    // have released it.
    EXPECT_EQ(shot.use_count(), 1);
    // The buttons are locked from the moment the popup closes, although the result sound starts
    // only a little later.
    EXPECT_TRUE(gm->ButtonInActive());
    Run(0.3f);
    EXPECT_TRUE(HasSound(mark, "play", "Result1"));
}

TEST_F(DrawPopup, TwoSavesInOneSecondKeepBothPictures) {
    // Retried when the clock's second turns between the two saves.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::filesystem::remove_all(pictures);
        const std::string before = DrawManager::ScreenShotFileName();
        dm->OnClickScreenShotOkBtn();
        dm->OpenScreenShotPopup(shot);
        dm->OnClickScreenShotOkBtn();
        // An unchanged name after both saves proves that they fell into the same second. Otherwise
        // the attempt is dropped and the folder emptied for the next one.
        if (DrawManager::ScreenShotFileName() != before) continue;
        // Cuts the four characters of ".png".
        const std::string stem = before.substr(0, before.size() - 4);
        // The numbered copy comes first because AlbumFiles sorts by character, and a space sorts
        // before a dot.
        EXPECT_EQ(AlbumFiles(), (std::vector<std::string>{stem + " (1).png", before}));
        return;
    }
    FAIL() << "the clock's second turned three times";
}

TEST_F(DrawPopup, AFailedSaveIsOneErrorLineAndTheGameGoesOnAsAfterASave) {
    // A file where the album folder should be.
    std::filesystem::create_directories(pictures);
    { std::ofstream(pictures / "Wobblebus") << "not a folder"; }
    const std::size_t mark = Mark();
    errors.clear();
    Tap(Obj(std::string(kPopup) + "/OkBtn"));
    // The failed save must be reported once, with the path that was in the way, and must not keep
    // the popup open or hold on to the capture.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((pictures / "Wobblebus").string()), std::string::npos) << errors[0];
    EXPECT_FALSE(Obj(kPopup).ActiveSelf());
    EXPECT_FALSE(dm->ScreenShotTex());
    Run(0.3f);
    EXPECT_TRUE(HasSound(mark, "play", "Result1"));
    Run(6.0f);
    EXPECT_TRUE(Obj(kSelect).ActiveSelf());
    EXPECT_FALSE(gm->ButtonInActive());
}

TEST_F(DrawPopup, ThePopupShowsTheCaptureAndHoldsIt) {
    EXPECT_TRUE(Obj(kPopup).ActiveSelf());
    const Image& preview = Comp<Image>(std::string(kPopup) + "/Frame/ScreenShotImage");
    ASSERT_TRUE(preview.sprite);
    // The sprite refers to the very texture that was passed in, not to a copy of it.
    EXPECT_EQ(preview.sprite.get()->texture, shot);
    EXPECT_FLOAT_EQ(preview.sprite.Pivot().x, 0.5f);
    EXPECT_FLOAT_EQ(preview.sprite.Pivot().y, 0.5f);
    EXPECT_EQ(dm->ScreenShotTex(), shot);
}

TEST_F(DrawPopup, CancelSavesNothingAndStillLeadsToTheCelebration) {
    const std::size_t mark = Mark();
    Tap(Obj(std::string(kPopup) + "/CancelBtn"));
    EXPECT_FALSE(Obj(kPopup).ActiveSelf());
    EXPECT_FALSE(dm->ScreenShotTex());
    EXPECT_EQ(shot.use_count(), 1) << "the controller let go of the capture";
    EXPECT_TRUE(gm->ButtonInActive());
    EXPECT_FALSE(Obj("Canvas/FunctionBtn/BackBtn").ActiveSelf());
    // The sound must not come with the tap; it starts within the next 0.3 s.
    EXPECT_FALSE(HasSound(mark, "play", "Result1"));
    Run(0.3f);
    EXPECT_TRUE(HasSound(mark, "play", "Result1"));
    for (const TraceEvent& e : Since(mark)) EXPECT_NE(e.ev, "save");
    // Without network the celebration ends back on the selection screen.
    Run(6.0f);
    EXPECT_FALSE(gm->ButtonInActive());
    EXPECT_TRUE(Obj(kSelect).ActiveSelf());
    EXPECT_TRUE(HasSound(mark, "bgm", "SelectBGM"));
}

TEST_F(DrawPopup, BackWhileThePopupIsOpenDropsTheCaptureUnsaved) {
    const std::size_t mark = Mark();
    BackKey();
    EXPECT_FALSE(Obj(kPopup).ActiveSelf());
    EXPECT_FALSE(dm->ScreenShotTex());
    EXPECT_TRUE(Obj(kSelect).ActiveSelf());
    for (const TraceEvent& e : Since(mark)) EXPECT_NE(e.ev, "save");
    // Longer than the delay before the celebration after Cancel, so one started by mistake would
    // show here.
    Run(1.0f);
    EXPECT_FALSE(gm->ButtonInActive());
    EXPECT_FALSE(HasSound(mark, "play", "Result1"));
}

TEST_F(DrawGame, HomeDuringACaptureBringsThePensBackAndTheFlashDown) {
    OpenGame(PackageType::fennik);
    OpenPicture(0);
    dm->ActiveCameraBtn(true);
    Tap(Obj(kCamera));
    Run(0.3f);
    // Makes sure that Home comes in the middle of the capture, while there is something to
    // restore.
    ASSERT_FALSE(Obj(kPens).ActiveSelf());
    gm->ClickHomeButton();
    // An undisturbed capture is over 1.5 s after its tap, so a popup still to come would be open
    // by now.
    Run(1.5f);
    EXPECT_FALSE(Obj(kRoot).ActiveSelf());
    EXPECT_FALSE(Obj("OverlayCanvas/TestBlink").ActiveSelf());
    EXPECT_FALSE(Obj(kPopup).ActiveSelf());
    EXPECT_TRUE(Obj("Canvas/MainLobby/PackageSelect").ActiveSelf());
    // The next game finds its pens.
    OpenGame(PackageType::fennik);
    OpenPicture(1);
    EXPECT_TRUE(Obj(kPens).ActiveSelf());
    EXPECT_TRUE(Obj("Canvas/FunctionBtn/HomeBtn").ActiveSelf());
}

TEST_F(DrawGame, BackDuringACaptureReturnsToTheSelectionAndNoPopupFollows) {
    OpenGame(PackageType::quindo);
    OpenPicture(1);
    Stroke({300, 300}, {1000, 500});
    dm->ActiveCameraBtn(true);
    Tap(Obj(kCamera));
    Run(0.3f);
    ASSERT_FALSE(Obj(kPens).ActiveSelf());
    ASSERT_TRUE(Obj("OverlayCanvas/TestBlink").ActiveSelf());
    const std::size_t mark = Mark();
    BackKey();  // the back key works while the capture has hidden the back button
    Run(2.0f);
    EXPECT_TRUE(Obj(kSelect).ActiveSelf());
    EXPECT_FALSE(Obj(kInGame).ActiveSelf());
    EXPECT_EQ(dm->SelectPicture(), -1);
    EXPECT_FALSE(Obj("OverlayCanvas/TestBlink").ActiveSelf());
    EXPECT_FALSE(Obj(kPopup).ActiveSelf());
    EXPECT_FALSE(dm->ScreenShotTex());
    // The trace also catches a popup that opened and closed again in these two seconds, which the
    // final state would not show.
    for (const TraceEvent& e : Since(mark)) EXPECT_FALSE(e.ev == "show" && StringMember(e, "path") == kPopup);
    EXPECT_TRUE(Obj("Canvas/FunctionBtn/BackBtn").ActiveSelf());
    EXPECT_TRUE(Obj("Canvas/FunctionBtn/HomeBtn").ActiveSelf());
    EXPECT_EQ(PaintedPixels(), 0);
    // The next picture has its pens and a camera of its own.
    OpenPicture(0);
    EXPECT_TRUE(Obj(kPens).ActiveSelf());
    // A broken-off capture must not count as the next picture's one capture, so this tap has to
    // work again.
    dm->ActiveCameraBtn(true);
    Tap(Obj(kCamera));
    Run(1.5f);
    EXPECT_TRUE(Obj(kPopup).ActiveSelf());
}

TEST_F(DrawGame, CloseLeavesABlankCanvasAndEveryPenAtScaleOne) {
    OpenGame(PackageType::tuvak);
    OpenPicture(0);
    Tap(Pen(4).gameObject());
    Stroke({100, 100}, {1100, 700});
    Run(0.3f);
    ASSERT_GT(PaintedPixels(), 0);
    // The pen must be caught in mid-pulse; at scale 1 the check after Close would pass without any
    // reset.
    ASSERT_NE(Pen(4).gameObject().LocalScale().x, 1.0f);
    dm->Close();
    Frame();
    EXPECT_FALSE(Obj(kRoot).ActiveSelf());
    EXPECT_FALSE(Obj(kSelect).ActiveSelf());
    EXPECT_EQ(PaintedPixels(), 0);
    for (int i = 0; i < static_cast<int>(dm->Pens.size()); ++i) {
        // Scale and pulse are checked separately, since stopping the tween alone would leave the
        // pen at the size it had reached.
        EXPECT_FLOAT_EQ(Pen(i).gameObject().LocalScale().x, 1.0f) << "pen " << i;
        EXPECT_FALSE(Pulsing(Pen(i))) << "pen " << i;
    }
}

TEST_F(DrawGame, WithoutAPackageTheGameStaysClosed) {
    // Calls the manager directly, because the fixture's OpenGame would select a package first.
    gm->OpenGame(static_cast<int>(GameType::MATCH_SHAPE));
    EXPECT_FALSE(Obj(kRoot).ActiveSelf());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("DrawManager"), std::string::npos);
}

TEST_F(DrawGame, TheSceneNamesEverythingTheGameComposes) {
    std::vector<std::string> problems;
    // Problems are appended to the list, so an empty list means that each name checked was found
    // in the scene.
    dm->CheckNames(problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
