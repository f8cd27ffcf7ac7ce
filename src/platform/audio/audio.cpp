#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "platform/audio/audio_driver.h"
#include "platform/audio/sound_header.h"
#include "platform/device/device.h"
#include "platform/scene/game_object.h"
#include "platform/base/log.h"
#include "platform/base/resource_files.h"
#include "platform/scene/scene.h"

// One output format in both modes: decoded chunks then stay valid when the mixer is closed
// and opened again in the other mode. The sound files are 22050 Hz mono.
namespace {
constexpr int kFrequency = 22050;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
constexpr int kMixChannels = 32;
constexpr int kMaxMixChannels = 128;
constexpr Uint32 kLongClipBytes = Uint32{1} << 20;  // about six seconds of the mixer's samples
}  // namespace

struct AudioClipData {
    std::string name;
    std::string file;
    float length = 0;
    // Decoded when a device first plays the clip: until then (and headless, always) only its
    // length is known.
    mutable Mix_Chunk* chunk = nullptr;
    mutable bool unreadable = false;
    AudioClipData(std::string n, std::string f, float len) : name(std::move(n)), file(std::move(f)), length(len) {}
    ~AudioClipData() { Mix_FreeChunk(chunk); }
    Mix_Chunk* Decoded() const {
        if (chunk || unreadable) return chunk;
        // Read again within the caps: the file may have changed since its headers were checked.
        std::string error;
        if (const auto bytes = ReadSoundFile(file, error)) {
            chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
            if (!chunk) error = Mix_GetError();
        }
        if (!chunk) {
            unreadable = true;
            Log::Error("cannot read sound \"" + name + "\": " + error);
        }
        return chunk;
    }
    // The file's bytes within the sound files' cap, and only when its headers claim a sound the
    // game could have; none with `error` naming the file and why.
    static std::optional<std::string> ReadSoundFile(const std::string& file, std::string& error) {
        std::string why;
        auto bytes = Resources::ReadRegularFile(file, why, SoundHeader::kMaxBytes);
        if (bytes) why = SoundHeader::Problem(*bytes);
        if (!why.empty()) {
            error = file + ": " + why;
            return std::nullopt;
        }
        return bytes;
    }
    AudioClipData(const AudioClipData&) = delete;
    AudioClipData& operator=(const AudioClipData&) = delete;
};

namespace {

enum class Mode { Closed, Headless, Device };

// The mixer is process-wide, so its bookkeeping is the engine's one audio singleton.
struct Mixer {
    Mode mode = Mode::Closed;
    std::vector<const AudioSource::Voice*> owners;  // which voice holds each mixer channel
    std::unordered_map<std::string, std::shared_ptr<const AudioClipData>> cache;
    float groupVolume[2] = {1, 1};
    bool mute = false;
    // The channels a hold froze, with the voice that held each then.
    std::vector<std::pair<int, const AudioSource::Voice*>> held;
};

Mixer& TheMixer() {
    static Mixer mixer;
    return mixer;
}

bool OpenMixer(bool silent) {
    const char* driver = silent ? AudioDriver::Silent() : nullptr;
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const bool sdlOk = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!sdlOk) return false;
    Mix_Init(MIX_INIT_OGG);
    // No format changes allowed: SDL converts to whatever the hardware wants.
    if (Mix_OpenAudioDevice(kFrequency, kFormat, kChannels, 1024, nullptr, 0) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kMixChannels);
    TheMixer().owners.assign(kMixChannels, nullptr);
    // The mixer marks a channel paused with the tick count, so a pause in the first
    // millisecond after SDL starts would not hold.
    while (SDL_GetTicks64() == 0) SDL_Delay(1);
    return true;
}

void EnsureOpen() {
    if (TheMixer().mode == Mode::Closed) Audio::Open(true);
}

int BytesPerSample(Uint16 format) { return SDL_AUDIO_BITSIZE(format) / 8; }

// Seconds of sound by the file's headers, without decoding it (an Ogg's last page tells its
// sample count, a WAV's data chunk its size); empty when they do not tell. At the mixer's own
// rate that is exactly the decoded length; at another rate, the length before resampling.
std::optional<float> HeaderLength(const std::string& bytes) {
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!music) return std::nullopt;
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
    return static_cast<float>(seconds);
}

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// The narration is recorded in Korean too: on a Korean device "audio/yellow" plays
// audio/ko/yellow.ogg where that exists. Only narration has such files, so everything else
// falls through to the plain file. The language is asked on every load, so a change applies
// to the clips loaded after it.
std::filesystem::path LocalisedVariant(std::string_view name) {
    constexpr std::string_view folder = "audio/";
    if (!name.starts_with(folder) || Device::Language() != "ko") return {};
    std::filesystem::path variant = Resources::Root() / "audio/ko" / (std::string(name.substr(folder.size())) + ".ogg");
    return IsFile(variant) ? variant : std::filesystem::path{};
}

}  // namespace

