// The sound manager's timed operations and what it writes to the trace.
#include <gtest/gtest.h>

#include <functional>

#include "sound/sound_manager.h"
#include "sound_fixture.h"

namespace {
using Share::AudioClipType;
using Share::SoundManager;
using sound_fixture::SoundLine;
using sound_fixture::SoundTest;

TEST_F(SoundTest, PlayAudiosStartsEachIdOnlyAfterThePreviousFellSilent) {
    InitGameLike();
    const SequenceHandle h = runner->StartSequence(SoundManager::Co_PlayAudios({"Change_Out", "red"}));
    EXPECT_TRUE(Playing("Change_Out")) << "the first ID starts at once";
    EXPECT_FALSE(Playing("red"));
    Run(0.45f);
    EXPECT_FALSE(Playing("red"));
    Run(0.1f);
    EXPECT_FALSE(Playing("Change_Out"));
    EXPECT_TRUE(Playing("red"));
    Run(0.1f);
    EXPECT_FALSE(h.Done());
    Run(0.1f);
    EXPECT_TRUE(h.Done());
    EXPECT_EQ(sounds, (std::vector<SoundLine>{{"oneshot", "id", "Change_Out"}, {"oneshot", "id", "red"}}));
}

// The list is not checked up front: no message is logged while Button sounds, and the lookup of
// Nope fails only once Button is over. That failure ends the whole sequence as done instead of
// skipping to red, so Button leaves the single trace line.
TEST_F(SoundTest, PlayAudiosEndsAtAnUnknownId) {
    InitGameLike();
    const SequenceHandle h = runner->StartSequence(SoundManager::Co_PlayAudios({"Button", "Nope", "red"}));
    EXPECT_TRUE(infos.empty()) << "looked up only when its turn comes";
    Run(0.3f);
    EXPECT_TRUE(h.Done());
    EXPECT_EQ(infos, std::vector<std::string>{"일치하는 ID 없음"});
    EXPECT_FALSE(Playing("red")) << "IDs after the unknown one never play";
    EXPECT_EQ(sounds, (std::vector<SoundLine>{{"oneshot", "id", "Button"}}));
}

TEST_F(SoundTest, PlayAudioLayersAOneShotAndWaitsForTheSourceToFallSilent) {
    InitGameLike();
    // Stopping first gives the next play a known starting moment, whatever the set-up did with
    // this source; the timings below count from there.
    SoundManager::StopAudio("Change_Out");
    SoundManager::PlayAudio("Change_Out");
    Run(0.3f);
    const SequenceHandle h = runner->StartSequence(SoundManager::Co_PlayAudio("Change_Out"));
    EXPECT_TRUE(Shown("Change_Out"));
    Run(0.3f);
    EXPECT_TRUE(Playing("Change_Out")) << "the own voice is over, the one-shot is not";
    EXPECT_FALSE(h.Done());
    Run(0.25f);
    EXPECT_TRUE(h.Done());
    EXPECT_FALSE(Playing("Change_Out"));
}

// If the one-shot looped, the source would never fall silent and the sequence waiting on it would
// never finish. Being done after 0.25 s shows that it played through once.
TEST_F(SoundTest, AOneShotIgnoresTheLoopFlag) {
    InitGameLike();
    const SequenceHandle h = runner->StartSequence(SoundManager::Co_PlayAudio("Draw_Drawing"));
    Run(0.25f);
    EXPECT_TRUE(h.Done());
    EXPECT_FALSE(Playing("Draw_Drawing"));
}

// A delayed play belongs to whoever started it: ending the caller's sequences drops it.
TEST_F(SoundTest, ADelayedPlayEndedBeforeItsDelayPlaysNothing) {
    const struct {
        const char* how;
        std::function<void(SoundTest&)> end;
        bool plays;
    } cases[] = {
        {"left alone", [](SoundTest&) {}, true},
        {"caller stops its sequences", [](SoundTest& t) { t.runner->StopAllSequences(); }, false},
        {"caller hidden", [](SoundTest& t) { t.runner->gameObject().SetActive(false); }, false},
        {"caller destroyed", [](SoundTest& t) { t.scene.Destroy(t.runner->gameObject()); }, false},
    };
    // Each pass ends the caller at 0.5 s, looks at 0.95 s, just short of the one-second delay, and
    // again at 1.05 s, just past it. The "left alone" case shows that the sound does come when
    // nothing interferes, which gives the silence in the other cases its meaning.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        SoundManager::RemoveInstance();
        InitGameLike();
        // A new caller for each pass, because the previous one may have been hidden or destroyed
        // by its case.
        runner = &scene.CreateRoot("Caller").AddComponent<sound_fixture::Runner>();
        // Cleared after the set-up, so that the count at the end covers the delayed play alone.
        sounds.clear();
        runner->StartSequence(SoundManager::Co_DelayPlayAudio("Button", 1.0f));
        Run(0.5f);
        c.end(*this);
        Run(0.45f);
        EXPECT_FALSE(Playing("Button")) << "not before its delay";
        Run(0.1f);
        EXPECT_EQ(Playing("Button"), c.plays);
        EXPECT_EQ(sounds.size(), c.plays ? 1u : 0u);
    }
}

