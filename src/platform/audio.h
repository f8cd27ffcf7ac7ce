#pragma once
// Audio clips and sources. SDL2_mixer plays them; headless (SDL's dummy driver or no device at
// all) a source is "playing" for its clip's length in game time, so scripted runs repeat exactly.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

struct AudioClipData;

class AudioClip {
public:
    AudioClip() = default;
    // "audio/Button" -> audio/Button.ogg (or .wav), loaded once.
    static AudioClip FromSceneName(std::string_view name, std::string& error);
    explicit operator bool() const { return static_cast<bool>(data_); }
    const std::string& Name() const;
    float Length() const;  // seconds
    const AudioClipData* get() const { return data_.get(); }

private:
    std::shared_ptr<const AudioClipData> data_;
};

namespace Audio {
// Opens the mixer; headless runs use no device and the game clock.
bool Open(bool headless);
void Close();
bool Headless();
}  // namespace Audio

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("clip", clip);
        v.Field("volume", volume);
        v.Field("loop", loop);
    }
    ~AudioSource() override;
    AudioSource() = default;
    AudioSource(const AudioSource& o) : Component(o), clip(o.clip), volume(o.volume), loop(o.loop) {}

    void Play();  // restarts the clip on the source's own voice
    void PlayOneShot(const AudioClip& c, float volumeScale = 1);  // an extra voice
    void Stop();  // the own voice and the extra voices
    void Pause();
    void UnPause();
    bool IsPlaying() const;  // the own voice or an extra voice still sounds

private:
    struct Voice;
    std::shared_ptr<Voice> own_;
    std::vector<std::shared_ptr<Voice>> extra_;
};
