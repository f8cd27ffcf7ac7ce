/*
 * Runs a round of the drawing game, from choosing a picture to handing over to the result. Init
 * shows the selection screen for the current package, OnClickSelectPicture switches to the
 * painting screen and resets camera and painter, and a texture given to OpenScreenShotPopup is
 * held until it is saved or dropped. Both answers to the popup lead to Co_OpenResult, which waits
 * briefly and starts the game manager's result sequence. Close may come in between, so
 * _CameraUsed, _ScreenShotTex and resultPending_ record how far the round has got.
 */
#include "games/draw/draw_manager.h"

#include <utility>

#include "core/enums.h"
#include "core/game_manager.h"
#include "games/draw/draw_pen.h"
#include "games/draw/sample_collision_painter.h"
#include "games/draw/sample_painter_manager.h"
#include "menus/popup_manager.h"
#include "platform/base/log.h"
#include "platform/device/device.h"
#include "platform/gallery/gallery.h"
#include "platform/graphics/image.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/graphics/texture.h"
#include "platform/tween/tween.h"
#include "sound/sound_manager.h"

namespace {
// For a package value named "Bus", picture 2 is "Bus_draw_2" and its area "Bus_draw_2_area". The
// thumbnail, the line picture and CheckNames share this one rule, so the atlas sprites must follow
// it.
std::string PictureName(const std::string& package, int number) { return package + "_draw_" + std::to_string(number); }
// The picture's area sprite: where painting counts towards the painted share.
std::string AreaName(const std::string& package, int number) { return PictureName(package, number) + "_area"; }
}  // namespace

// An empty result stands both for a missing game manager and for a value that is not a package.
// Callers test for it and stop before they build a sprite name.
std::string DrawManager::PackageName() const {
    const GameManager* gm = GameManager::Instance();
    if (!gm) return {};
    if (!IsPackage(gm->PackageType())) {
        Log::Error("DrawManager: no package chosen (" + ValueName(gm->PackageType()) + ")");
        return {};
    }
    return ValueName(gm->PackageType());
}

GameObject* DrawManager::PenHolder() const {
    if (!Pens.empty() && Pens[0])
        if (GameObject* holder = Pens[0]->gameObject().Parent()) return holder;
    Log::Error("DrawManager: Pens[0] has no parent to hold the pens");
    return nullptr;
}

std::string DrawManager::ScreenShotFileName() {
    return std::string("Screenshot_") + Device::LocalTime(SCREENSHOT_TIME_PATTERN) + ".png";
}

// Also the way back from a painted picture: OnClickBackBtn calls it after Close, so it has to
// switch on again what Close hid.
void DrawManager::Init() {
    const std::string package = PackageName();
    if (package.empty()) {
        Log::Error("DrawManager.Init: the game stays closed");
        return;
    }
    gameObject().SetActive(true);
    if (SelectPictureObj) SelectPictureObj->SetActive(true);
    if (InGameObj) InGameObj->SetActive(false);
    // -1 means that the selection screen is up; OnClickBackBtn reads it to choose between the
    // lobby and the picture list.
    _SelectPicture = -1;
    // A non-empty package name already proves that the game manager exists, so Instance() is not
    // tested again. The package's enum value is the index into PackageAtlas, and in InitPictures
    // into SelectCar.
    const std::size_t k = static_cast<std::size_t>(GameManager::Instance()->PackageType());
    if (k < PackageAtlas.size()) _SelectAtlas = PackageAtlas[k];
    else Log::Error("DrawManager: PackageAtlas[" + std::to_string(k) + "] is missing");
    if (TitleImage) TitleImage->sprite = MainAtlas.GetSprite(package + "_title");
    InitPictures();
}

void DrawManager::InitPictures() {
    const std::string package = PackageName();
    if (package.empty()) return;
    for (std::size_t i = 0; i < SelectImages.size(); ++i)
        if (SelectImages[i]) SelectImages[i]->sprite = _SelectAtlas.GetSprite(PictureName(package, static_cast<int>(i)));
    // Every decoration, not only those at the thumbnails' indices: with fewer thumbnails than
    // packages the previous package's decoration would otherwise stay up beside this one.
    for (GameObject* car : SelectCar)
        if (car) car->SetActive(false);
    const std::size_t k = static_cast<std::size_t>(GameManager::Instance()->PackageType());
    if (k < SelectCar.size() && SelectCar[k]) SelectCar[k]->SetActive(true);
    else Log::Error("DrawManager: SelectCar[" + std::to_string(k) + "] is missing");
}

