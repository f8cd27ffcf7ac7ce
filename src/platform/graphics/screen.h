#pragma once
// The screen as the game sees it: its size in pixels and, at the end of a frame, its pixels.
#include <functional>
#include <memory>

class Texture2D;

namespace Screen {
int Width();
int Height();
// The current frame, 8-bit RGB with (0, 0) the lower-left pixel; after Wait::EndOfFrame it
// holds everything the frame drew. Headless frames are drawn for the occasion. Null, and an
// error line, when nothing draws.
std::shared_ptr<Texture2D> Capture();
// The app connects its renderer here; returns the previous reader.
using Reader = std::function<std::shared_ptr<Texture2D>()>;
Reader SetReader(Reader reader);
}  // namespace Screen
