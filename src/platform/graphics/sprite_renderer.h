#pragma once
// A sprite drawn in the world pass, ordered by sortingOrder, at its own size times the object's
// scale: 100 pixels a world unit, or one pixel a canvas unit under a canvas.
#include "platform/scene/graphic.h"
#include "platform/graphics/sprite.h"

class SpriteRenderer : public Graphic {
public:
    Sprite sprite;
    int sortingOrder = 0;  // higher draws on top
    bool flipX = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("sprite", sprite);
        v.Field("color", color);
        v.Field("sortingOrder", sortingOrder);
        v.Field("flipX", flipX);
    }
};