void DrawManager::OnClickSelectPicture(int select) {
    GameManager* gm = GameManager::Instance();
    const std::string package = PackageName();
    if (!gm || package.empty()) return;
    // Only a thumbnail's own number names a picture (a script can pass any number).
    if (select < 0 || select >= static_cast<int>(SelectImages.size())) {
        Log::Error("DrawManager.OnClickSelectPicture: no picture " + std::to_string(select) + " (there are " +
                   std::to_string(SelectImages.size()) + ")");
        return;
    }
    gm->BGChange(BGName::DrawBG);
    if (SelectPictureObj) SelectPictureObj->SetActive(false);
    if (InGameObj) InGameObj->SetActive(true);
    Share::SoundManager::StopAudio("SelectBGM");
    Share::SoundManager::PlayBGM("Game3BGM");
    Share::SoundManager::PlayAudio("Button");
    if (CollisionPainter) CollisionPainter->InitRainBow();
    // Also ends a pulse left from the previous picture.
    ActiveCameraBtn(false);
    // Each chosen picture gets one capture of its own.
    _CameraUsed = false;
    // From here on the back button leads to the picture list and no longer to the lobby.
    _SelectPicture = select;
    if (Pens.size() > 1 && Pens[1]) Pens[1]->SetClearPer();
    else Log::Error("DrawManager: Pens[1] is missing");
    if (DrawLineImage) DrawLineImage->sprite = _SelectAtlas.GetSprite(PictureName(package, select));
    // The painted share counts inside this picture's own area.
    if (CollisionPainter) {
        if (const Sprite area = _SelectAtlas.Find(AreaName(package, select)))
            CollisionPainter->SetPictureArea(area);
        else
            Log::Error("DrawManager: " + _SelectAtlas.Name() + " has no picture area " + AreaName(package, select));
    }
}

// Hands the chosen colour to each pen and leaves the reaction to the pen's own StopTweenScale.
void DrawManager::SelectPen(Color SelectColor) {
    for (DrawPen* pen : Pens)
        if (pen) pen->StopTweenScale(SelectColor);
}

void DrawManager::ActivePenUI(bool active) {
    if (GameObject* holder = PenHolder()) holder->SetActive(active);
    if (GameManager* gm = GameManager::Instance()) gm->FunctionBtnActive(active);
}

void DrawManager::ActiveCameraBtn(bool active) {
    if (!CameraBtn) {
        Log::Error("DrawManager: CameraBtn is missing");
        return;
    }
    CameraBtn->SetActive(active);
    if (!active) {
        // The tween stops before the scale is set, or it could write over the 1 again. The reset
        // is needed because the pulse may be caught halfway, say at 0.8.
        Tween::Stop(*CameraBtn);
        CameraBtn->SetLocalScale({1, 1, 1});
        return;
    }
    // The pulse swings between the button's present scale and 0.75, so it relies on the hiding
    // branch having put the scale back to 1.
    const float s = CAMERA_PULSE_SCALE;
    Tween::ScaleTo(*CameraBtn, {s, s, s}, CAMERA_PULSE_SECONDS, {.ease = Ease::Linear, .pingPong = true, .space = Space::Local});
}

void DrawManager::OnClickCameraBtn() {
    if (_CameraUsed) {
        Log::Info("DrawManager: this picture is already captured");
        return;
    }
    if (Pens.empty() || !Pens[0]) {
        Log::Error("DrawManager: Pens[0] is missing");
        return;
    }
    // Set only once the pen is known to exist, so a missing pen does not use up the picture's
    // capture, and before ScreenShot, so a further tap is already refused while that runs.
    _CameraUsed = true;
    Pens[0]->ScreenShot();
}

void DrawManager::OpenScreenShotPopup(std::shared_ptr<Texture2D> tex) {
    if (!tex) {
        Log::Error("DrawManager.OpenScreenShotPopup: no screen texture");
        return;
    }
    // Held as a member because OK saves it later; a non-null value also tells Close and
    // DiscardScreenShot that a capture is open.
    _ScreenShotTex = std::move(tex);
    // Built from the member, since the move has left tex empty.
    const Sprite sprite = Sprite::FromTexture(_ScreenShotTex, {0.5f, 0.5f});
    if (PopupManager* popups = PopupManager::Instance()) popups->OpenScreenShotPopup(sprite);
}

// The return value lets only the first tap on OK or cancel go on: a second one finds no texture
// and so starts no second result sequence. The operation name only serves the error line.
bool DrawManager::DiscardScreenShot(const char* operation) {
    if (!_ScreenShotTex) {
        Log::Error(std::string("DrawManager.") + operation + ": no screenshot is open");
        return false;
    }
    _ScreenShotTex.reset();
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->CloseScreenShotPopup();
        // The hidden preview would otherwise keep the capture alive until the next one.
        if (popups->ScreenShotImage) popups->ScreenShotImage->sprite = Sprite();
    }
    return true;
}

void DrawManager::OnClickScreenShotOkBtn() {
    // Saving has to come before the discard, which lets go of the texture.
    if (_ScreenShotTex) Gallery::SaveImageToGallery(*_ScreenShotTex, ALBUM_NAME, ScreenShotFileName());
    if (DiscardScreenShot("OnClickScreenShotOkBtn")) StartSequence(Co_OpenResult());
}

