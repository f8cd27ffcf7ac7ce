// Sound files far larger than a game's sound, or whose headers claim what no sound can be (a
// rate of one sample a second, two hundred channels, days of sound in a few kilobytes): one
// error naming the file and the field, quickly, never the whole file read or a flood of samples.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "guard.h"
#include "platform/audio/audio.h"
#include "platform/base/resource_files.h"
#include "support/engine_scene.h"
#include "support/render_fixture.h"

namespace {
namespace fs = std::filesystem;
using hardening::Within;

std::uint32_t OggCrc(std::string_view page) {
    std::uint32_t crc = 0;
    for (const char ch : page) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(ch)) << 24;
        for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

void PutLe(std::string& s, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xff);
}

// The Ogg pages of `ogg`: where each begins and its length.
std::vector<std::pair<std::size_t, std::size_t>> Pages(const std::string& ogg) {
    std::vector<std::pair<std::size_t, std::size_t>> pages;
    for (std::size_t at = 0; at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0;) {
        const std::size_t segments = static_cast<unsigned char>(ogg[at + 26]);
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(ogg[at + 27 + i]);
        pages.emplace_back(at, 27 + segments + body);
        at += 27 + segments + body;
    }
    return pages;
}

// Sets the page's checksum again after an edit, as a real encoder would have written it.
void Reseal(std::string& ogg, std::pair<std::size_t, std::size_t> page) {
    PutLe(ogg, page.first + 22, 0, 4);
    PutLe(ogg, page.first + 22, OggCrc(std::string_view(ogg).substr(page.first, page.second)), 4);
}

std::string Wav(std::uint16_t channels, std::uint32_t rate, std::uint32_t dataBytes, std::size_t actualBytes) {
    std::string w = "RIFF\0\0\0\0WAVEfmt \x10\0\0\0";
    w.resize(12 + 8 + 16 + 8, '\0');
    w.replace(0, 4, "RIFF");
    w.replace(8, 8, "WAVEfmt ");
    PutLe(w, 16, 16, 4);
    PutLe(w, 20, 1, 2);  // PCM
    PutLe(w, 22, channels, 2);
    PutLe(w, 24, rate, 4);
    PutLe(w, 28, std::uint64_t{rate} * channels * 2, 4);
    PutLe(w, 32, channels * 2u, 2);
    PutLe(w, 34, 16, 2);
    w.replace(36, 4, "data");
    PutLe(w, 40, dataBytes, 4);
    w += std::string(actualBytes, '\0');
    PutLe(w, 4, w.size() - 8, 4);
    return w;
}

// The mixer is opened on this thread, not on the watchdog's: SDL keeps what it opens per thread.
class SoundLimits : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Audio::Open(true)); }
};

TEST_F(SoundLimits, ASoundFileThatNoSoundCanBeIsOneErrorNamingTheField) {
    LogCapture log;
    const auto shipped = Resources::ReadWhole(fs::path(WOBBLEBUS_SOURCE_DIR) / "assets/audio/Button.ogg");
    ASSERT_TRUE(shipped);
    const auto pages = Pages(*shipped);
    ASSERT_GE(pages.size(), 3u);
    // The identification header: "\x01vorbis", version, channels, rate, on the first page.
    const std::size_t ident = pages[0].first + 27 + static_cast<unsigned char>((*shipped)[pages[0].first + 26]);
    ASSERT_EQ(shipped->compare(ident, 7, "\x01vorbis"), 0);
    auto withRate = [&](std::uint32_t rate) {
        std::string s = *shipped;
        PutLe(s, ident + 12, rate, 4);
        Reseal(s, pages[0]);
        return s;
    };
    auto withChannels = [&](std::uint8_t channels) {
        std::string s = *shipped;
        s[ident + 11] = static_cast<char>(channels);
        Reseal(s, pages[0]);
        return s;
    };
    auto withSamples = [&](std::uint64_t samples) {
        std::string s = *shipped;
        PutLe(s, pages.back().first + 6, samples, 8);
        Reseal(s, pages.back());
        return s;
    };
    const struct Case {
        const char* what;
        std::string bytes;
        const char* ext;
        const char* field;
    } cases[] = {
        {"one sample a second", withRate(1), ".ogg", "rate: 1 Hz"},
        {"four billion samples a second", withRate(4'000'000'000u), ".ogg", "rate: 4000000000 Hz"},
        {"two hundred channels", withChannels(200), ".ogg", "channels: 200"},
        {"days of sound in a few kilobytes", withSamples(22050ull * 86400 * 3), ".ogg", "length: "},
        {"a WAV at no rate", Wav(1, 0, 200, 200), ".wav", "rate: 0 Hz"},
        {"a WAV without channels", Wav(0, 22050, 200, 200), ".wav", "channels: 0"},
        {"a WAV claiming more samples than it holds", Wav(1, 22050, 1u << 30, 200), ".wav", "length: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render_fixture::AssetsScope assets;
        assets.dir.Write(std::string("audio/odd") + c.ext, c.bytes);
        std::string error;
        const bool loaded = Within(20, c.what, [&] { return static_cast<bool>(AudioClip::FromSceneName("audio/odd", error)); });
        EXPECT_FALSE(loaded);
        EXPECT_NE(error.find(std::string("odd") + c.ext), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
    // The shipped file itself, and one within reason, still load with their lengths.
    render_fixture::AssetsScope assets;
    assets.dir.Write("audio/fine.ogg", *shipped);
    assets.dir.Write("audio/tone.wav", Wav(1, 22050, 44100, 44100));
    std::string error;
    const AudioClip fine = AudioClip::FromSceneName("audio/fine", error);
    ASSERT_TRUE(fine) << error;
    EXPECT_GT(fine.Length(), 0.01f);
    EXPECT_LT(fine.Length(), 5.0f);
    const AudioClip tone = AudioClip::FromSceneName("audio/tone", error);
    ASSERT_TRUE(tone) << error;
    EXPECT_NEAR(tone.Length(), 1.0f, 0.01f);
}

TEST_F(SoundLimits, ASoundFileLargerThanTheCapIsRefusedUnread) {
    LogCapture log;
    const auto shipped = Resources::ReadWhole(fs::path(WOBBLEBUS_SOURCE_DIR) / "assets/audio/Button.ogg");
    ASSERT_TRUE(shipped);
    render_fixture::AssetsScope assets;
    // 10 GB, almost all of it a hole: a real sound's first pages, then nothing.
    fs::create_directories(assets.dir.path() / "audio");
    for (const char* name : {"audio/huge.ogg", "audio/huge2.wav"}) {
        std::ofstream out(assets.dir.path() / name, std::ios::binary);
        out << (std::string(name).ends_with(".wav") ? Wav(1, 22050, 0xffffff00u, 64) : *shipped);
        out.seekp(std::streamoff{10} << 30);
        out << '\0';
    }
    for (const char* name : {"audio/huge", "audio/huge2"}) {
        SCOPED_TRACE(name);
        std::string error;
        const bool loaded = Within(20, name, [&] { return static_cast<bool>(AudioClip::FromSceneName(name, error)); });
        EXPECT_FALSE(loaded);
        EXPECT_NE(error.find("larger than"), std::string::npos) << error;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_LT(hardening::HeapMegabytes(), 400);
}

}  // namespace
