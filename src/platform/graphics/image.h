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
    // Set at run time, never by the scene: the rectangle is a window through the frame onto
    // what lies beneath the game's screen (in the browser, the page under the canvas); whatever
    // is drawn after it covers it as usual. A screen with nothing beneath shows black there.
    bool seeThrough = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("sprite", sprite);
        v.Field("color", color);
        v.Field("raycastTarget", raycastTarget);
        v.Field("preserveAspect", preserveAspect);
    }
};
