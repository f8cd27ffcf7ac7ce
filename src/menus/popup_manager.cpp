/*
 * Opens and closes two popups, a question with OK and cancel and a screenshot preview. The
 * question's OK actions are kept in a list of numbered handlers: opening it empties the list and
 * adds the given one, and the OK press runs whatever is registered then. The preview shrinks the
 * frame around the picture, and closing it restores the frame for the next opening.
 */
#include "menus/popup_manager.h"

#include "core/enums.h"
#include "core/scene_singleton.h"
#include "localisation/localized_text.h"
#include "platform/graphics/image.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/tween/tween.h"
#include "sound/sound_manager.h"

Ref<PopupManager> PopupManager::instance;

PopupManager* PopupManager::Instance() { return FindSceneSingleton(instance); }

void PopupManager::OpenNormalPopup(const std::string& text, OKBtnHandler handler) {
    if (!NormalPopup) {
        Log::Error("PopupManager: NormalPopup is not set");
        return;
    }
    NormalPopup->SetActive(true);
    // Actions of an earlier question must go first, or OK would run them along with the new one.
    _OKBtnHandler.clear();
    if (handler) AddOKBtnHandler(std::move(handler));
    if (msg) {
        msg->key = text;
        msg->ReloadText();
    } else {
        Log::Error("PopupManager: msg is not set");
    }
    // Drawn even without a character, so replays draw the same numbers.
    const int p = Random::Range(0, 5);
    if (SDSpineNormal) SDSpineNormal->SetAnimation(0, ValueName(static_cast<PackageType>(p)) + "_standing", true);
}

void PopupManager::OnClickOkBtn() {
    // With handlers present the popup is not hidden here; it stays open unless one of them closes
    // it.
    if (!_OKBtnHandler.empty()) {
        // A handler may add, remove or reopen; run the ones present at the press.
        const auto handlers = _OKBtnHandler;
        // Since a copy is walked, a handler removed by an earlier one during this press still runs
        // once more, and one added during it waits for the next press.
        for (const auto& [id, fn] : handlers) fn();
    } else if (NormalPopup) {
        NormalPopup->SetActive(false);
    }
    Share::SoundManager::PlayAudio("Button");
}

void PopupManager::OnClickCancel() {
    if (NormalPopup && NormalPopup->ActiveSelf()) NormalPopup->SetActive(false);
    Share::SoundManager::PlayAudio("Button");
}

PopupManager::HandlerId PopupManager::AddOKBtnHandler(OKBtnHandler handler) {
    // Ids start at 1, so 0 means that nothing was added, and removing 0 matches no entry.
    if (!handler) return 0;
    const HandlerId id = _NextHandlerId++;
    _OKBtnHandler.emplace_back(id, std::move(handler));
    return id;
}

void PopupManager::RemoveOKBtnHandler(HandlerId id) {
    std::erase_if(_OKBtnHandler, [id](const auto& entry) { return entry.first == id; });
}

void PopupManager::OpenScreenShotPopup(Sprite sprite) {
    if (!ScreenShotPopup || !ScreenShotImage) {
        Log::Error("PopupManager: ScreenShotPopup or ScreenShotImage is not set");
        return;
    }
    ScreenShotPopup->SetActive(true);
    ScreenShotImage->sprite = std::move(sprite);
    // The parent is scaled so that the frame and the picture shrink together, from the full size
    // that closing restores to half size in half a second.
    if (GameObject* frame = ScreenShotImage->gameObject().Parent())
        Tween::ScaleTo(*frame, {PREVIEW_SCALE, PREVIEW_SCALE, PREVIEW_SCALE}, PREVIEW_SECONDS, {.ease = Ease::Linear, .space = Space::Local});
}

void PopupManager::CloseScreenShotPopup() {
    if (ScreenShotImage) {
        if (GameObject* frame = ScreenShotImage->gameObject().Parent()) {
            // A preview still shrinking must not go on shrinking when the popup opens again.
            Tween::Stop(*frame);
            frame->SetLocalScale({1, 1, 1});
        }
    }
    if (ScreenShotPopup) ScreenShotPopup->SetActive(false);
    Share::SoundManager::PlayAudio("Button");
}

void PopupManager::CheckNames(std::vector<std::string>& problems) const {
    if (!SDSpineNormal) return;
    // The character is drawn at random, so a missing animation would show only now and then; each
    // of the five is checked here instead.
    for (int p = 0; p < 5; ++p) {
        const std::string name = ValueName(static_cast<PackageType>(p)) + "_standing";
        if (!SDSpineNormal->HasAnimation(name)) problems.push_back(gameObject().Path() + ": SDSpineNormal lacks \"" + name + "\"");
    }
}
