// The browser has no libmpv: this player fails every clip as a clip that cannot be loaded, and
// says at once that it cannot play, so the app can treat the reward clips as unavailable.
#include "platform/video/mpv_video.h"

#include "platform/graphics/texture.h"

struct MpvVideo::Impl {
    std::string error = "no clip player in the browser";
    bool failPending = false;
};

MpvVideo::MpvVideo(const Options& /*options*/) : impl_(std::make_unique<Impl>()) {}
MpvVideo::~MpvVideo() = default;

bool MpvVideo::Available() { return false; }
bool MpvVideo::Ok() const { return false; }
const std::string& MpvVideo::Error() const { return impl_->error; }

void MpvVideo::Play(const VideoLink& /*link*/) { impl_->failPending = true; }
void MpvVideo::Stop() { impl_->failPending = false; }
void MpvVideo::Hold(bool /*hold*/) {}
void MpvVideo::SetVolume(float /*volume*/) {}

std::vector<VideoNotice> MpvVideo::Poll(float /*dt*/) {
    if (!impl_->failPending) return {};
    impl_->failPending = false;
    return {VideoNotice{VideoNotice::Kind::Failed, impl_->error}};
}

bool MpvVideo::TakeFrame(std::shared_ptr<Texture2D>& /*frame*/) { return false; }
double MpvVideo::Position() const { return -1; }
bool MpvVideo::AudioPlaying() const { return false; }
bool MpvVideo::Idle() const { return true; }
double MpvVideo::VolumePercent() const { return 0; }
