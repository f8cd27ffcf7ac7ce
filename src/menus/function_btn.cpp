/*
 * Shows, hides and places the back and home buttons, passes their clicks on to GameManager, and
 * moves this object between two canvases. A reference that is not set is logged and its step
 * skipped, while a click without a GameManager does nothing.
 */
#include "menus/function_btn.h"

#include "core/game_manager.h"
#include "platform/scene/game_object.h"
#include "platform/base/log.h"

namespace {
void Show(GameObject* obj, bool active, const char* field) {
    if (!obj) {
        Log::Error(std::string("FunctionBtn: ") + field + " is not set");
        return;
    }
    obj->SetActive(active);
}

void Place(GameObject* obj, Vec3 pos, const char* field) {
    if (!obj) {
        Log::Error(std::string("FunctionBtn: ") + field + " is not set");
        return;
    }
    obj->SetLocalPosition(pos);
}
}  // namespace

void FunctionBtn::OnClickBackBtn() {
    if (GameManager* gm = GameManager::Instance()) gm->ClickBackButton();
}

void FunctionBtn::OnClickHomeBtn() {
    if (GameManager* gm = GameManager::Instance()) gm->ClickHomeButton();
}

void FunctionBtn::ActiveBackBtn(bool active) { Show(BackBtnObj, active, "BackBtnObj"); }

void FunctionBtn::ActiveHomeBtn(bool active) { Show(HomeBtnObj, active, "HomeBtnObj"); }

void FunctionBtn::ChangePos(bool oriPos) {
    Place(BackBtnObj, oriPos ? LEFT_BACK_POS : DOWN_BACK_POS, "BackBtnObj");
    Place(HomeBtnObj, oriPos ? LEFT_HOME_POS : DOWN_HOME_POS, "HomeBtnObj");
}

void FunctionBtn::ChangeCanvas(bool main) {
    GameObject* canvas = main ? CanvasMain : CanvasOverLay;
    if (!canvas) {
        Log::Error(std::string("FunctionBtn: ") + (main ? "CanvasMain" : "CanvasOverLay") + " is not set");
        return;
    }
    // Origin and unit scale on the new canvas keep the layout whatever that canvas's scale is.
    GameObject& pair = gameObject();
    // Has to be read before SetParent, after which the index belongs to the new canvas. It is
    // stored only when leaving CanvasMain for another canvas: a pair at index 2 there goes to the
    // overlay and comes back to 2.
    if (pair.Parent() == CanvasMain && canvas != CanvasMain) placeOnMain_ = pair.SiblingIndex();
    pair.SetParent(canvas, false);
    if (canvas == CanvasMain && placeOnMain_) pair.SetSiblingIndex(*placeOnMain_);
    gameObject().SetLocalPosition({0, 0, 0});
    gameObject().SetLocalScale({1, 1, 1});
}
