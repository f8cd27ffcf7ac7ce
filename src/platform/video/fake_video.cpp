/*
 * Simulates a video player by counting game time instead of decoding a clip. Play resets the
 * counters, Poll advances them and reports the beginning or a failure, and TakeFrame paints a
 * picture when the clip has moved since the last one. Poll therefore has to run between frames for
 * a new picture to appear.
 */
#include "platform/video/fake_video.h"

#include <cmath>

#include "platform/graphics/texture.h"

// The hold is left alone, so a clip asked for while held does not start loading until released.
void FakeVideo::Play(const VideoLink& link) {
    loading_ = true;
    playing_ = false;
    elapsed_ = 0;
    clipTime_ = link.start;
    drawn_ = false;
}

void FakeVideo::Stop() {
    loading_ = false;
    playing_ = false;
}

std::vector<VideoNotice> FakeVideo::Poll(float dt) {
    std::vector<VideoNotice> out;
    // Held time is not counted at all, so both limits shift by the length of the hold.
    if (held_ || (!loading_ && !playing_)) return out;
    elapsed_ += dt;
    // Tested before the beginning: if both fall due in one poll, only the failure is reported.
    if (failAfter_ && elapsed_ + 1e-4f >= *failAfter_) {
        out.push_back({VideoNotice::Kind::Failed, playing_ ? "the stand-in clip broke off" : "the stand-in clip cannot be loaded"});
        loading_ = playing_ = false;
        return out;
    }
    // Runs before the switch to playing below, so the first picture shows exactly the link's start
    // second.
    if (playing_) {
        clipTime_ += dt;
        drawn_ = false;
    }
    if (!loading_) return out;
    // A small margin keeps 0.5 s from becoming 31 frames through float steps.
    if (beginAfter_ && elapsed_ + 1e-4f >= *beginAfter_) {
        loading_ = false;
        playing_ = true;
        drawn_ = false;
        out.push_back({VideoNotice::Kind::Began, {}});
    }
    return out;
}

bool FakeVideo::TakeFrame(std::shared_ptr<Texture2D>& frame) {
    if (!playing_ || drawn_) return false;
    // The caller's texture is reused when its size and format fit; otherwise the pointer is
    // replaced by a new one.
    if (!frame || frame->Width() != kWidth || frame->Height() != kHeight || frame->Format() != TextureFormat::RGB24)
        frame = std::make_shared<Texture2D>(kWidth, kHeight, TextureFormat::RGB24);
    // Soft diagonal colour bands that drift with the clip's time, like a cartoon sky.
    std::uint8_t* px = frame->ByteData();
    // The bands move 40 pixels a second and repeat every 96. At 1.2 seconds the shift is 48, so
    // the first pixel has band 0.5 and the colour 180, 170, 190.
    const double shift = clipTime_ * 40.0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double band = std::fmod(x + y + shift, 96.0) / 96.0;
            std::uint8_t* p = px + (static_cast<std::size_t>(y) * kWidth + x) * 3;
            p[0] = static_cast<std::uint8_t>(120 + 120 * band);
            p[1] = static_cast<std::uint8_t>(200 - 60 * band);
            p[2] = static_cast<std::uint8_t>(240 - 100 * band);
        }
    }
    frame->MarkDirty({0, 0, kWidth, kHeight});
    frame->Apply();
    drawn_ = true;
    return true;
}
