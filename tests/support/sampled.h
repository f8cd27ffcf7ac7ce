#pragma once
// A looping animation watched frame by frame: the lowest and highest value it reached.
#include <algorithm>
#include <functional>
#include <limits>

struct Span {
    float lo = std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::lowest();
    void Add(float v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    float Width() const { return hi - lo; }
};

// Reads `value` after each of `frames` calls of `frame`.
inline Span Sample(const std::function<void()>& frame, const std::function<float()>& value, int frames) {
    Span span;
    for (int i = 0; i < frames; ++i) {
        frame();
        span.Add(value());
    }
    return span;
}
