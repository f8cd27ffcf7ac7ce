/*
 * Builds a minimal WAV file by hand, a 44-byte header followed by a sine tone, with the frame
 * count worked out first because the header must state the data size before any sample is written.
 */
#pragma once
// Writes a 16-bit PCM WAV tone of an exact length: clips whose length the tests know.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace wav_file {

// Lowest byte first, as WAV requires: 22050 in four bytes is 22 56 00 00 in hex. At most four
// bytes, the width of the value.
inline void Put(std::ofstream& f, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

inline void WriteTone(const std::filesystem::path& file, double seconds, int rate = 22050, int channels = 1,
                      double hz = 440) {
    std::filesystem::create_directories(file.parent_path());
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    const std::uint32_t data = frames * static_cast<std::uint32_t>(channels) * 2;
    std::ofstream f(file, std::ios::binary);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44.
    Put(f, 36 + data, 4);
    f.write("WAVEfmt ", 8);
    Put(f, 16, 4);
    Put(f, 1, 2);  // PCM
    Put(f, static_cast<std::uint32_t>(channels), 2);
    Put(f, static_cast<std::uint32_t>(rate), 4);
    Put(f, static_cast<std::uint32_t>(rate * channels * 2), 4);
    Put(f, static_cast<std::uint32_t>(channels * 2), 2);
    Put(f, 16, 2);
    f.write("data", 4);
    Put(f, data, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * hz * i / rate));
        for (int c = 0; c < channels; ++c) Put(f, static_cast<std::uint16_t>(s), 2);
    }
}

}  // namespace wav_file
