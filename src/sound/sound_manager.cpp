#include "sound/sound_manager.h"

#include <algorithm>
#include <map>

#include "platform/base/log.h"
#include "platform/scene/scene.h"
#include "platform/base/trace.h"

namespace Share {

namespace {

const char* const kNoCatalogue = "AudioObject 파일을 찾을수 없습니다.";
const char* const kNotFoundTail = "오디오를 찾을수 없습니다. ID값을 확인해주세요";
const char* const kStopNotFound = "##StopAudio## 오디오를 찾을수 없습니다. ID값을 확인해주세요";
const char* const kVolumeNotFound = "##VolumeSetAudio## 오디오를 찾을수 없습니다. ID값을 확인해주세요";
const char* const kNoSuchId = "일치하는 ID 없음";

// The sound manager's documented static state: the registry (absent until a non-empty
// Initialize) and the carrier.
struct State {
    std::optional<std::map<std::string, SoundManager::AudioSourceElement>> audioList;
    Ref<GameObject> _instance;
};

State& S() {
    static State state;
    return state;
}

const char* TypeName(AudioClipType type) {
    switch (type) {
        case AudioClipType::Effect: return "Effect";
        case AudioClipType::Narration: return "Narration";
        case AudioClipType::BGM: return "BGM";
    }
    return "Effect";
}

void EmitId(const char* op, const std::string& id) {
    if (Trace::Enabled()) Trace::Emit(TraceEvent("sound").Add("op", op).Add("id", id));
}

// A registered source without a clip cannot sound: said in the log and in the trace, never
// traced as a play.
bool CanSound(const AudioSource& src, const char* op, const std::string& id) {
    if (src.clip) return true;
    Log::Error("sound \"" + id + "\" has no clip to play");
    if (Trace::Enabled()) Trace::Emit(TraceEvent("sound").Add("op", op).Add("id", id).Add("ok", false));
    return false;
}

void LogUnknownForPlay(const std::string& id) { Log::Info("##PlayAudio##" + id + kNotFoundTail); }

// The registered, still living source of an ID; nothing when the ID is unknown. A source that
// was destroyed under the registry is an engine fault, reported as an error.
AudioSource* LiveSource(const std::string& id, bool& registered) {
    registered = false;
    if (!S().audioList) return nullptr;
    const auto it = S().audioList->find(id);
    if (it == S().audioList->end()) return nullptr;
    registered = true;
    AudioSource* src = it->second.audioSource.get();
    if (!src) Log::Error("sound \"" + id + "\" has lost its audio source");
    return src;
}

// PlayAudio and PlayBGM: the same messages; music that already plays is left alone.
AudioSource* Play(const std::string& audioID, bool leavePlaying) {
    if (!S().audioList) {
        Log::Info(kNoCatalogue);
        return nullptr;
    }
    bool registered = false;
    AudioSource* src = LiveSource(audioID, registered);
    if (!registered) LogUnknownForPlay(audioID);
    if (!src || (leavePlaying && src->IsPlaying())) return nullptr;
    if (!CanSound(*src, leavePlaying ? "bgm" : "play", audioID)) return nullptr;
    src->gameObject().SetActive(true);
    src->Play();
    EmitId(leavePlaying ? "bgm" : "play", audioID);
    return src;
}

void StopAndHide(AudioSource& src) {
    src.gameObject().SetActive(true);
    src.Stop();
    src.gameObject().SetActive(false);
}

// Plays a one-shot on the ID's source and waits until the source falls silent.
Sequence Co_OneShot(Ref<AudioSource> ref, std::string id) {
    if (AudioSource* src = ref.get()) {
        if (!CanSound(*src, "oneshot", id)) co_return;
        src->gameObject().SetActive(true);
        src->PlayOneShot(src->clip, src->volume);
        EmitId("oneshot", id);
    }
    // A named awaiter: GCC 12 may destroy a temporary in a co_await expression twice, and this
    // condition holds a reference with a non-trivial destructor.
    Wait::Until silent{[ref] {
        const AudioSource* s = ref.get();
        return !s || !s->IsPlaying();
    }};
    co_await silent;
}

Sequence Co_Fade(AudioSource* src, float target, float time) {
    const float from = src->volume;
    float elapsed = 0;
    while (elapsed < time) {
        co_await Wait::NextFrame{};
        elapsed += src->scene().Clock().deltaTime;
        src->SetVolume(from + (target - from) * std::min(1.0f, elapsed / time));
    }
}

void FadeVolume(AudioSource& src, float value, float time) {
    const float target = std::clamp(value, 0.0f, 1.0f);
    // The fade belongs to the source itself: a new fade replaces an old one, and stopping
    // (which hides the source) ends it.
    src.StopAllSequences();
    if (time <= 0 || !src.IsActive()) {
        src.SetVolume(target);
        return;
    }
    src.StartSequence(Co_Fade(&src, target, time));
}

// Silences every registered source now and destroys its object at the end of the frame.
void SilenceAndDestroyAll() {
    if (!S().audioList) return;
    for (const auto& [id, element] : *S().audioList)
        if (AudioSource* src = element.audioSource.get()) {
            src->Stop();
            src->scene().Destroy(src->gameObject());
        }
}

}  // namespace

GameObject* SoundManager::instance() {
    if (GameObject* carrier = S()._instance.get()) return carrier;
    Scene* scene = Scene::Active();
    if (!scene) {
        Log::Error("SoundManager: no active scene to hold the sound sources");
        return nullptr;
    }
    GameObject& carrier = scene->CreateRoot("SoundManager");
    S()._instance = &carrier;
    if (Trace::Enabled()) Trace::Emit(TraceEvent("spawn").Add("path", carrier.Path()));
    return &carrier;
}

void SoundManager::Initialize(const std::vector<AudioObject*>& AudioObjects) {
    if (AudioObjects.empty()) return;
    // The sources of an earlier registry would otherwise sound on, out of reach of every stop.
    SilenceAndDestroyAll();
    S().audioList.emplace();
    CreateAudioSourceElement(AudioObjects);
}

void SoundManager::AddFromArray(const std::vector<AudioObject*>& AudioObjects) {
    CreateAudioSourceElement(AudioObjects);
}

void SoundManager::CreateAudioSourceElement(const std::vector<AudioObject*>& AudioObjects) {
    if (!S().audioList) S().audioList.emplace();
    for (const AudioObject* catalogue : AudioObjects) {
        if (!catalogue) {
            Log::Error("SoundManager: a catalogue in the list is missing");
            continue;
        }
        for (const AudioElement& entry : catalogue->audioList)
            if (!S().audioList->contains(entry.ID)) CreateAudioSourceElement(entry);
    }
}

void SoundManager::CreateAudioSourceElement(const AudioElement& audioElement) {
    GameObject* carrier = instance();
    if (!carrier) return;
    if (!S().audioList) S().audioList.emplace();
    // Registered all the same, so that playing it reports the missing clip, not a missing ID.
    if (!audioElement.Clip) Log::Error("sound \"" + audioElement.ID + "\" has no clip");
    // Registered again: the old source is stopped and destroyed, or it would sound on out of reach.
    if (const auto old = S().audioList->find(audioElement.ID); old != S().audioList->end())
        if (AudioSource* src = old->second.audioSource.get()) {
            src->Stop();
            src->scene().Destroy(src->gameObject());
        }
    GameObject& obj = carrier->CreateChild(audioElement.Name);
    AudioSource& src = obj.AddComponent<AudioSource>();
    src.clip = audioElement.Clip;
    src.volume = audioElement.Volume;
    src.loop = audioElement.Loop;  // and it never plays by itself
    // Music follows the parent's music volume, everything else the effects volume.
    src.SetGroup(audioElement.AudioClipType == AudioClipType::BGM ? Audio::Group::Music : Audio::Group::Effects);
    (*S().audioList)[audioElement.ID] = AudioSourceElement{&src, audioElement.AudioClipType};
    if (Trace::Enabled()) Trace::Emit(TraceEvent("spawn").Add("path", obj.Path()));
}

std::optional<SoundManager::AudioSourceElement> SoundManager::GetAudioElement(const std::string& id) {
    if (S().audioList)
        if (const auto it = S().audioList->find(id); it != S().audioList->end()) return it->second;
    Log::Info(kNoSuchId);
    return std::nullopt;
}

void SoundManager::RemoveFromArray(const std::vector<AudioObject*>& AudioObjects, bool /*_IsAudioListener*/) {
    if (!S().audioList) return;
    for (const AudioObject* catalogue : AudioObjects) {
        if (!catalogue) continue;
        for (const AudioElement& entry : catalogue->audioList) {
            const auto it = S().audioList->find(entry.ID);
            if (it == S().audioList->end()) continue;
            if (AudioSource* src = it->second.audioSource.get()) {
                src->Stop();
                src->scene().Destroy(src->gameObject());
            }
            S().audioList->erase(it);
        }
    }
}

void SoundManager::RemoveInstance() {
    SilenceAndDestroyAll();
    if (GameObject* carrier = S()._instance.get()) carrier->scene().Destroy(*carrier);
    S()._instance = Ref<GameObject>{};
    S().audioList.reset();
}

AudioSource* SoundManager::PlayAudio(const std::string& audioID) { return Play(audioID, false); }

AudioSource* SoundManager::PlayBGM(const std::string& audioID) { return Play(audioID, true); }

Sequence SoundManager::Co_DelayPlayAudio(std::string audioID, float delay) {
    co_await Wait::Seconds{delay};
    PlayAudio(audioID);
}

Sequence SoundManager::Co_PlayAudio(std::string audioID) {
    if (!S().audioList) {
        Log::Info(kNoCatalogue);
        co_return;
    }
    bool registered = false;
    AudioSource* src = LiveSource(audioID, registered);
    if (!registered) {
        LogUnknownForPlay(audioID);
        co_await Wait::NextFrame{};
        co_return;
    }
    if (!src) co_return;
    co_await Co_OneShot(src, audioID);
}

Sequence SoundManager::Co_PlayAudios(std::vector<std::string> audioID) {
    for (const std::string& id : audioID) {
        // An unknown ID ends the list there: the IDs before it have played, the rest do not.
        const std::optional<AudioSourceElement> element = GetAudioElement(id);
        if (!element) co_return;
        co_await Co_OneShot(element->audioSource, id);
    }
}

void SoundManager::StopAudio(const std::string& audioID) {
    bool registered = false;
    AudioSource* src = LiveSource(audioID, registered);
    if (!registered) {
        Log::Info(kStopNotFound);
        return;
    }
    if (!src) return;
    StopAndHide(*src);
    EmitId("stop", audioID);
}

void SoundManager::StopAudio(AudioClipType type) {
    if (!S().audioList) return;
    for (const auto& [id, element] : *S().audioList)
        if (element.type == type)
            if (AudioSource* src = element.audioSource.get()) StopAndHide(*src);
    if (Trace::Enabled()) Trace::Emit(TraceEvent("sound").Add("op", "stoptype").Add("type", TypeName(type)));
}

void SoundManager::AudiosPause() {
    if (!S().audioList) return;
    for (const auto& [id, element] : *S().audioList)
        if (AudioSource* src = element.audioSource.get()) src->Pause();
    if (Trace::Enabled()) Trace::Emit(TraceEvent("sound").Add("op", "pause"));
}

void SoundManager::AudiosUnPause() {
    if (!S().audioList) return;
    for (const auto& [id, element] : *S().audioList)
        if (AudioSource* src = element.audioSource.get()) src->UnPause();
    if (Trace::Enabled()) Trace::Emit(TraceEvent("sound").Add("op", "unpause"));
}

void SoundManager::VolumeSetAudio(const std::string& id, float value, float time) {
    bool registered = false;
    AudioSource* src = LiveSource(id, registered);
    if (!registered) {
        Log::Info(kVolumeNotFound);
        return;
    }
    if (src) FadeVolume(*src, value, time);
}

void SoundManager::VolumeSetAudio(AudioClipType type, float value, float time) {
    if (!S().audioList) return;
    for (const auto& [id, element] : *S().audioList)
        if (element.type == type)
            if (AudioSource* src = element.audioSource.get()) FadeVolume(*src, value, time);
}

bool SoundManager::HasRegistry() { return S().audioList.has_value(); }

bool SoundManager::InCatalogues(const Scene& scene, const std::string& id) {
    const std::vector<AudioObject*> catalogues = scene.FindObjectsOfType<AudioObject>(true);
    return std::any_of(catalogues.begin(), catalogues.end(), [&](const AudioObject* c) { return c->Has(id); });
}

}  // namespace Share
