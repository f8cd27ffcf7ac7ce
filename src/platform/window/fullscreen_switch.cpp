#include "platform/window/fullscreen_switch.h"

#include <utility>

FullscreenSwitch::FullscreenSwitch(Window window, double settleSeconds) : window_(std::move(window)), settle_(settleSeconds) {}

void FullscreenSwitch::Toggle() {
    const bool from = wish_ ? *wish_ : (window_.fullscreen && window_.fullscreen());
    wish_ = !from;
}

std::optional<bool> FullscreenSwitch::Step() {
    if (!wish_ || !window_.setFullscreen) return std::nullopt;
    if (settledAt_ && window_.now && window_.now() < *settledAt_) return std::nullopt;
    const bool wanted = *wish_;
    wish_.reset();
    // Pressed an even number of times: nothing to do.
    if (window_.fullscreen && window_.fullscreen() == wanted) return std::nullopt;
    const bool done = window_.setFullscreen(wanted);
    // Settling counts from the switch's end, a failed one too: no storm of retries.
    if (window_.now) settledAt_ = window_.now() + settle_;
    if (!done) return std::nullopt;
    return wanted;
}
