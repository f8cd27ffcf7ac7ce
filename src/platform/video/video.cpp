#include "platform/video/video.h"

#include "platform/video/fake_video.h"
#include "platform/video/mpv_video.h"

namespace {
// The run's choice of backend; one of the engine's singletons, set by the app at start.
Video::Factory& Chosen() {
    static Video::Factory factory;
    return factory;
}
}  // namespace

namespace Video {
void SetBackend(Factory factory) { Chosen() = std::move(factory); }

std::unique_ptr<VideoBackend> MakeBackend() {
    if (Chosen()) return Chosen()();
    return std::make_unique<FakeVideo>(0.5f);
}

void UseFake(std::optional<float> beginAfter, std::optional<float> failAfter) {
    SetBackend([beginAfter, failAfter] { return std::make_unique<FakeVideo>(beginAfter, failAfter); });
}

bool RealPlayerAvailable() { return MpvVideo::Available(); }

void UseMpv(bool sound) {
    SetBackend([sound] {
        MpvVideo::Options o;
        o.sound = sound;
        return std::make_unique<MpvVideo>(o);
    });
}
}  // namespace Video
