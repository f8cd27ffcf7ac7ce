#pragma once
// The popup windows: the question with OK and cancel (the quit question), and the screenshot
// preview.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/graphics/sprite.h"

class Image;
class LocalizedText;
class SkeletonAnimation;

class PopupManager : public Component {
public:
    using OKBtnHandler = std::function<void()>;
    using HandlerId = std::uint64_t;

    static Ref<PopupManager> instance;
    static PopupManager* Instance();

    GameObject* NormalPopup = nullptr;
    GameObject* ScreenShotPopup = nullptr;
    LocalizedText* msg = nullptr;
    SkeletonAnimation* SDSpineNormal = nullptr;
    Image* ScreenShotImage = nullptr;

    static constexpr float PREVIEW_SCALE = 0.5f;
    static constexpr float PREVIEW_SECONDS = 0.5f;

    template <class V>
    void Reflect(V& v) {
        v.Field("NormalPopup", NormalPopup);
        v.Field("ScreenShotPopup", ScreenShotPopup);
        v.Field("msg", msg);
        v.Field("SDSpineNormal", SDSpineNormal);
        v.Field("ScreenShotImage", ScreenShotImage);
        v.Operation("OnClickOkBtn", &PopupManager::OnClickOkBtn);
        v.Operation("OnClickCancel", &PopupManager::OnClickCancel);
        v.Operation("CloseScreenShotPopup", &PopupManager::CloseScreenShotPopup);
    }

    void CheckNames(std::vector<std::string>& problems) const override;

    // An empty handler is allowed: OK then only closes the popup.
    void OpenNormalPopup(const std::string& text, OKBtnHandler handler);
    void OnClickOkBtn();
    void OnClickCancel();
    void OpenScreenShotPopup(Sprite sprite);
    void CloseScreenShotPopup();

    // The OK action is an event: actions can be added and removed; OpenNormalPopup replaces them all.
    HandlerId AddOKBtnHandler(OKBtnHandler handler);
    void RemoveOKBtnHandler(HandlerId id);
    bool HasOKBtnHandler() const { return !_OKBtnHandler.empty(); }

private:
    std::vector<std::pair<HandlerId, OKBtnHandler>> _OKBtnHandler;
    HandlerId _NextHandlerId = 1;
};
