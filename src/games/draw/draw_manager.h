#pragma once
// The free drawing game: a picture chosen from the package's line pictures, painted with pens
// over the texture painter; once enough is painted the camera button captures the screen, and
// the screenshot popup saves the capture into the gallery or discards it before the result.
#include <memory>
#include <string>
#include <vector>

#include "games/draw/draw_game_base.h"
#include "platform/base/vec.h"
#include "platform/graphics/image.h"
#include "platform/graphics/sprite.h"
#include "platform/graphics/sprite_renderer.h"
#include "platform/scene/game_object.h"

class DrawPen;
class SampleCollisionPainter;
class Texture2D;

class DrawManager : public DrawGameBase {
public:
    static constexpr const char* ALBUM_NAME = "Wobblebus";
    static constexpr const char* SCREENSHOT_TIME_PATTERN = "dd-MM-yyyy-HH-mm-ss";
    static constexpr float CAMERA_PULSE_SCALE = 0.75f;
    static constexpr float CAMERA_PULSE_SECONDS = 0.5f;
    static constexpr float RESULT_DELAY = 0.25f;

    GameObject* SelectPictureObj = nullptr;
    GameObject* InGameObj = nullptr;
    GameObject* CameraBtn = nullptr;
    SpriteRenderer* DrawLineImage = nullptr;
    SampleCollisionPainter* CollisionPainter = nullptr;
    Atlas MainAtlas;
    Image* TitleImage = nullptr;
    std::vector<Atlas> PackageAtlas;      // by package
    std::vector<Image*> SelectImages;     // the thumbnails; the index is the picture number
    std::vector<GameObject*> SelectCar;   // decoration of the selection screen, by package
    std::vector<DrawPen*> Pens;           // Pens[0]'s parent holds the pens; Pens[1] is the default

    template <class V>
    void Reflect(V& v) {
        v.Field("SelectPictureObj", SelectPictureObj);
        v.Field("InGameObj", InGameObj);
        v.Field("CameraBtn", CameraBtn);
        v.Field("DrawLineImage", DrawLineImage);
        v.Field("CollisionPainter", CollisionPainter);
        v.Field("MainAtlas", MainAtlas);
        v.Field("TitleImage", TitleImage);
        v.Field("PackageAtlas", PackageAtlas);
        v.Field("SelectImages", SelectImages);
        v.Field("SelectCar", SelectCar);
        v.Field("Pens", Pens);
        v.Operation("Init", &DrawManager::Init);
        v.Operation("Close", &DrawManager::Close);
        v.Operation("OnClickBackBtn", &DrawManager::OnClickBackBtn);
        v.Operation("OnClickSelectPicture", &DrawManager::OnClickSelectPicture);
        v.Operation("ActivePenUI", &DrawManager::ActivePenUI);
        v.Operation("ActiveCameraBtn", &DrawManager::ActiveCameraBtn);
        v.Operation("OnClickCameraBtn", &DrawManager::OnClickCameraBtn);
        v.Operation("OnClickScreenShotOkBtn", &DrawManager::OnClickScreenShotOkBtn);
        v.Operation("OnClickScreenShotCancelBtn", &DrawManager::OnClickScreenShotCancelBtn);
    }

    void Init() override;
    void Close() override;
    void OnClickBackBtn() override;
    Sequence Co_OpenResult() override;

    void InitPictures();
    void OnClickSelectPicture(int select);
    void SelectPen(Color SelectColor);
    void ActivePenUI(bool active) override;
    void ActiveCameraBtn(bool active) override;
    void OnClickCameraBtn();
    void OpenScreenShotPopup(std::shared_ptr<Texture2D> tex) override;
    void OnClickScreenShotOkBtn();
    void OnClickScreenShotCancelBtn();

    void CheckNames(std::vector<std::string>& problems) const override;

    // Run-time state, for checks and tests.
    int SelectPicture() const { return _SelectPicture; }
    const Atlas& SelectAtlas() const { return _SelectAtlas; }
    const std::shared_ptr<Texture2D>& ScreenShotTex() const { return _ScreenShotTex; }
    bool CameraUsed() const { return _CameraUsed; }
    // The parent of Pens[0], or null with an error line.
    GameObject* PenHolder() const;
    // "Screenshot_" + the local time + ".png".
    static std::string ScreenShotFileName();

private:
    // The current package's value name, or empty (with an error line) when there is none.
    std::string PackageName() const;
    // Drops the capture and closes the popup; false when no capture is held.
    bool DiscardScreenShot(const char* operation);

    Atlas _SelectAtlas;
    std::shared_ptr<Texture2D> _ScreenShotTex;
    int _SelectPicture = -1;
    // One capture a picture: a second tap while the flash runs would photograph the first
    // capture's popup, and a tap after OK or cancel would open a popup over the celebration.
    bool _CameraUsed = false;
    // The closing has locked the buttons and not yet handed over to the celebration: a close
    // gives them back.
    bool resultPending_ = false;
};
