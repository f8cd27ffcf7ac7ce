#pragma once
// Anything drawn with a tint: images, sprite renderers, labels. Colour and alpha tweens act on
// the first graphic of their object.
#include "platform/component.h"
#include "platform/vec.h"

class Graphic : public Component {
public:
    Color color = Color::White();
};
