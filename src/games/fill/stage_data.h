#pragma once
// One fill picture: how many part sprites make it and how many of them, from part 0 on, the
// child colours.
#include <cstdint>
#include <vector>

#include "games/fill/parts_data.h"

struct StageData {
    std::int32_t AllCount = 0;
    std::int32_t ChangeCount = 0;
    std::vector<PartsData> PartsColorData;  // entry k describes part k

    template <class V>
    void Reflect(V& v) {
        v.Field("AllCount", AllCount);
        v.Field("ChangeCount", ChangeCount);
        v.Field("PartsColorData", PartsColorData);
    }
};
