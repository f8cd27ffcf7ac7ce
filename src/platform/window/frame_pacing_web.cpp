// In the browser the page paces the frames: one of its animation frames is one game frame, and
// nothing may block or sleep. A hidden tab gets no animation frames, so the game holds still.
#include "platform/window/event_pump.h"

#include <emscripten.h>
#include <emscripten/stack.h>

#include <utility>

namespace {
// The page's frame loop: what runs at each animation frame, and once it ends. One of the
// engine's singletons, since the browser calls back a plain function.
struct PageLoop {
    std::function<bool()> frame;
    std::function<int()> done;
};

PageLoop& Loop() {
    static PageLoop loop;
    return loop;
}

// 1 while there are frames to come.
extern "C" EMSCRIPTEN_KEEPALIVE int wobblebus_page_frame() {
    PageLoop& loop = Loop();
    if (loop.frame && loop.frame()) return 1;
    loop.frame = nullptr;
    // Moved out first: `done` may start another loop.
    const std::function<int()> done = std::exchange(loop.done, nullptr);
    const int code = done ? done() : 0;
    EM_ASM({
        if (typeof Module.wobblebusEnded === 'function') Module.wobblebusEnded($0);
    }, code);
    return 0;
}
}  // namespace

namespace EventPump {
void WaitForEvent(double /*seconds*/) {}  // the next frame comes when the page has one

double Now() { return emscripten_get_now() / 1000.0; }

void PaceFrame(double /*seconds*/) {}

int RunFrames(const std::function<bool()>& frame, const std::function<int()>& done) {
    Loop() = PageLoop{frame, done};
    // The caller's frames must outlive this call, which ends by unwinding them to the browser.
    // Unwinding through the exception handlers puts the stack pointer back above them, and every
    // later call from the page (a frame, SDL's event and audio handlers) would reuse their memory:
    // once the unwinding is over, the stack starts below them for good.
    const uintptr_t kept = emscripten_stack_get_current() - 64;
    EM_ASM(
        {
            var kept = $0;
            Promise.resolve().then(function() { stackRestore(kept); });
            function tick() {
                stackRestore(kept);
                if (Module['_wobblebus_page_frame']()) requestAnimationFrame(tick);
            }
            requestAnimationFrame(tick);
        },
        kept);
    emscripten_exit_with_live_runtime();
    return 0;  // not reached
}
}  // namespace EventPump