// A voice is bookkept on the game clock; with a device it also holds a mixer channel.
struct AudioSource::Voice {
    std::shared_ptr<const AudioClipData> clip;
    double start = 0;                  // game time at which the position was 0
    std::optional<double> pausedAt;    // the frozen position while paused
    bool loop = false;
    float scale = 1;                   // one-shot volume scale; 1 for the own voice
    Audio::Group group = Audio::Group::Effects;
    float volume = 1;                  // the source's volume, last set
    int channel = -1;

    Voice(std::shared_ptr<const AudioClipData> c, double now, bool looping, float s, Audio::Group g)
        : clip(std::move(c)), start(now), loop(looping), scale(s), group(g) {}
    ~Voice() { Release(); }
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    double Position(double now) const { return pausedAt ? *pausedAt : now - start; }
    bool Playing(double now) const { return loop || Position(now) < clip->length; }
    bool OwnsChannel() const {
        const auto& owners = TheMixer().owners;
        return channel >= 0 && static_cast<std::size_t>(channel) < owners.size() && owners[static_cast<std::size_t>(channel)] == this;
    }
    void Start(float volume) {
        Mixer& m = TheMixer();
        if (m.mode != Mode::Device) return;
        if (!clip->chunk) ReleaseIdleTunes(m, clip.get());
        Mix_Chunk* const chunk = clip->Decoded();
        if (!chunk) return;
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0 && static_cast<int>(m.owners.size()) < kMaxMixChannels) {
            // Every channel busy: grow the mixer rather than drop the sound.
            const int grown = std::min(kMaxMixChannels, static_cast<int>(m.owners.size()) * 2);
            Mix_AllocateChannels(grown);
            m.owners.resize(static_cast<std::size_t>(grown), nullptr);
            ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        }
        if (ch < 0) return;  // still bookkept, so IsPlaying stays the same as headless
        channel = ch;
        m.owners[static_cast<std::size_t>(ch)] = this;
        SetVolume(volume);
    }
    // A long clip (a background tune, hundreds of kB decoded) holds its samples only while a
    // voice has it: when another long one is decoded, those no voice has are let go, and decoded
    // again should they come back. Short effects stay, as they come back often.
    static void ReleaseIdleTunes(Mixer& m, const AudioClipData* incoming) {
        for (auto& entry : m.cache) {
            // Named, not a structured binding: clang 14 cannot capture those in the lambda.
            const auto& data = entry.second;
            if (data.get() == incoming || !data->chunk || data->chunk->alen < kLongClipBytes) continue;
            const bool held = std::any_of(m.owners.begin(), m.owners.end(), [&data](const Voice* v) { return v && v->clip == data; });
            if (held) continue;
            Mix_FreeChunk(data->chunk);
            data->chunk = nullptr;
        }
    }
    void SetVolume(float v) {
        volume = v;
        if (OwnsChannel()) Mix_Volume(channel, static_cast<int>(Audio::OutputVolume(group, volume * scale) * MIX_MAX_VOLUME + 0.5f));
    }
    void Pause(double now) {
        if (pausedAt || !Playing(now)) return;
        pausedAt = now - start;
        if (OwnsChannel()) Mix_Pause(channel);
    }
    void Resume(double now) {
        if (!pausedAt) return;
        start = now - *pausedAt;
        pausedAt.reset();
        if (OwnsChannel()) Mix_Resume(channel);
    }
    void Release() {
        if (OwnsChannel()) {
            Mix_HaltChannel(channel);
            TheMixer().owners[static_cast<std::size_t>(channel)] = nullptr;
        }
        channel = -1;
    }
};

// ---- Clips ----------------------------------------------------------------------------------

