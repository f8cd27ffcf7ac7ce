#include "platform/video/video_player.h"

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/graphics/texture.h"
#include "platform/scene/scene.h"
#include "platform/video/video.h"
#include "platform/video/video_backend.h"
#include "platform/video/video_link.h"

namespace {
void TraceVideo(const char* op, const std::string& url) {
    Trace::Emit(TraceEvent("video").Add("op", op).Add("url", url));
}
}  // namespace

VideoPlayer::VideoPlayer() { Listen(); }
// A spawned copy gets the fields; the clip and its backend stay with the original.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other), onBegin(other.onBegin), onFail(other.onFail), waitingArt(other.waitingArt), failedArt(other.failedArt) {
    Listen();
}
VideoPlayer::~VideoPlayer() { Device::RemoveHoldListener(holdListener_); }

void VideoPlayer::Listen() {
    holdListener_ = Device::AddHoldListener([this](bool holding) {
        if (backend_) backend_->Hold(holding);
    });
}

void VideoPlayer::Play(std::string url) {
    TraceVideo("play", url);
    if (backend_ && phase_ != Phase::Idle) backend_->Stop();
    url_ = std::move(url);
    SetPicture(false);
    std::string why;
    const auto link = ParseVideoLink(url_, why);
    if (!link) {
        Fail(why);
        return;
    }
    if (!backend_) {
        backend_ = Video::MakeBackend();
        if (Device::Holding()) backend_->Hold(true);
        volume_.reset();
    }
    FollowVolume();
    phase_ = Phase::Loading;
    ShowArt(true, false);
    backend_->Play(*link);
}

void VideoPlayer::Stop() {
    TraceVideo("stop", url_);
    Halt(true);
}

void VideoPlayer::Halt(bool /*told*/) {
    if (backend_) backend_->Stop();
    phase_ = Phase::Idle;
    SetPicture(false);
    ShowArt(false, false);
}

void VideoPlayer::OnDisable() {
    // Hidden with the container while a clip loads or plays: it must not go on behind the game.
    if (phase_ != Phase::Loading && phase_ != Phase::Playing) return;
    TraceVideo("stop", url_);
    Halt(false);
}

// The clip's sound is part of the music: it follows the listener's music volume and mute.
void VideoPlayer::FollowVolume() {
    const float volume = Audio::OutputVolume(Audio::Group::Music, 1.0f);
    if (volume_ == volume) return;
    volume_ = volume;
    backend_->SetVolume(volume);
}

void VideoPlayer::Update() {
    if (!backend_ || phase_ == Phase::Idle || phase_ == Phase::Failed) return;
    FollowVolume();
    for (const VideoNotice& n : backend_->Poll(scene().Clock().deltaTime)) {
        if (phase_ != Phase::Loading && phase_ != Phase::Playing) break;
        if (n.kind == VideoNotice::Kind::Began && phase_ == Phase::Loading) {
            phase_ = Phase::Playing;
            ShowArt(false, false);
            TraceVideo("begin", url_);
            if (onBegin.target) onBegin.Invoke();
        } else if (n.kind == VideoNotice::Kind::Failed) {
            Fail(n.detail);
        }
    }
    if (phase_ == Phase::Playing && backend_->TakeFrame(frame_)) SetPicture(true);
}

void VideoPlayer::Fail(const std::string& why) {
    Log::Error("video: cannot play " + url_ + ": " + why);
    if (backend_) backend_->Stop();
    phase_ = Phase::Failed;
    SetPicture(false);
    ShowArt(false, true);
    if (onFail.target) onFail.Invoke();
}

void VideoPlayer::ShowArt(bool waiting, bool failed) {
    if (waitingArt && waitingArt->ActiveSelf() != waiting) waitingArt->SetActive(waiting);
    if (failedArt && failedArt->ActiveSelf() != failed) failedArt->SetActive(failed);
}

void VideoPlayer::SetPicture(bool shown) {
    Image* image = gameObject().GetComponent<Image>();
    if (!image) return;
    if (shown && frame_) {
        if (!image->sprite || image->sprite.get()->texture != frame_) image->sprite = Sprite::FromTexture(frame_);
        image->color = Color{1, 1, 1, 1};
    } else {
        // Without a picture the image is a clear rectangle: the art beneath shows through.
        image->sprite = Sprite{};
        image->color = Color{1, 1, 1, 0};
    }
}

bool VideoPlayer::ShowsPicture() const {
    const Image* image = gameObject().GetComponent<Image>();
    return image && image->sprite && image->color.a > 0;
}
