#pragma once
// Which backend the video players of this run use: the scripted headless twin (the default, so
// tests and scripted runs touch no file and no network) or libmpv.
#include <functional>
#include <memory>
#include <optional>

class VideoBackend;

namespace Video {
using Factory = std::function<std::unique_ptr<VideoBackend>()>;
// Players made after this call use `factory`; an empty one goes back to the default.
void SetBackend(Factory factory);
std::unique_ptr<VideoBackend> MakeBackend();
// The headless twin: playback "begins" this many game seconds after a play; nothing: never.
// With `failAfter`, the clip fails that many seconds after a play.
void UseFake(std::optional<float> beginAfter = 0.5f, std::optional<float> failAfter = std::nullopt);
// libmpv; `sound` false plays without an audio output.
void UseMpv(bool sound);
// Whether this build can play clips for real at all (the browser's plays them in the page).
bool RealPlayerAvailable();
}  // namespace Video
