#pragma once
// One part of a fill picture: the colour that colours it and the colours the pens offer for it.
#include <vector>

#include "platform/base/vec.h"

struct PartsData {
    Color CorrectColor;
    std::vector<Color> AnswerColors;  // shuffled before use

    template <class V>
    void Reflect(V& v) {
        v.Field("CorrectColor", CorrectColor);
        v.Field("AnswerColors", AnswerColors);
    }
};
