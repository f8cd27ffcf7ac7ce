#pragma once
// The headless twin of the real player: it reports "playback began" a set number of game
// seconds after a play (or never) and then shows a simple moving test picture; told to, it
// reports a set number of seconds after a play that the clip cannot be loaded (or, begun, that
// it broke off). It opens no file and no network.
#include <optional>

#include "platform/video/video_backend.h"

class FakeVideo : public VideoBackend {
public:
    explicit FakeVideo(std::optional<float> beginAfter, std::optional<float> failAfter = std::nullopt)
        : beginAfter_(beginAfter), failAfter_(failAfter) {}
    void Play(const VideoLink& link) override;
    void Stop() override;
    void Hold(bool hold) override { held_ = hold; }
    void SetVolume(float volume) override { volume_ = volume; }
    float Volume() const { return volume_; }
    std::vector<VideoNotice> Poll(float dt) override;
    bool TakeFrame(std::shared_ptr<Texture2D>& frame) override;

    static constexpr int kWidth = 192, kHeight = 108;

private:
    std::optional<float> beginAfter_, failAfter_;
    bool loading_ = false, playing_ = false;
    float elapsed_ = 0;       // since the play
    double clipTime_ = 0;     // the clip's own position once it plays
    bool drawn_ = false;      // the current picture is in the frame already
    float volume_ = 1;
    bool held_ = false;       // neither the loading nor the clip moves on
};
