// The shipped narration as a child hears it: no spoken line much louder or quieter than another.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

const fs::path kAudio = fs::path(WOBBLEBUS_SOURCE_DIR) / "assets" / "audio";
// The frame length below is worked out from this rate, and the mixer is opened with it, so the two
// must agree.
constexpr int kRate = 22050;

// Speech level: the mean power of the 20 ms frames within 30 dB of the loudest frame, so the
// pauses between words and the silence around a line do not count.
double SpeechLevelDb(const Sint16* samples, size_t count) {
    // 22050 / 50 = 441 samples, which is 20 ms.
    const size_t step = kRate / 50;
    std::vector<double> powers;
    // Whole frames only: 1000 samples give two frames, and the last 118 are dropped.
    for (size_t start = 0; start + step <= count; start += step) {
        double sum = 0;
        for (size_t k = start; k < start + step; ++k) sum += double(samples[k]) * samples[k];
        // Dividing by 32768 squared makes full scale a power of 1, or 0 dB.
        powers.push_back(sum / (double(step) * 32768.0 * 32768.0));
    }
    if (powers.empty()) return -INFINITY;
    // A power ratio of 10^-3 is 30 dB: a loudest frame of 0.01 puts the floor at 0.00001.
    const double floor = *std::max_element(powers.begin(), powers.end()) * std::pow(10.0, -3.0);
    double sum = 0;
    int voiced = 0;
    // The loudest frame meets its own floor, so voiced is at least 1 and the division below is
    // defined.
    for (double p : powers)
        if (p >= floor) sum += p, ++voiced;
    return 10.0 * std::log10(sum / voiced);
}

class NarrationLevel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

TEST_F(NarrationLevel, EverySpokenLineInBothLanguagesIsWithinTwoDecibelsOfTheOthers) {
    std::vector<std::string> ids;
    for (const std::string c : {"yellow", "red", "blue", "green", "white"})
        for (const std::string suffix : {"", "_Tutorial", "_smile"}) ids.push_back(c + suffix);
    for (const std::string p : {"tuvak", "orvel", "quindo", "sabrel", "fennik"}) ids.push_back(p + "_Select");

    // Started inside out, so the first finite level sets both ends.
    double low = INFINITY, high = -INFINITY;
    std::string quietest, loudest;
    for (const std::string folder : {"", "ko/"}) {
        for (const auto& id : ids) {
            const std::string name = folder + id;
            SCOPED_TRACE(name);
            Mix_Chunk* chunk = Mix_LoadWAV((kAudio / (name + ".ogg")).c_str());
            ASSERT_NE(chunk, nullptr) << Mix_GetError();
            // alen counts bytes; halved, it counts 16-bit samples.
            const double level = SpeechLevelDb(reinterpret_cast<const Sint16*>(chunk->abuf), chunk->alen / 2);
            Mix_FreeChunk(chunk);
            EXPECT_GT(level, -30.0) << "barely audible";
            EXPECT_LT(level, -10.0) << "too hot to stay clean";
            if (level < low) low = level, quietest = name;
            if (level > high) high = level, loudest = name;
        }
    }
    // The gap between the extremes bounds every pair, across both folders as well as within each.
    EXPECT_LE(high - low, 2.0) << quietest << " at " << low << " dBFS, " << loudest << " at " << high << " dBFS";
}

}  // namespace
