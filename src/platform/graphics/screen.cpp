#include "platform/graphics/screen.h"

#include <utility>

#include "platform/scene/camera.h"
#include "platform/base/log.h"
#include "platform/graphics/texture.h"

namespace {
// The one screen; set by the app for as long as its renderer lives.
Screen::Reader& CurrentReader() {
    static Screen::Reader reader;
    return reader;
}
}  // namespace

namespace Screen {
int Width() { return Camera::Main().ScreenWidth(); }
int Height() { return Camera::Main().ScreenHeight(); }

std::shared_ptr<Texture2D> Capture() {
    std::shared_ptr<Texture2D> frame = CurrentReader() ? CurrentReader()() : nullptr;
    if (!frame) Log::Error("cannot read the screen: nothing draws it");
    return frame;
}

Reader SetReader(Reader reader) { return std::exchange(CurrentReader(), std::move(reader)); }
}  // namespace Screen
