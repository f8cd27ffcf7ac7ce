#pragma once
// The kind of a catalogue entry; StopAudio by kind is what acts on it.
#include <cstdint>

namespace Share {
enum class AudioClipType : std::int32_t { Effect = 0, Narration = 1, BGM = 2 };
// A scene number that names none of these is an error, not a kind no stop ever reaches.
inline bool NamesAValue(AudioClipType t) {
    return t == AudioClipType::Effect || t == AudioClipType::Narration || t == AudioClipType::BGM;
}
}  // namespace Share
