/*
 * Gives each sound test a scene, short tone files and a record of what was logged and traced.
 * SetUp clears the sound manager left from before, redirects the resource root to a new folder and
 * installs the hooks before the scene is used. A test then makes entries and catalogues, registers
 * them with the manager and looks at the resulting sources by ID. TearDown removes the manager
 * first, then puts back the hooks and the root that SetUp saved.
 */
#pragma once
// A small world for the sound manager's tests: a throw-away assets folder with tones of known
// lengths, a scene, a component to own sequences, and the log and the sound trace captured.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/log.h"
#include "platform/graphics/resources.h"
#include "platform/scene/scene.h"
#include "platform/base/trace.h"
#include "sound/sound_manager.h"
#include "sound/wav_file.h"

namespace sound_fixture {

// Owns the sequences the tests start, as a game component would.
class Runner : public Component {};

// A sound event cut down to its operation and one string member, so a test can compare whole lists
// of them with the default equality.
struct SoundLine {
    std::string op, key, value;  // key is "id" or "type"
    bool operator==(const SoundLine&) const = default;
};
// Lets a failed comparison print readable lines such as "play id=Button".
inline std::ostream& operator<<(std::ostream& o, const SoundLine& l) { return o << l.op << ' ' << l.key << '=' << l.value; }

class SoundTest : public ::testing::Test {
protected:
    // The lengths differ clearly, so a test can tell from a source's clip length which entry it
    // was made from.
    static constexpr float kShort = 0.2f, kLong = 0.5f, kMusic = 1.0f;

    void SetUp() override {
        Share::SoundManager::RemoveInstance();
        // The process number separates programs running side by side and the counter separates
        // tests within one process. The first test of process 4120 gets a folder ending in 4120-0.
        static std::atomic<int> counter{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("wobblebus-sound-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        previousRoot_ = Resources::Root();
        Resources::SetRoot(dir_);
        wav_file::WriteTone(dir_ / "audio/Short.wav", kShort);
        wav_file::WriteTone(dir_ / "audio/Long.wav", kLong);
        wav_file::WriteTone(dir_ / "audio/Music.wav", kMusic);
        previousSink_ = Log::SetSink([this](bool isError, std::string_view text) {
            (isError ? errors : infos).emplace_back(text);
        });
        Log::SetEcho(false);
        previousWriter_ = Trace::SetWriter([this](const TraceEvent& e) {
            events.push_back(e);
            if (e.ev != "sound") return;
            SoundLine l;
            // Members that are not strings are passed over. If an event has several strings
            // besides "op", the last one is kept.
            for (const auto& [k, v] : e.members) {
                const std::string* s = std::get_if<std::string>(&v);
                if (k == "op") l.op = s ? *s : "?";
                else if (s) l.key = k, l.value = *s;
            }
            sounds.push_back(l);
        });
        scene.MakeActive();
        runner = &scene.CreateRoot("Runner").AddComponent<Runner>();
    }
    void TearDown() override {
        Share::SoundManager::RemoveInstance();
        Trace::SetWriter(std::move(previousWriter_));
        Log::SetSink(std::move(previousSink_));
        Log::SetEcho(true);
        Resources::SetRoot(previousRoot_);
        // The overload with an error code does not report a failed delete by throwing, so a
        // leftover folder cannot fail a test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    AudioClip Clip(const std::string& name) {
        std::string error;
        AudioClip c = AudioClip::FromSceneName("audio/" + name, error);
        // A clip that cannot be read marks the test as failed but lets it go on with an empty
        // clip.
        EXPECT_TRUE(c) << error;
        return c;
    }
    Share::AudioElement Entry(std::string id, const std::string& clip, Share::AudioClipType type, bool loop = false,
                              float volume = 1.0f) {
        Share::AudioElement e;
        // Has to come before the ID is moved into the entry below, or the name would be built from
        // a moved-from string. "Button" gives "ButtonSource".
        e.Name = id + "Source";
        e.Volume = volume;
        e.ID = std::move(id);
        e.Loop = loop;
        e.Clip = Clip(clip);
        e.AudioClipType = type;
        return e;
    }
    Share::AudioObject* Catalogue(const std::string& name, std::vector<Share::AudioElement> entries) {
        auto& c = scene.CreateRoot(name).AddComponent<Share::AudioObject>();
        c.audioList = std::move(entries);
        // The scene owns the component, so the pointer is good only while its object exists.
        return &c;
    }
    // Two effects (one looping), narration and two musics, as the game's catalogue has them.
    void InitGameLike() {
        using enum Share::AudioClipType;
        Share::SoundManager::Initialize({Catalogue("Catalogue", {
                                             Entry("Button", "Short", Effect),
                                             Entry("Draw_Drawing", "Short", Effect, true),
                                             Entry("Change_Out", "Long", Effect),
                                             Entry("red", "Short", Narration),
                                             Entry("MainBGM", "Music", BGM, true, 0.6f),
                                             Entry("SelectBGM", "Music", BGM, true, 0.6f),
                                         })});
    }
    // An unknown ID gives null, but the lookup also logs a line. A test that compares infos must
    // do so before asking for an unknown ID, or clear the list afterwards.
    AudioSource* Source(const std::string& id) {
        const auto e = Share::SoundManager::GetAudioElement(id);
        return e ? e->audioSource.get() : nullptr;
    }
    bool Playing(const std::string& id) {
        AudioSource* s = Source(id);
        return s && s->IsPlaying();
    }
    // Reads the object's own active flag, which is separate from playing: a source can be shown
    // and silent.
    bool Shown(const std::string& id) {
        AudioSource* s = Source(id);
        return s && s->gameObject().ActiveSelf();
    }
    void Run(float seconds) { scene.StepSeconds(seconds); }

public:  // the table-driven cases reach these through the fixture
    Scene scene;
    Runner* runner = nullptr;
    std::vector<std::string> infos, errors;
    std::vector<TraceEvent> events;
    std::vector<SoundLine> sounds;

private:
    std::filesystem::path dir_, previousRoot_;
    Log::Sink previousSink_;
    Trace::Writer previousWriter_;
};

}  // namespace sound_fixture
