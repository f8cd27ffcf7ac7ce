#pragma once
// A UI image: its sprite stretched over its object's rectangle, tinted. Without a sprite it is a
// plain rectangle of its colour.
#include "platform/scene/graphic.h"
#include "platform/graphics/sprite.h"

class Image : public Graphic {
public:
    Sprite sprite;
    bool raycastTarget = true;  // takes pointer events
    bool preserveAspect = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("sprite", sprite);
        v.Field("color", color);
        v.Field("raycastTarget", raycastTarget);
        v.Field("preserveAspect", preserveAspect);
    }
};
