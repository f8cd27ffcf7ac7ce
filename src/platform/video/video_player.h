#pragma once
// The streaming video player as a scene component. Its object carries an Image over the video
// container that shows the clip's picture; `onBegin` is called when playback has begun, `onFail`
// when the clip cannot be loaded or breaks off. While a clip loads, `waitingArt` is shown; when
// it cannot be loaded, `failedArt`. Hiding the object (or
// its container) stops picture and sound, as Stop does. While the app holds still (its window
// away) the clip pauses where it is and goes on after.
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"

class Texture2D;
class VideoBackend;

class VideoPlayer : public Component {
public:
    Binding onBegin;
    Binding onFail;
    GameObject* waitingArt = nullptr;
    GameObject* failedArt = nullptr;

    template <class V>
    void Reflect(V& v) {
        v.Field("onBegin", onBegin);
        v.Field("onFail", onFail);
        v.Field("waitingArt", waitingArt);
        v.Field("failedArt", failedArt);
        v.Operation("Play", &VideoPlayer::Play);
        v.Operation("Stop", &VideoPlayer::Stop);
    }

    VideoPlayer();
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    void Play(std::string url);
    void Stop();

    void Update() override;
    void OnDisable() override;

    enum class Phase { Idle, Loading, Playing, Failed };
    Phase CurrentPhase() const { return phase_; }
    const std::string& Url() const { return url_; }
    bool ShowsPicture() const;
    // The backend, once a play has made it (tests look at the real player through it).
    VideoBackend* Backend() const { return backend_.get(); }

private:
    void SetPicture(bool shown);
    void ShowArt(bool waiting, bool failed);
    void Fail(const std::string& why);
    void Halt(bool told);
    void Listen();
    void FollowVolume();

    int holdListener_ = 0;  // the app holding still pauses the clip

    std::unique_ptr<VideoBackend> backend_;
    std::optional<float> volume_;  // what the backend was last told
    std::shared_ptr<Texture2D> frame_;
    Phase phase_ = Phase::Idle;
    std::string url_;
};