AudioClip AudioClip::FromSceneName(std::string_view name, std::string& error) {
    AudioClip clip;
    const std::string missing = "no sound \"" + std::string(name) + "\"";
    if (name.empty() || !Resources::SafeResourcePath(name)) {
        error = missing;
        return clip;
    }
    std::filesystem::path file = LocalisedVariant(name);
    for (const char* ext : {".ogg", ".wav"}) {
        if (!file.empty()) break;
        std::filesystem::path candidate = Resources::Root() / (std::string(name) + ext);
        if (IsFile(candidate)) file = std::move(candidate);
    }
    if (file.empty()) {
        error = missing;
        return clip;
    }
    Mixer& m = TheMixer();
    // Keyed on the file, not the name: the English and Korean "audio/yellow" are two clips.
    const std::string key = file.string();
    if (const auto it = m.cache.find(key); it != m.cache.end()) {
        clip.data_ = it->second;
        return clip;
    }
    EnsureOpen();
    if (m.mode == Mode::Closed) {
        error = "cannot read sound \"" + std::string(name) + "\": " + Mix_GetError();
        return clip;
    }
    std::string why;
    const auto bytes = AudioClipData::ReadSoundFile(key, why);
    if (!bytes) {
        error = "cannot read sound \"" + std::string(name) + "\": " + why;
        return clip;
    }
    // The length from the file's headers: its samples are decoded when a device first plays it.
    std::optional<float> length = HeaderLength(*bytes);
    if (!length) {
        // A file whose headers do not tell is decoded to be measured (and to be found unreadable).
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        if (!chunk) {
            error = "cannot read sound \"" + std::string(name) + "\": " + Mix_GetError();
            return clip;
        }
        int freq = kFrequency, channels = kChannels;
        Uint16 format = kFormat;
        Mix_QuerySpec(&freq, &format, &channels);
        const double bytesPerSecond = static_cast<double>(freq) * channels * BytesPerSample(format);
        length = bytesPerSecond > 0 ? static_cast<float>(chunk->alen / bytesPerSecond) : 0.0f;
        Mix_FreeChunk(chunk);
    }
    auto data = std::make_shared<const AudioClipData>(std::string(name), key, *length);
    m.cache[key] = data;
    clip.data_ = std::move(data);
    return clip;
}

const std::string& AudioClip::Name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

float AudioClip::Length() const { return data_ ? data_->length : 0.0f; }

// ---- The mixer ------------------------------------------------------------------------------

