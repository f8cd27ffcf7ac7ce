#pragma once
// The back and home buttons above the lobby and the games: two layouts, two canvases.
#include <cstddef>
#include <optional>

#include "platform/scene/component.h"
#include "platform/base/vec.h"

class GameObject;

class FunctionBtn : public Component {
public:
    static constexpr Vec3 LEFT_BACK_POS{-800, 400, 0};
    static constexpr Vec3 LEFT_HOME_POS{-630, 400, 0};
    static constexpr Vec3 DOWN_BACK_POS{-816, -376, 0};
    static constexpr Vec3 DOWN_HOME_POS{-586, -376, 0};

    GameObject* CanvasMain = nullptr;
    GameObject* CanvasOverLay = nullptr;
    GameObject* BackBtnObj = nullptr;
    GameObject* HomeBtnObj = nullptr;

    template <class V>
    void Reflect(V& v) {
        v.Field("CanvasMain", CanvasMain);
        v.Field("CanvasOverLay", CanvasOverLay);
        v.Field("BackBtnObj", BackBtnObj);
        v.Field("HomeBtnObj", HomeBtnObj);
        v.Operation("OnClickBackBtn", &FunctionBtn::OnClickBackBtn);
        v.Operation("OnClickHomeBtn", &FunctionBtn::OnClickHomeBtn);
        v.Operation("ActiveBackBtn", &FunctionBtn::ActiveBackBtn);
        v.Operation("ActiveHomeBtn", &FunctionBtn::ActiveHomeBtn);
        v.Operation("ChangePos", &FunctionBtn::ChangePos);
        v.Operation("ChangeCanvas", &FunctionBtn::ChangeCanvas);
    }

    void OnClickBackBtn();
    void OnClickHomeBtn();
    void ActiveBackBtn(bool active);
    void ActiveHomeBtn(bool active);
    void ChangePos(bool oriPos);
    void ChangeCanvas(bool main);

private:
    // The pair's place among the main canvas's children, as the scene gave it: back there it
    // draws, and takes taps, below the popups again.
    std::optional<std::size_t> placeOnMain_;
};
