#pragma once
// The real player: libmpv with its software render API, so the picture lands in a texture on
// any machine (window or not). Links to the video service go through mpv's own yt-dlp hook.
// The browser's twin (mpv_video_web.cpp) plays in the page instead.
// libmpv is opened when the first player is made (a run's first real clip), not linked; a player
// whose library cannot be opened fails its clips as a clip that cannot be loaded.
#include <memory>
#include <string>

#include "platform/video/video_backend.h"

class MpvVideo : public VideoBackend {
public:
    struct Options {
        bool sound = true;  // false: mpv's null audio output
        int maxWidth = 1280, maxHeight = 720;  // the picture is scaled down to fit
        std::string library = "libmpv.so.2";   // what is opened: the soname of Debian's libmpv2
    };
    explicit MpvVideo(const Options& options);
    ~MpvVideo() override;
    MpvVideo(const MpvVideo&) = delete;
    MpvVideo& operator=(const MpvVideo&) = delete;

    // Whether this build has a player at all (the browser's is the page's).
    static bool Available();
    bool Ok() const;
    const std::string& Error() const;

    void Play(const VideoLink& link) override;
    void Stop() override;
    void Hold(bool hold) override;
    void SetVolume(float volume) override;
    std::vector<VideoNotice> Poll(float dt) override;
    bool TakeFrame(std::shared_ptr<Texture2D>& frame) override;
    // The desktop's picture comes through TakeFrame; the browser's player lies beneath the page's canvas.
    bool ShowsBeneath() const override;
    void Place(const VideoBox& box) override;

    // What mpv itself reports, for tests and the log.
    double Position() const;   // seconds into the clip; negative when nothing plays
    bool AudioPlaying() const;  // audio is being decoded and sent to an output
    bool Idle() const;          // no file loaded
    double VolumePercent() const;  // mpv's own volume, 0 to 100

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