namespace Audio {

bool Open(bool headless) {
    Mixer& m = TheMixer();
    const Mode wanted = headless ? Mode::Headless : Mode::Device;
    if (m.mode == wanted) return true;
    if (m.mode != Mode::Closed) Close();
    if (!headless) {
        if (OpenMixer(false)) {
            m.mode = Mode::Device;
            return true;
        }
        Log::Error(std::string("no sound device (") + SDL_GetError() + "); playing silently");
    }
    if (OpenMixer(true)) {
        m.mode = Mode::Headless;
    } else {
        Log::Error(std::string("cannot open the audio mixer: ") + Mix_GetError());
        return false;
    }
    return headless;
}

void Close() {
    Mixer& m = TheMixer();
    if (m.mode == Mode::Closed) return;
    Mix_HaltChannel(-1);
    // Voices that outlive the mixer find no channel of theirs and stay silent.
    std::fill(m.owners.begin(), m.owners.end(), nullptr);
    m.owners.clear();
    m.held.clear();
    m.cache.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.mode = Mode::Closed;
}

bool Headless() { return TheMixer().mode != Mode::Device; }

std::size_t DecodedBytes() {
    std::size_t bytes = 0;
    for (const auto& [_, data] : TheMixer().cache)
        if (data->chunk) bytes += data->chunk->alen;
    return bytes;
}

int SoundingVoices() {
    Mixer& m = TheMixer();
    if (m.mode != Mode::Device) return 0;
    int n = 0;
    for (int ch = 0; ch < static_cast<int>(m.owners.size()); ++ch)
        if (Mix_Playing(ch) && !Mix_Paused(ch)) ++n;
    return n;
}

std::vector<float> SoundingVolumes() {
    Mixer& m = TheMixer();
    std::vector<float> out;
    if (m.mode != Mode::Device) return out;
    for (int ch = 0; ch < static_cast<int>(m.owners.size()); ++ch)
        if (Mix_Playing(ch) && !Mix_Paused(ch)) out.push_back(static_cast<float>(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME);
    return out;
}

namespace {
int GroupIndex(Group g) { return g == Group::Music ? 1 : 0; }

void ApplyVolumes() {
    const Mixer& m = TheMixer();
    if (m.mode != Mode::Device) return;
    for (std::size_t ch = 0; ch < m.owners.size(); ++ch)
        if (const AudioSource::Voice* v = m.owners[ch])
            Mix_Volume(static_cast<int>(ch), static_cast<int>(OutputVolume(v->group, v->volume * v->scale) * MIX_MAX_VOLUME + 0.5f));
}
}  // namespace

void SetGroupVolume(Group group, float volume) {
    TheMixer().groupVolume[GroupIndex(group)] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    ApplyVolumes();
}

float GroupVolume(Group group) { return TheMixer().groupVolume[GroupIndex(group)]; }

void SetMute(bool mute) {
    TheMixer().mute = mute;
    ApplyVolumes();
}

bool Muted() { return TheMixer().mute; }

float OutputVolume(Group group, float volume) {
    const Mixer& m = TheMixer();
    if (m.mute || !std::isfinite(volume)) return 0;
    return std::clamp(volume * m.groupVolume[GroupIndex(group)], 0.0f, 1.0f);
}

int Hold(bool hold) {
    Mixer& m = TheMixer();
    int changed = 0;
    if (hold) {
        if (m.mode != Mode::Device) return 0;
        for (int ch = 0; ch < static_cast<int>(m.owners.size()); ++ch) {
            if (!Mix_Playing(ch) || Mix_Paused(ch)) continue;
            Mix_Pause(ch);
            m.held.emplace_back(ch, m.owners[static_cast<std::size_t>(ch)]);
            ++changed;
        }
        return changed;
    }
    for (const auto& [ch, owner] : m.held) {
        // Only a channel still paused and still its voice's: anything else changed hands.
        if (m.mode != Mode::Device || ch >= static_cast<int>(m.owners.size())) continue;
        if (m.owners[static_cast<std::size_t>(ch)] != owner || !Mix_Paused(ch)) continue;
        Mix_Resume(ch);
        ++changed;
    }
    m.held.clear();
    return changed;
}

}  // namespace Audio

// ---- Sources --------------------------------------------------------------------------------

AudioSource::~AudioSource() { Stop(); }

double AudioSource::Now() const { return gameObject().scene().Clock().gameTime; }

void AudioSource::Prune() {
    const double now = Now();
    std::erase_if(extra_, [now](const std::shared_ptr<Voice>& v) { return !v->Playing(now); });
    if (own_ && !own_->Playing(now)) own_.reset();
}

void AudioSource::Play() {
    if (!clip) {
        Log::Error("audio source " + gameObject().Path() + " has no clip to play");
        return;
    }
    if (!IsActive()) {
        Log::Error("cannot play the hidden audio source " + gameObject().Path());
        return;
    }
    Prune();
    own_.reset();  // halts the old voice before the new one takes a channel
    own_ = std::make_shared<Voice>(clip.data_, Now(), loop, 1.0f, group_);
    own_->Start(volume);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    if (!c) {
        Log::Error("audio source " + gameObject().Path() + " was given no clip to play");
        return;
    }
    if (!IsActive()) {
        Log::Error("cannot play the hidden audio source " + gameObject().Path());
        return;
    }
    Prune();
    auto voice = std::make_shared<Voice>(c.data_, Now(), false, std::max(0.0f, volumeScale), group_);
    voice->Start(volume);
    extra_.push_back(std::move(voice));
}

void AudioSource::Stop() {
    own_.reset();
    extra_.clear();
}

void AudioSource::Pause() {
    const double now = Now();
    if (own_) own_->Pause(now);
    for (const auto& v : extra_) v->Pause(now);
}

void AudioSource::UnPause() {
    const double now = Now();
    if (own_) own_->Resume(now);
    for (const auto& v : extra_) v->Resume(now);
}

bool AudioSource::IsPlaying() const {
    const double now = Now();
    if (own_ && own_->Playing(now)) return true;
    return std::any_of(extra_.begin(), extra_.end(), [now](const auto& v) { return v->Playing(now); });
}

float AudioSource::Time() const {
    const double now = Now();
    if (!own_ || !own_->Playing(now)) return 0.0f;
    const double pos = own_->Position(now);
    const double len = own_->clip->length;
    return static_cast<float>(own_->loop && len > 0 ? std::fmod(pos, len) : pos);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (own_) own_->SetVolume(volume);
    for (const auto& e : extra_) e->SetVolume(volume);
}

void AudioSource::SetGroup(Audio::Group group) {
    group_ = group;
    if (own_) own_->group = group;
    for (const auto& e : extra_) e->group = group;
    SetVolume(volume);
}

void AudioSource::OnDisable() { Stop(); }