void DrawManager::OnClickScreenShotCancelBtn() {
    if (DiscardScreenShot("OnClickScreenShotCancelBtn")) StartSequence(Co_OpenResult());
}

Sequence DrawManager::Co_OpenResult() {
    GameManager* gm = GameManager::Instance();
    if (!gm) co_return;
    gm->FunctionBtnActive(false);
    gm->SetButtonInActive(true);
    // Raised just before the wait, so a Close within that quarter second can tell LeaveGame that
    // the buttons are still locked.
    resultPending_ = true;
    co_await Wait::Seconds{RESULT_DELAY};
    resultPending_ = false;
    // The manager is fetched again because it may have gone during the wait. The result runs as
    // the manager's own sequence, so hiding this game does not end it.
    if (GameManager* later = GameManager::Instance()) later->StartSequence(later->Co_ResultAniStart());
}

void DrawManager::Close() {
    // Hiding ends the controller's sequences, and the router's capture with the painting screen.
    gameObject().SetActive(false);
    if (SelectPictureObj) SelectPictureObj->SetActive(false);
    // This also drops the queued points, so no rest of a stroke lands on the next picture.
    if (CollisionPainter) CollisionPainter->ClearCanvas();
    SelectPen(Color{0, 0, 0, 0});
    // Left during a capture or with its popup open (the back key works throughout): what the
    // capture hid comes back, and the capture is dropped unsaved.
    if (!Pens.empty() && Pens[0]) {
        if (SamplePainterManager* router = Pens[0]->PainterManager; router && router->TestBlink)
            router->TestBlink->SetActive(false);
        // Only a hidden holder is switched on, because ActivePenUI turns on the game manager's
        // function buttons as well.
        if (GameObject* holder = Pens[0]->gameObject().Parent(); holder && !holder->ActiveSelf()) ActivePenUI(true);
    }
    // Tested first, since DiscardScreenShot logs an error when nothing is held.
    if (_ScreenShotTex) DiscardScreenShot("Close");
    // Still true only when the wait was cut off: the hiding above ended the sequence before it
    // could lower the flag, so it is passed on here and then cleared.
    if (GameManager* gm = GameManager::Instance()) gm->LeaveGame(resultPending_);
    resultPending_ = false;
}

void DrawManager::OnClickBackBtn() {
    Close();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->BGChangeByPackage();
    // Close leaves _SelectPicture alone, so it still tells which screen the player was on.
    if (_SelectPicture == -1) {
        gm->OpenMainLobbyGameSelect();
        return;
    }
    Share::SoundManager::StopAudio("Game3BGM");
    Share::SoundManager::PlayBGM("SelectBGM");
    Init();
}

// Gathers the problems instead of stopping at the first, so one run lists them together.
void DrawManager::CheckNames(std::vector<std::string>& problems) const {
    const auto need = [&](bool ok, const std::string& what) {
        if (!ok) problems.push_back("DrawManager: " + what);
    };
    need(PackageAtlas.size() == 5, "PackageAtlas needs 5 entries, has " + std::to_string(PackageAtlas.size()));
    need(SelectCar.size() >= 5 && SelectCar.size() >= SelectImages.size(),
         "SelectCar needs an entry per package and per thumbnail, has " + std::to_string(SelectCar.size()));
    need(Pens.size() >= 2, "Pens needs at least two pens, has " + std::to_string(Pens.size()));
    need(!Pens.empty() && Pens[0] && Pens[0]->gameObject().Parent(), "Pens[0] needs a parent to hold the pens");
    const GameObject* canvas = CollisionPainter ? &CollisionPainter->gameObject() : nullptr;
    const Vec2 canvasSize = canvas && canvas->rect ? canvas->rect->size : Vec2{};
    for (int k = 0; k < 5; ++k) {
        const std::string package = ValueName(static_cast<PackageType>(k));
        need(MainAtlas.Has(package + "_title"), "MainAtlas has no sprite " + package + "_title");
        // Goes on to the next package instead of leaving the loop, so the remaining titles are
        // still checked when PackageAtlas is too short.
        if (k >= static_cast<int>(PackageAtlas.size())) continue;
        const Atlas& atlas = PackageAtlas[static_cast<std::size_t>(k)];
        for (int i = 0; i < static_cast<int>(SelectImages.size()); ++i) {
            need(atlas.Has(PictureName(package, i)), "PackageAtlas[" + std::to_string(k) + "] has no sprite " + PictureName(package, i));
            const Sprite area = atlas.Find(AreaName(package, i));
            need(static_cast<bool>(area), "PackageAtlas[" + std::to_string(k) + "] has no sprite " + AreaName(package, i));
            // The painted share compares the area with the canvas pixel by pixel.
            if (area && canvas)
                need(static_cast<int>(area.Size().x) == static_cast<int>(canvasSize.x) &&
                         static_cast<int>(area.Size().y) == static_cast<int>(canvasSize.y),
                     AreaName(package, i) + " is not the painter's size");
        }
    }
}
