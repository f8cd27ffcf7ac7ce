/*
 * Holds a pen's state and passes its presses on. Init ties the pen to a manager and a number and
 * clears both markers. ChangeColor stores the colour as the image's tint, and a press reads that
 * tint back and sends it with the number to CheckAnswer, so there is no second copy to keep in
 * step.
 */
#include "games/fill/fill_pen.h"

#include "games/fill/fill_manager.h"
#include "platform/base/log.h"
#include "platform/graphics/image.h"
#include "platform/tween/tween.h"

Image* FillPen::PenImage() const {
    Image* image = gameObject().GetComponent<Image>();
    if (!image) Log::Error("FillPen " + gameObject().Path() + ": no image to show the colour");
    return image;
}

void FillPen::Init(FillManager* manager, int num) {
    _Manager = manager;
    if (WrongImage) WrongImage->SetActive(false);
    // Back at rest as well: a picture left while the hint bobbed must not start the next one
    // from half-way up.
    ActiveHint(false);
    _Num = num;
}

void FillPen::ChangeColor(Color color) {
    if (Image* image = PenImage()) image->color = color;
}

Color FillPen::CurrentColor() const {
    // Looked up without PenImage, so a pen with no image reads as white and logs nothing.
    const Image* image = gameObject().GetComponent<Image>();
    return image ? image->color : Color::White();
}

void FillPen::OnClickPen() {
    if (!_Manager) {
        Log::Error("FillPen " + gameObject().Path() + ": pressed before the game set it up");
        return;
    }
    if (Image* image = PenImage()) _Manager->CheckAnswer(image->color, _Num);
}

Sequence FillPen::Co_Wrong() {
    if (WrongImage) WrongImage->SetActive(true);
    co_await Wait::Seconds{1.0f};
    if (WrongImage) WrongImage->SetActive(false);
}

void FillPen::ActiveHint(bool active) {
    if (!HintImage) return;
    HintImage->SetActive(active);
    if (!active) {
        // The bobbing is stopped before the position is reset, or it would move the marker off its
        // rest again.
        Tween::Stop(*HintImage);
        HintImage->SetLocalPosition(HINT_FIRST_POS);
        return;
    }
    Tween::MoveBy(*HintImage, {0.05f, 0.5f, 0}, 0.5f, {.ease = Ease::Linear, .pingPong = true});
}
