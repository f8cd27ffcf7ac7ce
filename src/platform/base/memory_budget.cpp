/*
 * Finds the first limit a width and height break and words it; an empty text means they fit, so
 * verdict and message come from one test.
 */
#include "platform/base/memory_budget.h"

#include <cmath>
#include <cstdio>

namespace MemoryBudget {

bool Fits(double w, double h) { return Over(w, h).empty(); }

std::string Over(double w, double h) {
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(w >= 0) || !(h >= 0)) return "a size is 0 or more";
    if (w > kMaxSide || h > kMaxSide) return "more than " + std::to_string(kMaxSide) + " pixels a side";
    return OverPixels(w, h);
}

std::string OverPixels(double w, double h) {
    if (!(w >= 0) || !(h >= 0)) return "a size is 0 or more";
    // Exactly at the limit still fits: 8192 x 4096 is 33554432.
    if (w * h > static_cast<double>(kMaxPixels)) {
        char text[96];
        std::snprintf(text, sizeof text, "%.0f x %.0f pixels is more than %lld pixels", w, h, static_cast<long long>(kMaxPixels));
        return text;
    }
    return {};
}

}  // namespace MemoryBudget
