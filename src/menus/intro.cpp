#include "menus/intro.h"

#include "core/enums.h"
#include "core/game_manager.h"
#include "platform/device/device.h"
#include "platform/scene/game_object.h"
#include "platform/base/log.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween.h"
#include "sound/sound_manager.h"

namespace {
void SlideToY(GameObject* obj, float y, const char* field) {
    if (!obj) {
        Log::Error(std::string("Intro: ") + field + " is not set");
        return;
    }
    Vec3 target = obj->LocalPosition();
    target.y = y;
    Tween::MoveTo(*obj, target, 1.0f, {.ease = Ease::OutBack, .space = Space::Local});
}
}  // namespace

void Intro::OpenCopyRight() {
    // The clip ends once; a second call would restart the title screen's timer.
    if (_CopyRightOpened) return;
    _CopyRightOpened = true;

    if (IntroVideo) {
        scene().Destroy(*IntroVideo);
        IntroVideo = nullptr;
    }
    if (GameManager* gm = GameManager::Instance()) gm->FinishIntro();
    if (CopyRight) CopyRight->SetActive(true);
    // Nothing waits for the answer; a refusal only matters when the drawing game saves.
    Device::RequestPermission(STORAGE_PERMISSION);
    // A delayed call, not a sequence: it must fire although the title root is still hidden.
    Invoke([this] { OpenIntro(); }, NOTICE_SECONDS);
}

void Intro::OpenIntro() {
    gameObject().SetActive(true);
    if (CopyRight) CopyRight->SetActive(false);
    if (GameManager* gm = GameManager::Instance()) gm->BGChange(BGName::Intro);
    Share::SoundManager::PlayBGM("MainBGM");

    SlideToY(Title, TITLE_Y, "Title");
    SlideToY(StartBtn, START_BTN_Y, "StartBtn");
    if (StartBtn) Tween::ScaleTo(*StartBtn, {1.1f, 1.1f, 1.1f}, 0.5f, {.pingPong = true, .space = Space::Local});
}

void Intro::OnClickStart() {
    gameObject().SetActive(false);
    if (GameManager* gm = GameManager::Instance()) gm->OpenMainLobbyPackage();
    Share::SoundManager::PlayAudio("Button");
}
