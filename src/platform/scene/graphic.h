#pragma once
// Anything drawn with a tint: images, sprite renderers, labels. Colour and alpha tweens act on
// the first graphic of their object.
#include "platform/scene/component.h"
#include "platform/base/vec.h"

class Graphic : public Component {
public:
    Color color = Color::White();
};
