#pragma once
// A UI text label drawn with the system's Hangul-capable font. "\n" breaks lines and long lines
// wrap at spaces to the rectangle's width (centred vertically in it); with richText, <b>..</b>
// and <color=#rrggbb>..</color> are honoured.
#include <string>

#include "platform/scene/graphic.h"

class Label : public Graphic {
public:
    enum class Align { Left = 0, Center = 1, Right = 2 };
    friend bool NamesAValue(Align a) { return a == Align::Left || a == Align::Center || a == Align::Right; }
    std::string text;
    float fontSize = 48;  // canvas units
    Align align = Align::Center;
    bool richText = false;
    Color outline = Color::Clear();  // clear: no outline

    template <class V>
    void Reflect(V& v) {
        v.Field("text", text);
        v.Field("color", color);
        v.Field("fontSize", fontSize, Range{0, 1000});
        v.Field("align", align);
        v.Field("richText", richText);
        v.Field("outline", outline);
    }
};
