#pragma once
// The scene's notion of time. Game time runs at timeScale; real time does not.
#include <cstdint>

struct FrameClock {
    double gameTime = 0;     // seconds of scaled time since start
    double realTime = 0;     // seconds of unscaled time since start
    float deltaTime = 0;     // scaled seconds of the current frame
    float realDeltaTime = 0;
    float timeScale = 1;
    std::uint64_t frame = 0;  // the current frame number, 0 before the first frame
};
