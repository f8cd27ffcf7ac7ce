#pragma once
// The one way the game makes sound: a registry of sources keyed by text ID, each on its own
// child of the carrier object "SoundManager". All static; the Co_ operations only build a
// sequence, which the caller starts on one of its own components and so owns.
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/scene/game_object.h"
#include "platform/flow/sequence.h"
#include "sound/audio_clip_type.h"
#include "sound/audio_object.h"

class Scene;

namespace Share {

class SoundManager {
public:
    struct AudioSourceElement {
        Ref<AudioSource> audioSource;  // null once its object is destroyed
        AudioClipType type = AudioClipType::Effect;
    };

    // The carrier, created in the active scene on first use. The game has one scene, so
    // surviving scene loads asks nothing more of it.
    static GameObject* instance();

    static void Initialize(const std::vector<AudioObject*>& AudioObjects);
    static void AddFromArray(const std::vector<AudioObject*>& AudioObjects);
    static void RemoveFromArray(const std::vector<AudioObject*>& AudioObjects, bool _IsAudioListener);
    static void CreateAudioSourceElement(const std::vector<AudioObject*>& AudioObjects);
    static void CreateAudioSourceElement(const AudioElement& audioElement);
    // Logs "일치하는 ID 없음" and gives nothing when the ID is not registered.
    static std::optional<AudioSourceElement> GetAudioElement(const std::string& id);
    // Destroys the carrier with its sources and forgets the registry, whose entries would
    // otherwise name destroyed sources.
    static void RemoveInstance();

    static AudioSource* PlayAudio(const std::string& audioID);
    static AudioSource* PlayBGM(const std::string& audioID);
    static Sequence Co_DelayPlayAudio(std::string audioID, float delay);
    static Sequence Co_PlayAudio(std::string audioID);
    static Sequence Co_PlayAudios(std::vector<std::string> audioID);
    static void StopAudio(const std::string& audioID);
    static void StopAudio(AudioClipType type);
    static void AudiosPause();
    static void AudiosUnPause();
    // Fades the volume to `value` over `time` seconds (at once when time <= 0).
    static void VolumeSetAudio(const std::string& id, float value, float time);
    static void VolumeSetAudio(AudioClipType type, float value, float time);

    // Whether Initialize has built a registry.
    static bool HasRegistry();
    // Whether a catalogue in the scene, shown or not, defines the ID: for the --check-scene of
    // components that compose sound IDs, before any registry exists.
    static bool InCatalogues(const Scene& scene, const std::string& id);
};

}  // namespace Share
