/*
 * Checks sound from file to voice: clips are loaded by scene name, in the device's language where
 * a Korean file exists, and sources then play them. Playing is timed by the scene's clock, so the
 * tests step a Scene and compare IsPlaying and Time with the clip's length, while Audio's counters
 * tell what the mixer really sounds. Audio, its volumes and the device language are shared by the
 * whole process, so tests close or restore what they change. A device must be opened explicitly,
 * since loading a clip first opens the headless mode.
 */
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/device/device.h"
#include "platform/scene/scene.h"
#include "support/render_fixture.h"
#include "sound/wav_file.h"

namespace {
using render_fixture::AssetsScope;

// The length is the file's own, read from its headers (the samples are decoded when a device
// first plays the clip).
TEST(AudioClipTest, LengthIsTheFilesOwnDuration) {
    AssetsScope assets;
    const struct {
        const char* name;
        double seconds;
        int rate, channels;
    } cases[] = {
        {"audio/Mono22k", 0.5, 22050, 1},
        {"audio/Stereo44k", 1.25, 44100, 2},  // resampled and mixed down: the length must not change
        {"audio/Mono11k", 0.2, 11025, 1},
    };
    for (const auto& c : cases) {
        wav_file::WriteTone(assets.dir.path() / (std::string(c.name) + ".wav"), c.seconds, c.rate, c.channels);
        std::string error;
        const AudioClip clip = AudioClip::FromSceneName(c.name, error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(clip.Name(), c.name);
        EXPECT_NEAR(clip.Length(), c.seconds, 2e-3) << c.name;
        // A second load of the same name must give the very same clip object, not an equal copy.
        std::string again;
        EXPECT_EQ(AudioClip::FromSceneName(c.name, again).get(), clip.get()) << "loaded once";
    }
    // Loading has opened the mixer in headless mode, so it is closed again for the tests that
    // follow.
    Audio::Close();
}

TEST(AudioClipTest, DecodesTheGamesOggVorbisFiles) {
    AssetsScope assets;
    // Replaces the scope's temporary folder as the root, so that the clip comes from the game's
    // own assets.
    Resources::SetRoot(std::filesystem::path(WOBBLEBUS_SOURCE_DIR) / "assets");
    std::string error;
    const AudioClip button = AudioClip::FromSceneName("audio/Button", error);
    ASSERT_TRUE(button) << error;
    EXPECT_GT(button.Length(), 0.05f);
    EXPECT_LT(button.Length(), 0.5f);
    Audio::Close();
}

TEST(AudioClipTest, MissingOrUnreadableSoundsAreReportedByName) {
    AssetsScope assets;
    assets.dir.Write("audio/Broken.wav", "RIFF, but not really");
    // This file really exists, so the error expected for audio/../secret shows that the name is
    // refused for leaving the folder and not because nothing is there.
    assets.dir.Write("secret.wav", "outside the audio folder");
    const struct {
        const char* name;
        std::string error;
    } cases[] = {
        {"audio/Nope", "no sound \"audio/Nope\""},
        {"audio", "no sound \"audio\""},
        {"", "no sound \"\""},
        {"audio/../secret", "no sound \"audio/../secret\""},
        {"/etc/passwd", "no sound \"/etc/passwd\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromSceneName(c.name, error)) << c.name;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_FALSE(AudioClip::FromSceneName("audio/Broken", error));
    // rfind with position 0 matches at the start alone, so this is a prefix test: the message must
    // begin with the clip's name, and the reason after it is left open.
    EXPECT_EQ(error.rfind("cannot read sound \"audio/Broken\"", 0), 0u) << error;
    Audio::Close();
}

// A Korean device plays audio/ko/<name>.ogg where it exists. The Korean fixture is a copy of
// one of the game's Korean narration files, so it is a real Ogg and longer than the 0.5 s tone.
class AudioLanguageTest : public ::testing::Test {
protected:
    // The lengths tell which file was read. Effect is 0.2 s as the plain file and 1.0 s as the
    // stray Korean .wav, so a result near 0.2 s proves that the stray was passed over. The ko
    // folder is made before the copy because copy_file does not create folders.
    void SetUp() override {
        wav_file::WriteTone(assets.dir.path() / "audio/Spoken.wav", 0.5);
        wav_file::WriteTone(assets.dir.path() / "audio/Effect.wav", 0.2);
        std::filesystem::create_directories(assets.dir.path() / "audio/ko");
        std::filesystem::copy_file(std::filesystem::path(WOBBLEBUS_SOURCE_DIR) / "assets/audio/ko/yellow_Tutorial.ogg",
                                   assets.dir.path() / "audio/ko/Spoken.ogg");
        // Only an .ogg counts as a Korean version; a stray file of another kind is not one.
        wav_file::WriteTone(assets.dir.path() / "audio/ko/Effect.wav", 1.0);
    }
    void TearDown() override {
        Device::SetLanguage("");  // back to the system's language for the tests after
        Audio::Close();
    }
    // Sets the language before loading, since the language decides which file is chosen, and
    // leaves it set afterwards. A failed load is recorded but the empty clip is still returned, so
    // callers that go on to use it assert it first.
    static AudioClip Load(const char* language, const char* name) {
        Device::SetLanguage(language);
        std::string error;
        AudioClip clip = AudioClip::FromSceneName(name, error);
        EXPECT_TRUE(clip) << language << " " << name << ": " << error;
        return clip;
    }
    // A member outlives TearDown, so the mixer is closed before this scope goes.
    AssetsScope assets;
};

TEST_F(AudioLanguageTest, AKoreanDevicePlaysTheKoreanVersionWhereThereIsOne) {
    const struct {
        const char* language;
        const char* name;
        float minSeconds, maxSeconds;
    } cases[] = {
        {"ko", "audio/Spoken", 2.0f, 8.0f},  // the Korean narration
        {"ko", "audio/Effect", 0.19f, 0.21f},  // no Korean .ogg: the plain file
        {"en", "audio/Spoken", 0.49f, 0.51f},
        {"en", "audio/Effect", 0.19f, 0.21f},
        {"ja", "audio/Spoken", 0.49f, 0.51f},  // no other language has its own narration
    };
    for (const auto& c : cases) {
        const AudioClip clip = Load(c.language, c.name);
        EXPECT_EQ(clip.Name(), c.name) << "the scene name stays, whichever file was read";
        EXPECT_GE(clip.Length(), c.minSeconds) << c.language << " " << c.name;
        EXPECT_LE(clip.Length(), c.maxSeconds) << c.language << " " << c.name;
    }
}

TEST_F(AudioLanguageTest, SwitchingLanguageLoadsTheOtherFileAndEachStaysCached) {
    const AudioClip english = Load("en", "audio/Spoken");
    const AudioClip korean = Load("ko", "audio/Spoken");
    ASSERT_TRUE(english && korean);
    EXPECT_NE(korean.get(), english.get()) << "the cache must not hand back the English clip";
    // The tone is 0.5 s and the narration at least 2 s, so a margin of one second cannot be met by
    // the same file loaded twice.
    EXPECT_GT(korean.Length(), english.Length() + 1.0f);
    // Going back to a language must find its earlier clip: loading the Korean version has not
    // pushed the English one out of the cache.
    EXPECT_EQ(Load("en", "audio/Spoken").get(), english.get());
    EXPECT_EQ(Load("ko", "audio/Spoken").get(), korean.get());
}

TEST_F(AudioLanguageTest, EveryGameNarrationHasAKoreanVersionAndTheEffectsDoNot) {
    Resources::SetRoot(std::filesystem::path(WOBBLEBUS_SOURCE_DIR) / "assets");
    for (const char* id : {"yellow", "red_Tutorial", "white_smile", "tuvak_Select", "fennik_Select"}) {
        const std::string name = std::string("audio/") + id;
        const AudioClip english = Load("en", name.c_str());
        const AudioClip korean = Load("ko", name.c_str());
        ASSERT_TRUE(english && korean) << id;
        EXPECT_NE(korean.get(), english.get()) << id;
        EXPECT_GT(korean.Length(), 0.3f) << id;
    }
    // An effect has one file for both languages, so the cache must give one clip object and not a
    // second copy for Korean.
    EXPECT_EQ(Load("ko", "audio/Button").get(), Load("en", "audio/Button").get());
}

// Every source test runs twice: headless (never opened: the tests' default) and with a mixer
// device (SDL's dummy driver), whose bookkeeping must answer the same.
class AudioSourceTest : public ::testing::TestWithParam<bool> {
protected:
    // The mixer is closed first so that no mode is carried over from an earlier test. With the
    // device parameter it is then opened before any clip is loaded, because a load would otherwise
    // open it headless. The source starts out with the 0.5 s clip, not playing.
    void SetUp() override {
        Audio::Close();
        if (Device()) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ASSERT_TRUE(Audio::Open(false));
            ASSERT_FALSE(Audio::Headless());
        }
        wav_file::WriteTone(assets.dir.path() / "audio/Half.wav", 0.5);
        wav_file::WriteTone(assets.dir.path() / "audio/Tenth.wav", 0.1);
        std::string error;
        half = AudioClip::FromSceneName("audio/Half", error);
        tenth = AudioClip::FromSceneName("audio/Tenth", error);
        ASSERT_TRUE(half && tenth) << error;
        scene.MakeActive();
        speaker = &scene.CreateRoot("Speaker");
        source = &speaker->AddComponent<AudioSource>();
        source->clip = half;
    }
    void TearDown() override { Audio::Close(); }
    bool Device() const { return GetParam(); }
    // Steps game time without waiting for real time, so a clip's end is reached by stepping past
    // its length.
    void Run(float seconds) { scene.StepSeconds(seconds); }
    // Counts the voices in the mixer, which is 0 throughout in headless mode; hence the
    // expectations of the form Device() ? n : 0.
    int Sounding() const { return Audio::SoundingVoices(); }

    // Members are destroyed in reverse order: the scene and its sources go before the clips, the
    // files and the log capture.
    LogCapture log;
    AssetsScope assets;
    AudioClip half, tenth;
    Scene scene;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

TEST_P(AudioSourceTest, PlaysForTheClipsLengthOfGameTime) {
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Sounding(), Device() ? 1 : 0);
    Run(0.45f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.45f, 0.02f);
    // The clock is now at 0.55 s, past the 0.5 s clip. An ended source reports position 0, not the
    // clip's length.
    Run(0.1f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
}

TEST_P(AudioSourceTest, PlayRestartsTheOwnVoiceInsteadOfLayering) {
    source->Play();
    Run(0.3f);
    source->Play();
    EXPECT_EQ(source->Time(), 0.0f);
    EXPECT_EQ(Sounding(), Device() ? 1 : 0) << "the old voice was halted";
    // 0.6 s after the first start but 0.3 s after the second, so the source still plays only if
    // the restart reset its clock. The next step brings the second start to 0.55 s, past the end.
    Run(0.3f);
    EXPECT_TRUE(source->IsPlaying()) << "the first start would have ended by now";
    Run(0.25f);
    EXPECT_FALSE(source->IsPlaying());
}

// The own voice loops a 0.1 s clip while two one-shots play the 0.5 s one, which makes three
// voices. After 0.3 s the loop is turned off and the own voice restarted. After another 0.3 s the
// one-shots stand at 0.6 s and the own voice is past 0.1 s, so all have ended.
TEST_P(AudioSourceTest, OneShotsAreExtraVoicesCountedByIsPlaying) {
    source->clip = tenth;
    source->loop = true;  // a one-shot ignores it
    source->PlayOneShot(half, 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f) << "the own voice is silent";
    source->Play();
    source->PlayOneShot(half);
    EXPECT_EQ(Sounding(), Device() ? 3 : 0);
    Run(0.3f);
    EXPECT_TRUE(source->IsPlaying());
    source->loop = false;
    source->Play();  // restarting the own voice leaves the one-shots alone
    Run(0.3f);
    EXPECT_FALSE(source->IsPlaying()) << "one-shots end after their clip, never loop";

    source->PlayOneShot(half);
    source->PlayOneShot(tenth);
    // Stop ends the one-shots too, although the own voice was not started again.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Sounding(), Device() ? 0 : 0);
}

// A one-shot sounds at its source's volume times its own scale, follows the source's later
// volume changes keeping that scale, and the listener's effects volume over both.
TEST_P(AudioSourceTest, AOneShotsVolumeComesFromItsSourceTimesItsScale) {
    if (!Device()) GTEST_SKIP() << "only a mixer device has channel volumes";
    // Sorted, so that the comparison does not depend on which channel each voice was given.
    const auto volumes = [] {
        std::vector<float> v = Audio::SoundingVolumes();
        std::sort(v.begin(), v.end());
        return v;
    };
    // The counts must agree as well as the values, so a missing or extra voice fails even when the
    // others match.
    const auto near = [](const std::vector<float>& got, const std::vector<float>& want) {
        if (got.size() != want.size()) return false;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::fabs(got[i] - want[i]) > 1.0f / 128) return false;
        return true;
    };
    source->SetVolume(0.8f);
    source->Play();
    source->PlayOneShot(half, 0.5f);
    EXPECT_TRUE(near(volumes(), {0.4f, 0.8f})) << "own voice 0.8, one-shot 0.8 x 0.5";
    source->SetVolume(0.4f);
    EXPECT_TRUE(near(volumes(), {0.2f, 0.4f})) << "the one-shot keeps its scale";
    // The factors multiply: the one-shot comes to 0.4 x 0.5 x 0.5 = 0.1 and the own voice to 0.4 x
    // 0.5 = 0.2.
    Audio::SetGroupVolume(Audio::Group::Effects, 0.5f);
    EXPECT_TRUE(near(volumes(), {0.1f, 0.2f})) << "the effects volume over both";
    // Group volumes belong to Audio and not to the source, so this one is put back for the tests
    // that follow.
    Audio::SetGroupVolume(Audio::Group::Effects, 1.0f);
}

TEST_P(AudioSourceTest, PauseFreezesEveryVoiceWhereItIs) {
    source->Play();
    source->PlayOneShot(tenth);
    Run(0.05f);
    source->Pause();
    // Four times the clip's length passes, yet the position must stay at 0.05 s. After UnPause the
    // steps of 0.1, 0.25 and 0.15 s bring it to 0.15, 0.40 and 0.55 s, the last of them past the
    // end.
    Run(2.0f);
    EXPECT_TRUE(source->IsPlaying()) << "a paused voice still holds its sound";
    EXPECT_NEAR(source->Time(), 0.05f, 0.01f);
    source->UnPause();
    Run(0.1f);
    EXPECT_NEAR(source->Time(), 0.15f, 0.01f);
    Run(0.25f);
    EXPECT_TRUE(source->IsPlaying());
    Run(0.15f);
    EXPECT_FALSE(source->IsPlaying());
    source->UnPause();  // nothing paused: no effect
    EXPECT_FALSE(source->IsPlaying());
}

TEST_P(AudioSourceTest, ALoopingSourcePlaysUntilStopped) {
    source->loop = true;
    source->Play();
    // 2.3 s is four full rounds of the 0.5 s clip and 0.3 s of the fifth.
    Run(2.3f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.3f, 0.02f) << "the position wraps round the clip";
    EXPECT_EQ(Sounding(), Device() ? 1 : 0);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Sounding(), Device() ? 0 : 0);
}

TEST_P(AudioSourceTest, HidingSilencesAndAHiddenSourceDoesNotPlay) {
    source->loop = true;
    source->Play();
    speaker->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    // Starting a hidden source is refused with an error in the log, for the own voice and for
    // one-shots alike; once the object is shown, a new Play works.
    source->Play();
    source->PlayOneShot(half);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.HasError("cannot play the hidden audio source Speaker"));
    speaker->SetActive(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_P(AudioSourceTest, DestroyingTheSourceStopsItsVoices) {
    GameObject& other = scene.CreateRoot("Other");
    AudioSource& second = other.AddComponent<AudioSource>();
    second.clip = half;
    second.loop = true;
    second.Play();
    second.PlayOneShot(half);
    source->Play();
    EXPECT_EQ(Sounding(), Device() ? 3 : 0);
    scene.Destroy(other);
    // The voices are counted after one step of the scene, not straight after Destroy. The step is
    // short enough that the first source is still inside its clip: of three voices, the looping
    // one and its one-shot are gone and one is left.
    scene.Step(1.0f / 60);
    EXPECT_TRUE(source->IsPlaying()) << "other sources play on";
    EXPECT_EQ(Sounding(), Device() ? 1 : 0);
}

TEST_P(AudioSourceTest, AVolumeChangeReachesTheVoicesAndStaysInRange) {
    // Volumes are clamped to 0..1: 1.7 becomes 1 and -0.5 becomes 0. The second change is made
    // during play, to show that a voice at 0 goes on running.
    source->SetVolume(1.7f);
    EXPECT_EQ(source->volume, 1.0f);
    source->Play();
    source->SetVolume(-0.5f);
    EXPECT_EQ(source->volume, 0.0f);
    EXPECT_TRUE(source->IsPlaying()) << "a silent volume is not a stop";
}

TEST_P(AudioSourceTest, APlayWithoutAClipIsAnErrorNotAVoice) {
    source->clip = AudioClip{};
    source->Play();
    // Play and PlayOneShot word their errors differently, so the two checks below show that each
    // of them reported its own empty clip.
    source->PlayOneShot(AudioClip{});
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.HasError("audio source Speaker has no clip to play"));
    EXPECT_TRUE(log.HasError("audio source Speaker was given no clip to play"));
}

TEST_P(AudioSourceTest, AHoldFreezesWhatSoundsAndLetsGoOnlyThat) {
    AudioSource& paused = scene.CreateRoot("Paused").AddComponent<AudioSource>();
    paused.clip = half;
    paused.Play();
    paused.Pause();  // the game's own pause, which the hold must not undo
    source->Play();
    source->PlayOneShot(tenth);
    // Short enough that the 0.1 s one-shot is still alive when the hold begins, so two voices are
    // there to be held.
    Run(0.05f);
    EXPECT_EQ(Sounding(), Device() ? 2 : 0);
    // Hold returns how many voices it froze or let go. The voice that the game had paused is
    // counted neither time, which is how the test knows that the hold left it alone.
    EXPECT_EQ(Audio::Hold(true), Device() ? 2 : 0);
    EXPECT_EQ(Sounding(), 0) << "nothing reaches the speakers while the game holds still";
    EXPECT_EQ(Audio::Hold(false), Device() ? 2 : 0);
    EXPECT_EQ(Sounding(), Device() ? 2 : 0) << "the held voices go on; the paused one stays paused";
    EXPECT_EQ(Audio::Hold(false), 0) << "a second release lets nothing go";
    paused.UnPause();
    EXPECT_EQ(Sounding(), Device() ? 3 : 0);
}

TEST_P(AudioSourceTest, TheListenersVolumesScaleEachGroupAndMuteSilencesBoth) {
    struct Case {
        float music, effects;
        bool mute;
        float musicOut, effectsOut;  // of a voice at 0.5
    };
    // Each result is 0.5 times the clamped group volume, or 0 when muted: music at 0.4 gives 0.2,
    // and music at 2 counts as 1 and gives 0.5. This is plain arithmetic, so it is checked in
    // headless mode too.
    const Case cases[] = {
        {1, 1, false, 0.5f, 0.5f},
        {0.4f, 1, false, 0.2f, 0.5f},
        {1, 0, false, 0.5f, 0},
        {0.8f, 0.6f, true, 0, 0},
        {2, -1, false, 0.5f, 0},  // out of range: clamped
    };
    for (const Case& c : cases) {
        Audio::SetGroupVolume(Audio::Group::Music, c.music);
        Audio::SetGroupVolume(Audio::Group::Effects, c.effects);
        Audio::SetMute(c.mute);
        EXPECT_NEAR(Audio::OutputVolume(Audio::Group::Music, 0.5f), c.musicOut, 1e-6) << c.music;
        EXPECT_NEAR(Audio::OutputVolume(Audio::Group::Effects, 0.5f), c.effectsOut, 1e-6) << c.effects;
    }
    // Volumes and mute outlast the test's own objects, so they are reset here.
    Audio::SetGroupVolume(Audio::Group::Music, 1);
    Audio::SetGroupVolume(Audio::Group::Effects, 1);
    Audio::SetMute(false);
    // Taken before the group changes, so it keeps the starting group, Effects; the copy made after
    // SetGroup has Music.
    AudioSource copy(*source);
    source->SetGroup(Audio::Group::Music);
    EXPECT_EQ(AudioSource(*source).GetGroup(), Audio::Group::Music) << "a copy follows the same volume";
    EXPECT_EQ(copy.GetGroup(), Audio::Group::Effects);
}

INSTANTIATE_TEST_SUITE_P(Modes, AudioSourceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Device" : "Headless"; });

TEST(AudioMixerTest, ClipsOutliveAMixerThatClosesAndOpensInTheOtherMode) {
    LogCapture log;
    AssetsScope assets;
    wav_file::WriteTone(assets.dir.path() / "audio/Tone.wav", 0.5);
    std::string error;
    const AudioClip clip = AudioClip::FromSceneName("audio/Tone", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_TRUE(Audio::Headless()) << "loading without Open opens headless";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Switches from the headless mode that the load opened to a device. The clip is not loaded
    // again, so it must work under a mixer opened after it.
    ASSERT_TRUE(Audio::Open(false));
    Scene scene;
    scene.MakeActive();
    AudioSource& src = scene.CreateRoot("S").AddComponent<AudioSource>();
    src.clip = clip;
    src.Play();
    EXPECT_EQ(Audio::SoundingVoices(), 1);
    // Closing takes the voice away but not the source's own timing, so the source still counts as
    // playing and can be stopped without a mixer.
    Audio::Close();
    EXPECT_TRUE(src.IsPlaying()) << "the game clock still answers";
    src.Stop();
    EXPECT_TRUE(Audio::Open(true));
    EXPECT_TRUE(Audio::Open(true)) << "opening twice is harmless";
    src.Play();
    EXPECT_EQ(Audio::SoundingVoices(), 0) << "headless plays nothing";
    EXPECT_TRUE(src.IsPlaying());
    Audio::Close();
    EXPECT_TRUE(log.errors.empty());
}

// Loading keeps only the clip's length, headless or with a device; a sound file gone by the
// time a device plays it is one error line and silence, with the game clock still timing it.
class AudioDecodeTest : public ::testing::TestWithParam<bool> {};

TEST_P(AudioDecodeTest, AClipIsDecodedWhenADeviceFirstPlaysIt) {
    const bool loadedHeadless = GetParam();
    LogCapture log;
    AssetsScope assets;
    wav_file::WriteTone(assets.dir.path() / "audio/Kept.wav", 0.5);
    wav_file::WriteTone(assets.dir.path() / "audio/Gone.wav", 0.5);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // In the other case the clips are loaded in headless mode, and the later Open switches to the
    // device. Both orders must give the same result.
    if (!loadedHeadless) {
        ASSERT_TRUE(Audio::Open(false));
    }
    std::string error;
    const AudioClip kept = AudioClip::FromSceneName("audio/Kept", error);
    const AudioClip gone = AudioClip::FromSceneName("audio/Gone", error);
    ASSERT_TRUE(kept && gone) << error;
    EXPECT_NEAR(gone.Length(), 0.5f, 0.01f);
    // Removed after loading, when the length is known but the samples have not been read, so the
    // failure comes at the first play.
    std::filesystem::remove(assets.dir.path() / "audio/Gone.wav");
    ASSERT_TRUE(Audio::Open(false));
    Scene scene;
    scene.MakeActive();
    AudioSource& src = scene.CreateRoot("S").AddComponent<AudioSource>();
    src.clip = gone;
    // Played twice to show that the failure is remembered: the second play is just as silent but
    // adds no further error line.
    for (int i = 0; i < 2; ++i) {
        src.Play();
        EXPECT_EQ(Audio::SoundingVoices(), 0);
        EXPECT_TRUE(src.IsPlaying());
        src.Stop();
    }
    ASSERT_EQ(log.errors.size(), 1u) << "one line, not one a play";
    EXPECT_NE(log.errors[0].find("cannot read sound \"audio/Gone\""), std::string::npos) << log.errors[0];
    // The other clip still decodes and sounds on the same source, so the failure stays with the
    // clip whose file is gone.
    src.clip = kept;
    src.Play();
    EXPECT_EQ(Audio::SoundingVoices(), 1);
    Audio::Close();
}

INSTANTIATE_TEST_SUITE_P(LoadedWith, AudioDecodeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Headless" : "Device"; });

// A background tune holds its decoded samples while a voice has it; once another tune is decoded
// the idle one lets them go, and short effects stay. The mixer's samples are 4 bytes a frame at
// 22050 frames a second.
TEST(AudioMixerTest, AnIdleTuneLetsItsSamplesGoWhenAnotherTuneIsDecoded) {
    LogCapture log;
    AssetsScope assets;
    wav_file::WriteTone(assets.dir.path() / "audio/TuneA.wav", 12);
    wav_file::WriteTone(assets.dir.path() / "audio/TuneB.wav", 15);
    wav_file::WriteTone(assets.dir.path() / "audio/Click.wav", 0.5);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Audio::Open(false));
    std::string error;
    const AudioClip a = AudioClip::FromSceneName("audio/TuneA", error);
    const AudioClip b = AudioClip::FromSceneName("audio/TuneB", error);
    const AudioClip click = AudioClip::FromSceneName("audio/Click", error);
    ASSERT_TRUE(a && b && click) << error;
    // TuneA comes to 1058400 bytes, TuneB to 1323000 and the click to 44100. The checks allow 64
    // bytes, or 16 frames, of difference.
    constexpr double kA = 12 * 22050 * 4, kB = 15 * 22050 * 4, kClick = 0.5 * 22050 * 4;
    EXPECT_EQ(Audio::DecodedBytes(), 0u) << "loading decodes nothing";
    Scene scene;
    scene.MakeActive();
    AudioSource& music = scene.CreateRoot("Music").AddComponent<AudioSource>();
    AudioSource& effects = scene.CreateRoot("Effects").AddComponent<AudioSource>();
    music.loop = true;
    music.clip = a;
    music.Play();
    effects.clip = click;
    effects.Play();
    // Leaves the click idle but decoded, so the later totals show that an idle effect is kept
    // where an idle tune is not.
    effects.Stop();
    EXPECT_NEAR(static_cast<double>(Audio::DecodedBytes()), kA + kClick, 64);
    // The next screen's tune: the first one has stopped and lets go; the click stays.
    music.Stop();
    // The first tune was stopped before the new one is played, so no voice holds it when TuneB is
    // decoded and its bytes drop out of the total.
    music.clip = b;
    music.Play();
    EXPECT_EQ(Audio::SoundingVoices(), 1);
    EXPECT_NEAR(static_cast<double>(Audio::DecodedBytes()), kB + kClick, 64);
    // A tune still playing keeps its samples when another is decoded.
    effects.clip = a;
    // TuneA has to be decoded again here, while the music source still loops TuneB. Both tunes now
    // have a voice, so the total is the sum of all three clips, 2425500 bytes.
    effects.Play();
    EXPECT_EQ(Audio::SoundingVoices(), 2);
    EXPECT_NEAR(static_cast<double>(Audio::DecodedBytes()), kA + kB + kClick, 64);
    Audio::Close();
    // Closing the mixer lets go of all decoded samples, although the clips themselves are still
    // held here.
    EXPECT_EQ(Audio::DecodedBytes(), 0u);
    EXPECT_TRUE(log.errors.empty()) << ::testing::PrintToString(log.errors);
}

}  // namespace