// The delay is game time: at half speed a one-second delay lasts two real seconds, at double
// speed half of one.
TEST_F(SoundTest, ADelayedPlayWaitsInGameTimeUnderTheTimeScale) {
    for (const auto& [scale, real] : {std::pair{0.5f, 2.0f}, std::pair{2.0f, 0.5f}}) {
        SCOPED_TRACE(scale);
        SoundManager::RemoveInstance();
        InitGameLike();
        scene.Clock().timeScale = scale;
        sounds.clear();
        runner->StartSequence(SoundManager::Co_DelayPlayAudio("Button", 1.0f));
        // At half speed this stops at 1.95 real seconds, or 0.975 game seconds; at double speed at
        // 0.45 real seconds, or 0.9 game seconds. The next 0.1 s carries both past one game
        // second, to 1.025 and 1.1.
        Run(real - 0.05f);  // frames of real time
        EXPECT_FALSE(Playing("Button")) << "not before a game second";
        Run(0.1f);
        EXPECT_TRUE(Playing("Button"));
        // The scene outlives the pass, so normal speed is put back before the next set-up runs on
        // the same clock.
        scene.Clock().timeScale = 1;
    }
}

TEST_F(SoundTest, EndingAListEarlyDropsTheRestButLetsTheCurrentSoundFinish) {
    InitGameLike();
    runner->StartSequence(SoundManager::Co_PlayAudios({"Change_Out", "red"}));
    Run(0.2f);
    // Stopping the sequence at 0.2 s ends the waiting, not the one-shot it has already started on
    // the source.
    runner->StopAllSequences();
    EXPECT_TRUE(Playing("Change_Out"));
    Run(1.0f);
    EXPECT_FALSE(Playing("red"));
}

TEST_F(SoundTest, OperationsThatReachASourceAreTraced) {
    InitGameLike();
    // An assertion rather than an expectation, since the next lines index into the list.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].ev, "spawn");
    EXPECT_EQ(std::get<std::string>(*events[0].Find("path")), "SoundManager");
    EXPECT_EQ(std::get<std::string>(*events[1].Find("path")), "SoundManager/ButtonSource");
    // Drops what the set-up traced, so the comparison below starts from an empty list.
    sounds.clear();

    SoundManager::PlayAudio("Button");
    SoundManager::PlayBGM("MainBGM");
    SoundManager::PlayBGM("MainBGM");  // already playing: nothing to trace
    SoundManager::PlayAudio("Nope");
    SoundManager::StopAudio("Button");
    SoundManager::StopAudio("Nope");
    SoundManager::StopAudio(AudioClipType::Effect);
    SoundManager::AudiosPause();
    SoundManager::AudiosUnPause();
    // No frame is run after this, yet its line is expected: a sequence runs up to its first wait
    // as soon as it is started.
    runner->StartSequence(SoundManager::Co_PlayAudio("red"));
    SoundManager::StopAudio(AudioClipType::Narration);
    SoundManager::StopAudio(AudioClipType::BGM);
    // Traced again, unlike the repeated call above, because stopping the BGM type has silenced
    // MainBGM in between.
    SoundManager::PlayBGM("MainBGM");
    // Ten lines for thirteen calls: the repeated BGM and the two calls with the unknown ID leave
    // none. Order counts in the comparison.
    const std::vector<SoundLine> expected = {
        {"play", "id", "Button"},        {"bgm", "id", "MainBGM"},           {"stop", "id", "Button"},
        {"stoptype", "type", "Effect"},  {"pause", "", ""},                  {"unpause", "", ""},
        {"oneshot", "id", "red"},        {"stoptype", "type", "Narration"},  {"stoptype", "type", "BGM"},
        {"bgm", "id", "MainBGM"},
    };
    EXPECT_EQ(sounds, expected);
}

}  // namespace
