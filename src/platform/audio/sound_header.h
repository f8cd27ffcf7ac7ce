#pragma once
// What a sound file's own headers claim, checked before the mixer decodes it: a rate, a channel
// count or a length that no game sound has would become hours of samples or a resampling of
// millions to one. The shipped sounds are Ogg Vorbis at 22050 Hz, mono, a few seconds to a
// minute long, at most about 120 kB.
#include <cstdint>
#include <string>
#include <string_view>

namespace SoundHeader {
inline constexpr std::uintmax_t kMaxBytes = std::uintmax_t{16} << 20;
inline constexpr std::uint32_t kMinRate = 8000, kMaxRate = 192000;
inline constexpr unsigned kMaxChannels = 8;
inline constexpr double kMaxSeconds = 600;

// The first field of an Ogg Vorbis or WAV file's headers that no sound can have, as
// "rate: 1 Hz is not a sound's rate (8000 to 192000 Hz)"; empty when they are fine or the
// format is another (the mixer then judges it).
std::string Problem(std::string_view bytes);
}  // namespace SoundHeader
