/*
 * Judges from a sound file's headers, without decoding, whether its sample rate, channel count and
 * length lie within the game's limits. Problem picks the Ogg or WAV reader by the leading bytes;
 * each reader pulls its fields out with Le and hands them to Check. An empty string means no
 * objection, which is also the answer for formats not recognised here. Otherwise the text names
 * the first limit broken.
 */
#include "platform/audio/sound_header.h"

#include <cstdio>

namespace SoundHeader {
namespace {

// Little-endian, built from the highest byte down: 22 56 in hex gives 0x5622, or 22050. The bounds
// are not tested here, so callers first make sure that at + bytes fits.
std::uint64_t Le(std::string_view s, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

std::string Number(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

// Both ends of each range are allowed. Callers pass 0 seconds when the length is unknown.
std::string Check(std::uint64_t rate, std::uint64_t channels, double seconds) {
    if (rate < kMinRate || rate > kMaxRate)
        return "rate: " + std::to_string(rate) + " Hz is not a sound's rate (" + std::to_string(kMinRate) + " to " +
               std::to_string(kMaxRate) + " Hz)";
    if (channels < 1 || channels > kMaxChannels)
        return "channels: " + std::to_string(channels) + " is not a sound's channel count (1 to " + std::to_string(kMaxChannels) + ")";
    if (seconds > kMaxSeconds)
        return "length: " + Number(seconds) + " seconds is longer than any of the game's sounds (" + Number(kMaxSeconds) + ")";
    return {};
}

// The last page's granule position is the stream's sample count.
std::string OggProblem(std::string_view s) {
    // Byte 26 counts the segment table's entries, and the first packet follows that table: with
    // one entry it starts at 28.
    const std::size_t segments = s.size() > 27 ? static_cast<unsigned char>(s[26]) : 0;
    const std::size_t packet = 27 + segments;
    if (s.size() < packet + 16 || s.compare(packet, 7, "\x01vorbis") != 0) return {};  // Opus or another: the mixer judges it
    const std::uint64_t channels = static_cast<unsigned char>(s[packet + 11]);
    const std::uint64_t rate = Le(s, packet + 12, 4);
    double seconds = 0;
    // Without a usable last page, seconds stays 0 and only rate and channels are judged.
    const std::size_t last = s.rfind("OggS");
    if (last != std::string_view::npos && last + 14 <= s.size()) {
        const std::uint64_t samples = Le(s, last + 6, 8);
        // All ones: no packet ends on that page.
        if (samples != ~std::uint64_t{0} && rate > 0) seconds = static_cast<double>(samples) / static_cast<double>(rate);
    }
    return Check(rate, channels, seconds);
}

std::string WavProblem(std::string_view s) {
    std::uint64_t rate = 0, channels = 0, frameBytes = 0;
    bool format = false;
    for (std::size_t at = 12; at + 8 <= s.size();) {
        const std::string_view id = s.substr(at, 4);
        const std::uint64_t size = Le(s, at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= s.size()) {
            channels = Le(s, body + 2, 2);
            rate = Le(s, body + 4, 4);
            frameBytes = Le(s, body + 12, 2);
            format = true;
        } else if (id == "data") {
            if (!format) return {};
            // Judged before the rate serves as a divisor below.
            if (const std::string p = Check(rate, channels, 0); !p.empty()) return p;
            const std::uint64_t held = s.size() - body;
            if (size > held)
                return "length: its data claims " + std::to_string(size) + " bytes, the file holds " + std::to_string(held);
            // At 2 bytes a frame and 22050 Hz, 88200 bytes last 2 seconds.
            const double seconds = frameBytes ? static_cast<double>(size) / static_cast<double>(frameBytes * rate) : 0;
            return Check(rate, channels, seconds);
        }
        // Chunks are padded to even length: a 5-byte body at 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return format ? Check(rate, channels, 0) : std::string();
}
}  // namespace

std::string Problem(std::string_view bytes) {
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return OggProblem(bytes);
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return WavProblem(bytes);
    return {};
}

}  // namespace SoundHeader
