// A window sent only what changed must be shown whole again when the system lost its pixels
// (an expose), even when nothing in the game changed, as when it holds still.
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/renderer.h"
#include "platform/window/event_pump.h"
#include "support/render_fixture.h"

namespace {
using namespace render_fixture;

// The one window this test made (SDL numbers windows from 1 in a process).
SDL_Window* TheWindow() {
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

Color ShownAt(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || SDL_LockSurface(s) != 0) return {};
    Uint32 pixel = 0;
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    SDL_memcpy(&pixel, p, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

TEST_F(CameraReset, AnExposedWindowIsShownWholeAgainThoughNothingChanged) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // the same window on every machine
    Renderer::Options o;
    o.headless = false;
    o.width = 320;
    o.height = 180;
    Renderer r(o);
    ASSERT_TRUE(r.Ok()) << r.Error();
    SDL_Window* window = TheWindow();
    ASSERT_NE(window, nullptr);
    Scene scene;
    GameObject& canvas = MakeCanvas(scene);
    MakeBox(canvas, "Box", {0, 0, 0}, {400, 400}, kGreen);
    r.Draw(scene);
    r.Present();
    ASSERT_TRUE(Near(ShownAt(window, 160, 90), kGreen)) << Show(ShownAt(window, 160, 90));

    // The system loses the window's pixels; the game's frame is the same as before.
    SDL_FillRect(SDL_GetWindowSurface(window), nullptr, 0);
    r.Draw(scene);
    r.Present();
    EXPECT_TRUE(Near(ShownAt(window, 160, 90), kBlack)) << "an unchanged frame sends nothing";

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
    EventPump::Pump(r);
    EXPECT_TRUE(Near(ShownAt(window, 160, 90), kGreen)) << "shown again without a new frame: " << Show(ShownAt(window, 160, 90));
    EXPECT_TRUE(Near(ShownAt(window, 5, 5), kBlack)) << "the background around it too";
}

}  // namespace
