#pragma once
// Audio clips and sources. SDL2_mixer plays them; headless (SDL's dummy driver or no device at
// all) a source is "playing" for its clip's length in game time, so scripted runs repeat exactly.
// With a device the same game-clock bookkeeping answers IsPlaying, so both modes agree.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"

struct AudioClipData;

class AudioClip {
public:
    AudioClip() = default;
    // "audio/Button" -> audio/Button.ogg (or .wav) under the assets folder, loaded once.
    // A missing file gives an empty clip and the error "no sound \"audio/Button\"".
    // When Device::Language() is "ko", audio/ko/<name>.ogg wins where it exists (the Korean
    // narration); Name() stays the scene name either way.
    static AudioClip FromSceneName(std::string_view name, std::string& error);
    explicit operator bool() const { return static_cast<bool>(data_); }
    const std::string& Name() const;
    float Length() const;  // seconds; 0 for an empty clip
    const AudioClipData* get() const { return data_.get(); }

private:
    friend class AudioSource;
    std::shared_ptr<const AudioClipData> data_;
};

namespace Audio {
// Opens the mixer; headless runs use SDL's dummy driver, play nothing and follow the game
// clock. Without a call to Open, loading a clip opens headless. With a device that cannot be
// opened, it logs and falls back to headless and answers false.
bool Open(bool headless);
void Close();
bool Headless();
// Mixer channels sounding right now: what actually reaches the speakers (0 when headless); a
// paused channel does not sound.
int SoundingVoices();
// The decoded samples the mixer holds, in bytes: the clips a device has played and still keeps.
std::size_t DecodedBytes();
// The mixer volume (0 to 1) of each sounding channel, in channel order; empty when headless.
std::vector<float> SoundingVolumes();

// The listener's own volumes (a parent's settings): music sources follow `music`, all others
// `effects`, multiplying each source's own volume; mute silences both. 0 to 1.
enum class Group { Effects, Music };
void SetGroupVolume(Group group, float volume);
float GroupVolume(Group group);
void SetMute(bool mute);
bool Muted();
// What a voice of `group` at `volume` sends to the mixer, 0 to 1.
float OutputVolume(Group group, float volume);

// Freezes every sounding channel where it is (the app holds still) and lets exactly those go on
// again; the game's own pauses stay as they were. Answers the channels frozen or let go.
int Hold(bool hold);
}  // namespace Audio

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("clip", clip);
        v.Field("volume", volume, Range{0, 1});
        v.Field("loop", loop);
    }
    ~AudioSource() override;
    AudioSource() = default;
    AudioSource(const AudioSource& o) : Component(o), clip(o.clip), volume(o.volume), loop(o.loop), group_(o.group_) {}

    void Play();  // restarts the clip on the source's own voice
    void PlayOneShot(const AudioClip& c, float volumeScale = 1);  // an extra voice, never looping
    void Stop();  // the own voice and the extra voices
    // Freezes every voice where it is; a paused voice still counts as playing, so whoever waits
    // for the end waits through the pause.
    void Pause();
    void UnPause();
    bool IsPlaying() const;  // the own voice or an extra voice still sounds
    float Time() const;      // the own voice's position in its clip, seconds; 0 when silent
    void SetVolume(float v);  // also for the voices already sounding (one-shots keep their scale)
    // Which of the listener's volumes this source follows; effects unless said otherwise.
    void SetGroup(Audio::Group group);
    Audio::Group GetGroup() const { return group_; }

    // Hiding the object silences it, as it would a speaker switched off.
    void OnDisable() override;

    struct Voice;

private:
    double Now() const;
    void Prune();
    Audio::Group group_ = Audio::Group::Effects;
    std::shared_ptr<Voice> own_;
    std::vector<std::shared_ptr<Voice>> extra_;
};
