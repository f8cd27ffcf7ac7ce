/*
 * Checks the sound manager through its static calls: each test registers a catalogue, acts on it
 * and reads back the sources, the log lines and the trace. Clips last 0.2, 0.5 or 1 second, and
 * tests advance the scene by amounts chosen to fall just before or after a clip's end. Registry
 * changes take effect at once, while destroyed objects leave the scene at a later step, so several
 * tests look at an old source first and step afterwards.
 */
#include "sound/sound_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "sound_fixture.h"

namespace {
using Share::AudioClipType;
using Share::SoundManager;
using sound_fixture::SoundLine;
using sound_fixture::SoundTest;

// The messages are compared character for character, so a change to a log text has to be made here
// too. The one for playing contains the requested ID, "Nope", while those for stopping and volume
// name no ID.
const std::string kNoCatalogue = "AudioObject 파일을 찾을수 없습니다.";
const std::string kPlayUnknown = "##PlayAudio##Nope오디오를 찾을수 없습니다. ID값을 확인해주세요";
const std::string kStopUnknown = "##StopAudio## 오디오를 찾을수 없습니다. ID값을 확인해주세요";
const std::string kVolumeUnknown = "##VolumeSetAudio## 오디오를 찾을수 없습니다. ID값을 확인해주세요";
const std::string kNoSuchId = "일치하는 ID 없음";

// Every failure: the exact plain log line (never an error line), nothing played, nothing thrown.
TEST_F(SoundTest, FailuresLogTheirLineAndDoNothing) {
    struct Case {
        const char* what;
        bool withRegistry;
        // Receives the fixture so that a case can start sequences on its runner and step its
        // scene.
        std::function<void(SoundTest&)> act;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"PlayAudio before Initialize", false, [](SoundTest&) { EXPECT_EQ(SoundManager::PlayAudio("Button"), nullptr); }, {kNoCatalogue}},
        {"PlayBGM before Initialize", false, [](SoundTest&) { EXPECT_EQ(SoundManager::PlayBGM("MainBGM"), nullptr); }, {kNoCatalogue}},
        {"Co_PlayAudio before Initialize", false,
         [](SoundTest& t) { t.runner->StartSequence(SoundManager::Co_PlayAudio("Button")); }, {kNoCatalogue}},
        {"GetAudioElement before Initialize", false,
         [](SoundTest&) { EXPECT_FALSE(SoundManager::GetAudioElement("Button")); }, {kNoSuchId}},
        {"Co_PlayAudios before Initialize", false,
         [](SoundTest& t) { t.runner->StartSequence(SoundManager::Co_PlayAudios({"Button"})); }, {kNoSuchId}},
        {"StopAudio by ID before Initialize", false, [](SoundTest&) { SoundManager::StopAudio("Button"); }, {kStopUnknown}},
        {"stop by kind, pause and resume before Initialize", false,
         [](SoundTest&) {
             // Stopping by kind, pausing, resuming and setting volume by kind accept a missing
             // registry without a message, so this case expects an empty list. Stopping by ID does
             // log, as the case above shows.
             SoundManager::StopAudio(AudioClipType::Effect);
             SoundManager::AudiosPause();
             SoundManager::AudiosUnPause();
             SoundManager::VolumeSetAudio(AudioClipType::BGM, 0.2f, 1.0f);
         },
         {}},
        {"PlayAudio of an unknown ID", true, [](SoundTest&) { EXPECT_EQ(SoundManager::PlayAudio("Nope"), nullptr); }, {kPlayUnknown}},
        {"PlayBGM of an unknown ID", true, [](SoundTest&) { EXPECT_EQ(SoundManager::PlayBGM("Nope"), nullptr); }, {kPlayUnknown}},
        {"Co_PlayAudio of an unknown ID", true,
         [](SoundTest& t) {
             const SequenceHandle h = t.runner->StartSequence(SoundManager::Co_PlayAudio("Nope"));
             // The message is written when the sequence starts, but the sequence itself takes one
             // more frame to end. A caller that waits on it is held for that frame even when the
             // ID is unknown.
             EXPECT_FALSE(h.Done()) << "waits to the next frame";
             t.scene.Step(1.0f / 60);
             EXPECT_TRUE(h.Done());
         },
         {kPlayUnknown}},
        {"StopAudio of an unknown ID", true, [](SoundTest&) { SoundManager::StopAudio("Nope"); }, {kStopUnknown}},
        {"VolumeSetAudio of an unknown ID", true, [](SoundTest&) { SoundManager::VolumeSetAudio("Nope", 0.5f, 0); }, {kVolumeUnknown}},
        {"GetAudioElement of an unknown ID", true, [](SoundTest&) { EXPECT_FALSE(SoundManager::GetAudioElement("Nope")); }, {kNoSuchId}},
        {"IDs are case-sensitive", true, [](SoundTest&) { EXPECT_EQ(SoundManager::PlayAudio("button"), nullptr); },
         {"##PlayAudio##button오디오를 찾을수 없습니다. ID값을 확인해주세요"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share one fixture, so each begins by dropping the registry of the one before.
        SoundManager::RemoveInstance();
        if (c.withRegistry) InitGameLike();
        // Cleared after the registration, so that only lines from the action itself are compared.
        // The errors are not cleared, so an error line in one case also fails the cases after it.
        infos.clear();
        sounds.clear();
        c.act(*this);
        // Gives a sequence started by the action a frame to run on, so late messages or sounds are
        // caught as well.
        scene.Step(1.0f / 60);
        EXPECT_EQ(infos, c.lines);
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(sounds.empty()) << "nothing reached a source";
        if (c.withRegistry) {
            for (const char* id : {"Button", "Draw_Drawing", "Change_Out", "red", "MainBGM", "SelectBGM"}) EXPECT_FALSE(Playing(id)) << id;
        }
    }
}

TEST_F(SoundTest, AnEmptyCatalogueArrayLeavesNoRegistry) {
    // An empty list of catalogues leaves the manager as if it had not been initialised: both play
    // calls below log the same line as before any registration.
    SoundManager::Initialize({});
    EXPECT_FALSE(SoundManager::HasRegistry());
    EXPECT_EQ(SoundManager::PlayAudio("Button"), nullptr);
    EXPECT_EQ(SoundManager::PlayBGM("MainBGM"), nullptr);
    EXPECT_EQ(infos, (std::vector<std::string>{kNoCatalogue, kNoCatalogue}));
    EXPECT_EQ(scene.Find("SoundManager"), nullptr) << "no carrier until something needs one";
}

TEST_F(SoundTest, EachIdGetsOneSilentShownSourceUnderTheCarrier) {
    InitGameLike();
    GameObject* carrier = scene.Find("SoundManager");
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(SoundManager::instance(), carrier);
    // One child for each of the six entries that InitGameLike registers.
    EXPECT_EQ(carrier->ChildCount(), 6u);
    AudioSource* music = Source("MainBGM");
    ASSERT_NE(music, nullptr);
    // The child takes the entry's Name, here the ID followed by "Source", and the same object is
    // reachable by path and by ID.
    EXPECT_EQ(&music->gameObject(), scene.Find("SoundManager/MainBGMSource"));
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
    EXPECT_TRUE(music->loop);
    EXPECT_NEAR(music->clip.Length(), kMusic, 1e-3);
    EXPECT_EQ(SoundManager::GetAudioElement("red")->type, AudioClipType::Narration);
    for (const char* id : {"Button", "Draw_Drawing", "Change_Out", "red", "MainBGM", "SelectBGM"}) {
        EXPECT_TRUE(Shown(id)) << id;
        EXPECT_FALSE(Playing(id)) << id << " never plays on its own";
    }
}

TEST_F(SoundTest, TheFirstOfSeveralEntriesWithOneIdWins) {
    using enum AudioClipType;
    // The ID is repeated within one catalogue and again in the next, with different lengths, kinds
    // and volumes, so the checks below can tell which entry was used.
    auto* first = Catalogue("First", {Entry("Button", "Short", Effect, false, 0.3f), Entry("Button", "Long", Narration)});
    auto* second = Catalogue("Second", {Entry("Button", "Music", BGM, true), Entry("Wrong", "Short", Effect)});
    // Gives the later entry a name of its own, so that it does not differ from the first only in
    // its settings.
    second->audioList[0].Name = "LaterButton";
    SoundManager::Initialize({first, second});
    AudioSource* button = Source("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->volume, 0.3f);
    EXPECT_NEAR(button->clip.Length(), kShort, 1e-3);
    EXPECT_FALSE(button->loop);
    EXPECT_EQ(SoundManager::GetAudioElement("Button")->type, Effect);
    EXPECT_NE(Source("Wrong"), nullptr) << "later catalogues still add their new IDs";
    // Four entries hold two different IDs, "Button" and "Wrong", hence two sources.
    EXPECT_EQ(SoundManager::instance()->ChildCount(), 2u) << "one source per ID";
    EXPECT_TRUE(infos.empty()) << "duplicates are skipped without a message";

    // Adding to a live registry keeps to the same rule: the known ID keeps its 0.2 s clip, and
    // only "Correct" is new.
    SoundManager::AddFromArray({Catalogue("Third", {Entry("Button", "Music", BGM), Entry("Correct", "Short", Effect)})});
    EXPECT_NEAR(Source("Button")->clip.Length(), kShort, 1e-3);
    EXPECT_NE(Source("Correct"), nullptr);
}

TEST_F(SoundTest, PlayAudioShowsAndRestartsItsSource) {
    InitGameLike();
    // Stopping hides the source, which sets up the check that playing shows it again.
    SoundManager::StopAudio("Change_Out");
    EXPECT_FALSE(Shown("Change_Out"));
    AudioSource* src = SoundManager::PlayAudio("Change_Out");
    ASSERT_EQ(src, Source("Change_Out"));
    EXPECT_TRUE(Shown("Change_Out"));
    // The clip lasts 0.5 s. It is started again at 0.3 s, so at 0.7 s the second start is only 0.4
    // s in and still sounds, while the first would have ended at 0.5 s. At 0.85 s the second start
    // is past its end too.
    Run(0.3f);
    EXPECT_EQ(SoundManager::PlayAudio("Change_Out"), src);
    EXPECT_EQ(src->Time(), 0.0f) << "restarted, not layered";
    Run(0.4f);
    EXPECT_TRUE(src->IsPlaying()) << "the first start would have ended by now";
    Run(0.15f);
    EXPECT_FALSE(src->IsPlaying());
}

TEST_F(SoundTest, PlayBgmLeavesRunningMusicAloneAndNeverStopsOtherMusic) {
    InitGameLike();
    AudioSource* main = SoundManager::PlayBGM("MainBGM");
    ASSERT_NE(main, nullptr);
    Run(0.4f);
    // For music, null can mean that the track is already running, so a caller cannot take null
    // alone as a sign of failure.
    EXPECT_EQ(SoundManager::PlayBGM("MainBGM"), nullptr) << "already playing: no source";
    EXPECT_NEAR(main->Time(), 0.4f, 0.02f) << "and no restart";
    EXPECT_NE(SoundManager::PlayBGM("SelectBGM"), nullptr);
    EXPECT_TRUE(Playing("MainBGM")) << "switching without a stop leaves both playing";
    SoundManager::StopAudio("MainBGM");
    EXPECT_FALSE(Playing("MainBGM"));
    // The stopped source is used again: the call returns the same pointer, with its time back at
    // zero.
    EXPECT_EQ(SoundManager::PlayBGM("MainBGM"), main);
    EXPECT_EQ(main->Time(), 0.0f) << "after a stop it starts from the beginning";
}

TEST_F(SoundTest, StopAudioByKindStopsOnlyThatKind) {
    InitGameLike();
    // No time passes between these calls and the checks, so a source that is silent below was
    // stopped and did not simply reach its end.
    for (const char* id : {"Button", "Draw_Drawing", "Change_Out", "red"}) SoundManager::PlayAudio(id);
    SoundManager::PlayBGM("MainBGM");
    SoundManager::StopAudio(AudioClipType::Effect);
    for (const char* id : {"Button", "Draw_Drawing", "Change_Out"}) {
        EXPECT_FALSE(Playing(id)) << id;
        EXPECT_FALSE(Shown(id)) << id;
    }
    EXPECT_TRUE(Playing("red"));
    EXPECT_TRUE(Playing("MainBGM"));
    EXPECT_TRUE(Shown("red"));
    SoundManager::StopAudio(AudioClipType::BGM);
    EXPECT_FALSE(Playing("MainBGM"));
    // This track was not started in the test, so hiding does not depend on playing.
    EXPECT_FALSE(Shown("SelectBGM")) << "silent sources of the kind are hidden too";
    EXPECT_TRUE(Playing("red"));
}

TEST_F(SoundTest, StopAudioStopsAndHidesOneSourceEvenALoopingOne) {
    InitGameLike();
    SoundManager::PlayAudio("Draw_Drawing");
    SoundManager::PlayAudio("Button");
    // The clip is 0.2 s long, so a second covers five rounds of the looping source. The button has
    // the same clip without a loop and is over by now, yet it stays shown: reaching the end does
    // not hide a source, only a stop does.
    Run(1.0f);
    EXPECT_TRUE(Playing("Draw_Drawing")) << "it loops";
    SoundManager::StopAudio("Draw_Drawing");
    EXPECT_FALSE(Playing("Draw_Drawing"));
    EXPECT_FALSE(Shown("Draw_Drawing"));
    EXPECT_TRUE(Shown("Button")) << "other sources keep their state";
    SoundManager::PlayAudio("Draw_Drawing");
    EXPECT_TRUE(Shown("Draw_Drawing"));
    EXPECT_TRUE(Playing("Draw_Drawing"));
}

TEST_F(SoundTest, PauseHoldsEverySourceWithoutHidingIt) {
    InitGameLike();
    SoundManager::PlayAudio("Change_Out");
    SoundManager::PlayBGM("MainBGM");
    // Hides one source before the pause, to show that pausing does not bring hidden sources back.
    SoundManager::StopAudio("Button");
    Run(0.1f);
    SoundManager::AudiosPause();
    // Six times the length of the clip, so a source that kept running would be long over.
    Run(3.0f);
    EXPECT_TRUE(Playing("Change_Out")) << "held, not over";
    EXPECT_NEAR(Source("Change_Out")->Time(), 0.1f, 0.02f);
    EXPECT_TRUE(Shown("Change_Out"));
    EXPECT_FALSE(Shown("Button"));
    SoundManager::AudiosUnPause();
    // Playback goes on from 0.1 s: after 0.35 s more it stands at 0.45 s, just short of the 0.5 s
    // end, and the next 0.1 s takes it past.
    Run(0.35f);
    EXPECT_TRUE(Playing("Change_Out"));
    Run(0.1f);
    EXPECT_FALSE(Playing("Change_Out"));
    EXPECT_TRUE(Playing("MainBGM"));
}

TEST_F(SoundTest, VolumeSetAudioFadesToItsTarget) {
    InitGameLike();
    SoundManager::PlayBGM("MainBGM");
    SoundManager::VolumeSetAudio("MainBGM", 0.2f, 1.0f);
    // The fade goes from 0.6 to 0.2 in one second, so halfway it should be at 0.6 - 0.4 * 0.5 =
    // 0.4. One frame changes the volume by less than 0.01, well within the tolerance.
    Run(0.5f);
    EXPECT_NEAR(Source("MainBGM")->volume, 0.4f, 0.03f);
    // Ends at 1.1 s, past the end of the fade, where the volume must equal the target and not
    // overshoot it.
    Run(0.6f);
    EXPECT_FLOAT_EQ(Source("MainBGM")->volume, 0.2f);
    // A duration of zero sets the volume within the call, with no frame in between. Setting it by
    // kind reaches all effects but leaves the narration at 1.
    SoundManager::VolumeSetAudio(AudioClipType::Effect, 0.25f, 0);
    EXPECT_FLOAT_EQ(Source("Button")->volume, 0.25f);
    EXPECT_FLOAT_EQ(Source("Change_Out")->volume, 0.25f);
    EXPECT_FLOAT_EQ(Source("red")->volume, 1.0f);
    EXPECT_TRUE(Playing("MainBGM")) << "a fade is not a stop";
}

TEST_F(SoundTest, RemovingEntriesOrTheCarrierForgetsTheirSources) {
    using enum AudioClipType;
    // Created before the main registry but not part of it, so its entries can be added and removed
    // as a group.
    auto* extra = Catalogue("Extra", {Entry("Correct", "Short", Effect), Entry("Wrong", "Short", Effect)});
    InitGameLike();
    SoundManager::AddFromArray({extra});
    SoundManager::PlayAudio("Correct");
    // Removed while one of its sounds is playing. The IDs are unknown straight after the call, but
    // the source's object is looked for only after a step.
    SoundManager::RemoveFromArray({extra}, true);
    EXPECT_FALSE(SoundManager::GetAudioElement("Correct"));
    EXPECT_FALSE(SoundManager::GetAudioElement("Wrong"));
    scene.Step(1.0f / 60);
    EXPECT_EQ(scene.Find("SoundManager/CorrectSource"), nullptr);
    EXPECT_NE(Source("Button"), nullptr);

    SoundManager::PlayBGM("MainBGM");
    AudioSource* music = Source("MainBGM");
    SoundManager::RemoveInstance();
    // The pointer was taken before the removal and still refers to an object here, because
    // destruction waits for the step. It must not be used after that step.
    EXPECT_FALSE(music->IsPlaying()) << "silenced at once";
    infos.clear();
    EXPECT_EQ(SoundManager::PlayAudio("Button"), nullptr) << "no registry naming destroyed sources";
    EXPECT_EQ(infos, std::vector<std::string>{kNoCatalogue});
    scene.Step(1.0f / 60);
    EXPECT_EQ(scene.Find("SoundManager"), nullptr);
    // Removal is not final: the manager can be initialised again and creates a new carrier with
    // working sources.
    InitGameLike();
    EXPECT_NE(scene.Find("SoundManager"), nullptr) << "a fresh carrier";
    EXPECT_NE(SoundManager::PlayAudio("Button"), nullptr);
}

TEST_F(SoundTest, ASecondInitializeReplacesTheSourcesInsteadOfOrphaningThem) {
    InitGameLike();
    SoundManager::PlayBGM("MainBGM");
    AudioSource* old = Source("MainBGM");
    InitGameLike();
    // Read before the step, while the old source still exists.
    EXPECT_FALSE(old->IsPlaying()) << "music from the old registry could never be stopped again";
    scene.Step(1.0f / 60);
    // Without the replacement the carrier would hold both sets, 12 sources in place of 6.
    EXPECT_EQ(SoundManager::instance()->ChildCount(), 6u);
}

}  // namespace

namespace {
using sound_fixture::SoundTest;
using Share::SoundManager;

TEST_F(SoundTest, RegisteringAnIdAgainStopsAndDestroysItsPlayingSource) {
    InitGameLike();
    SoundManager::PlayBGM("MainBGM");
    AudioSource* old = Source("MainBGM");
    ASSERT_TRUE(old && old->IsPlaying());
    // Registering directly replaces an existing ID, unlike Initialize and AddFromArray, where the
    // first entry wins.
    SoundManager::CreateAudioSourceElement(Entry("MainBGM", "Music", Share::AudioClipType::BGM, true));
    EXPECT_FALSE(old->IsPlaying()) << "the old source would sound on where no stop reaches it";
    AudioSource* now = Source("MainBGM");
    // The old object still exists at this point, so the new one cannot share its address and the
    // comparison means something.
    EXPECT_NE(now, old);
    scene.Step(1.0f / 60);
    EXPECT_EQ(SoundManager::instance()->ChildCount(), 6u) << "one source per ID";
    // A source back from PlayBGM shows that the new one was not taken for already playing. The
    // stop that follows proves that the registry now points to it.
    EXPECT_NE(SoundManager::PlayBGM("MainBGM"), nullptr);
    SoundManager::StopAudio("MainBGM");
    EXPECT_FALSE(Playing("MainBGM"));
}

TEST_F(SoundTest, AnEntryWithoutAClipLogsReturnsNothingAndTracesTheFailure) {
    Share::AudioElement silent = Entry("Button", "Short", Share::AudioClipType::Effect);
    // The clip is taken away afterwards because Entry itself expects the named clip to load.
    silent.Clip = {};
    Share::AudioElement quiet = Entry("MainBGM", "Music", Share::AudioClipType::BGM, true);
    quiet.Clip = {};
    SoundManager::Initialize({Catalogue("Catalogue", {silent, quiet})});
    // Initialising reports entries without clips as well, so those lines are dropped before the
    // three play calls are checked.
    errors.clear();
    events.clear();
    EXPECT_EQ(SoundManager::PlayAudio("Button"), nullptr);
    EXPECT_EQ(SoundManager::PlayBGM("MainBGM"), nullptr);
    // Any component can own a sequence; this source serves only as the owner and plays nothing
    // itself.
    Component& holder = scene.CreateRoot("Holder").AddComponent<AudioSource>();
    holder.StartSequence(SoundManager::Co_PlayAudio("Button"));
    Run(0.1f);
    EXPECT_EQ(errors, (std::vector<std::string>{"sound \"Button\" has no clip to play", "sound \"MainBGM\" has no clip to play",
                                                "sound \"Button\" has no clip to play"}));
    std::vector<std::string> traced;
    for (const TraceEvent& e : events) {
        if (e.ev != "sound") continue;
        const auto* ok = e.Find("ok");
        // The "ok" member may be absent, and only one that is present and false counts as a
        // failure. The three calls trace under different names: PlayAudio as "play", PlayBGM as
        // "bgm" and Co_PlayAudio as "oneshot".
        traced.push_back(std::get<std::string>(*e.Find("op")) + " " + std::get<std::string>(*e.Find("id")) +
                         (ok && !std::get<bool>(*ok) ? " failed" : ""));
    }
    EXPECT_EQ(traced, (std::vector<std::string>{"play Button failed", "bgm MainBGM failed", "oneshot Button failed"}));
}
}  // namespace
