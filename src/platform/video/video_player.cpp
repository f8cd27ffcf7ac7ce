/*
 * Plays one clip at a time on a scene object, moving between the phases Idle, Loading, Playing and
 * Failed. Play checks the link, makes the backend on first need and starts it; Update then polls
 * it each frame, and its notices drive the phase, the art and the callbacks. The picture reaches
 * the object's Image either as a texture taken from the backend or as a see-through rectangle over
 * a clip shown beneath. The backend is kept between clips, so a later Play reuses it.
 */
#include "platform/video/video_player.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/device/device.h"
#include "platform/graphics/image.h"
#include "platform/graphics/texture.h"
#include "platform/scene/camera.h"
#include "platform/scene/scene.h"
#include "platform/video/video.h"
#include "platform/video/video_backend.h"
#include "platform/video/video_link.h"

namespace {
void TraceVideo(const char* op, const std::string& url) {
    Trace::Emit(TraceEvent("video").Add("op", op).Add("url", url));
}

// The object's rectangle on the screen, top-left origin, around its corners however placed.
VideoBox ScreenBox(const GameObject& o) {
    // An object without a rectangle gives an empty box at the origin.
    if (!o.rect) return {};
    const UIRect& r = *o.rect;
    // The pivot is a fraction of the size: a width of 200 with pivot 0.5 runs from -100 to 100.
    const float x0 = -r.pivot.x * r.size.x, y0 = -r.pivot.y * r.size.y;
    const Affine m = o.WorldMatrix();
    const Camera& cam = Camera::Main();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    for (const Vec3 corner : {Vec3{x0, y0, 0}, Vec3{x0 + r.size.x, y0, 0}, Vec3{x0, y0 + r.size.y, 0},
                              Vec3{x0 + r.size.x, y0 + r.size.y, 0}}) {
        const Vec2 p = cam.WorldToScreen(m.Apply(corner));
        minX = first ? p.x : std::min(minX, p.x);
        maxX = first ? p.x : std::max(maxX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxY = first ? p.y : std::max(maxY, p.y);
        first = false;
    }
    // The camera's y grows upward and the box's downward, so the highest corner becomes the top:
    // on a screen 720 high, maxY 700 gives y 20.
    return {minX, static_cast<float>(cam.ScreenHeight()) - maxY, maxX - minX, maxY - minY};
}
}  // namespace

VideoPlayer::VideoPlayer() { Listen(); }
// A spawned copy gets the fields; the clip and its backend stay with the original.
VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other), onBegin(other.onBegin), onFail(other.onFail), waitingArt(other.waitingArt), failedArt(other.failedArt) {
    // The listener captures `this`, so a copy needs one of its own.
    Listen();
}
// Without this, the device would go on calling a listener whose player is gone.
VideoPlayer::~VideoPlayer() { Device::RemoveHoldListener(holdListener_); }

void VideoPlayer::Listen() {
    holdListener_ = Device::AddHoldListener([this](bool holding) {
        if (backend_) backend_->Hold(holding);
    });
}

void VideoPlayer::Play(std::string url) {
    TraceVideo("play", url);
    // The old clip ends before the new link is checked, so a refused link leaves nothing playing.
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
        // A new backend has missed any hold that began before it was made. Clearing the volume
        // makes FollowVolume send it even if the number is unchanged.
        if (Device::Holding()) backend_->Hold(true);
        volume_.reset();
    }
    FollowVolume();
    phase_ = Phase::Loading;
    ShowArt(true, false);
    backend_->Play(*link);
    // Placed after Play, because the browser's backend ignores a place while it has no play.
    if (backend_->ShowsBeneath()) backend_->Place(ScreenBox(gameObject()));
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

// A failed clip is left alone, so its art is still there when the container is shown again.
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
    // A resized window or a moved container takes the clip along.
    if (backend_->ShowsBeneath()) backend_->Place(ScreenBox(gameObject()));
    for (const VideoNotice& n : backend_->Poll(scene().Clock().deltaTime)) {
        // A failure, or a callback that stops the player, ends the phase in mid-loop; the
        // remaining notices are then dropped.
        if (phase_ != Phase::Loading && phase_ != Phase::Playing) break;
        if (n.kind == VideoNotice::Kind::Began && phase_ == Phase::Loading) {
            // The phase and art are settled before the callback runs, so onBegin may itself call
            // Stop.
            phase_ = Phase::Playing;
            ShowArt(false, false);
            TraceVideo("begin", url_);
            if (onBegin.target) onBegin.Invoke();
        } else if (n.kind == VideoNotice::Kind::Failed) {
            Fail(n.detail);
        }
    }
    // Checked again, since a notice above may have ended the clip.
    if (phase_ != Phase::Playing) return;
    if (backend_->ShowsBeneath()) SetPicture(true);
    else if (backend_->TakeFrame(frame_)) SetPicture(true);
}

void VideoPlayer::Fail(const std::string& why) {
    Log::Error("video: cannot play " + url_ + ": " + why);
    if (backend_) backend_->Stop();
    phase_ = Phase::Failed;
    SetPicture(false);
    ShowArt(false, true);
    // Invoked last, so that an onFail which starts another clip does not have its new phase
    // overwritten.
    if (onFail.target) onFail.Invoke();
}

void VideoPlayer::ShowArt(bool waiting, bool failed) {
    if (waitingArt && waitingArt->ActiveSelf() != waiting) waitingArt->SetActive(waiting);
    if (failedArt && failedArt->ActiveSelf() != failed) failedArt->SetActive(failed);
}

void VideoPlayer::SetPicture(bool shown) {
    Image* image = gameObject().GetComponent<Image>();
    if (!image) return;
    // The clip beneath the game's screen shows through the image's rectangle.
    const bool beneath = shown && backend_ && backend_->ShowsBeneath();
    // Written on every call, so that hiding the picture also closes the window.
    image->seeThrough = beneath;
    if (beneath) {
        image->sprite = Sprite{};
        image->color = Color{0, 0, 0, 1};
    } else if (shown && frame_) {
        // New pictures may arrive in the same texture; the sprite is rebuilt only when the texture
        // object itself changes.
        if (!image->sprite || image->sprite.get()->texture != frame_) image->sprite = Sprite::FromTexture(frame_);
        image->color = Color{1, 1, 1, 1};
    } else {
        // Without a picture the image is a clear rectangle: the art beneath shows through.
        image->sprite = Sprite{};
        image->color = Color{1, 1, 1, 0};
    }
}

// Reads back what SetPicture left on the image, so a clip that plays but has delivered no frame
// yet counts as not shown.
bool VideoPlayer::ShowsPicture() const {
    const Image* image = gameObject().GetComponent<Image>();
    return image && (image->seeThrough || (image->sprite && image->color.a > 0));
}
