#pragma once
// A world sprite at its own size (100 pixels a world unit) times the object's scale.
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
