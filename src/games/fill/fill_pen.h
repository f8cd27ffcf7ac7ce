#pragma once
// One colour button of the fill game: shows a colour, hands it to the controller when pressed,
// and carries the wrong-choice and hint markers.
#include <cstdint>

#include "platform/base/vec.h"
#include "platform/flow/sequence.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"

class FillManager;
class Image;

class FillPen : public Component {
public:
    static constexpr Vec3 HINT_FIRST_POS{-140, -130, 0};

    GameObject* WrongImage = nullptr;
    GameObject* HintImage = nullptr;

    template <class V>
    void Reflect(V& v) {
        v.Field("WrongImage", WrongImage);
        v.Field("HintImage", HintImage);
        v.Operation("OnClickPen", &FillPen::OnClickPen);
    }

    void Init(FillManager* manager, int num);
    void ChangeColor(Color color);
    void OnClickPen();
    Sequence Co_Wrong();
    void ActiveHint(bool active);

    // The tint of the pen's image: its colour.
    Color CurrentColor() const;
    int Num() const { return _Num; }
    FillManager* Manager() const { return _Manager; }

private:
    Image* PenImage() const;

    FillManager* _Manager = nullptr;
    std::int32_t _Num = 0;
};
