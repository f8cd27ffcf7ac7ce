#pragma once
// The kind of a catalogue entry; StopAudio by kind is what acts on it.
#include <cstdint>

namespace Share {
enum class AudioClipType : std::int32_t { Effect = 0, Narration = 1, BGM = 2 };
}  // namespace Share
