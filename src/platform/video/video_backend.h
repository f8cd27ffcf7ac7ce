#pragma once
// What plays a clip for the video player: libmpv in a real run, a scripted stand-in headless.
// Everything is called on the frame loop; a backend may use threads of its own inside.
#include <memory>
#include <string>
#include <vector>

#include "platform/video/video_link.h"

class Texture2D;

struct VideoNotice {
    enum class Kind { Began, Failed };
    Kind kind;
    std::string detail;  // why it failed
};

// Where the clip's picture lies on the screen: screen pixels, (0, 0) the top-left corner.
struct VideoBox {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const VideoBox&) const = default;
};

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    // Starts loading the clip; playback starts at link.start.
    virtual void Play(const VideoLink& link) = 0;
    // Picture and sound stop; nothing more is reported for the clip.
    virtual void Stop() = 0;
    // Freezes the clip where it is, picture and sound, while the app holds still; false lets
    // it go on. A play started while held waits too.
    virtual void Hold(bool hold) = 0;
    // How loud the clip's sound is, 0 (silent) to 1 (as the clip is), for this play and the next.
    virtual void SetVolume(float volume) = 0;
    // What happened since the last call; `dt` is the frame's game time.
    virtual std::vector<VideoNotice> Poll(float dt) = 0;
    // Writes the newest picture into `frame` (made or remade at the clip's size) and says
    // whether there was a new one.
    virtual bool TakeFrame(std::shared_ptr<Texture2D>& frame) = 0;
    // True for a backend that shows the clip itself beneath the game's screen (the browser's
    // page under its canvas) instead of handing frames: the picture's image is then a window
    // through the game's frame, and the backend follows where it is (`Place`, every frame
    // while a clip loads or plays).
    virtual bool ShowsBeneath() const { return false; }
    virtual void Place(const VideoBox& /*box*/) {}
};
