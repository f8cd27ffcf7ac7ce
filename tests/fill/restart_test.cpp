// A restart of the fill game: during the closing it gives the buttons back, and it never leaves
// the game's music playing under the selection's.
#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "fill/fill_fixture.h"
#include "games/fill/fill_manager.h"
#include "sound/sound_manager.h"

namespace fill_test {
namespace {

bool Playing(const std::string& id) {
    const auto element = Share::SoundManager::GetAudioElement(id);
    const AudioSource* src = element ? element->audioSource.get() : nullptr;
    return src && src->IsPlaying();
}

class Restart : public FillGame {
protected:
    void OpenOrvel() {
        OpenFill(PackageType::orvel);
        UseStage(PackageType::orvel, 0, Stage(4, {Part(kRed, {kRed, kGreen, kBlue, kYellow})}));
    }
};

struct CutShort {
    const char* what;
    float after;  // seconds after the last right press; the closing lasts 4.2
};

class RestartDuringTheClosing : public Restart, public ::testing::WithParamInterface<CutShort> {};

TEST_P(RestartDuringTheClosing, GivesTheButtonsBackAndBackLeavesTheGame) {
    OpenOrvel();
    OpenPicture(0);
    FinishOpening();
    Press(PenWith(kRed));
    ASSERT_TRUE(gm->ButtonInActive());
    ASSERT_FALSE(Obj("Canvas/FunctionBtn/BackBtn").ActiveSelf());
    Run(GetParam().after);
    gm->ReStartGame();
    Run(6.0f);
    EXPECT_TRUE(SoundTimes("Result1").empty()) << "no celebration after the restart";
    EXPECT_FALSE(gm->ButtonInActive());
    EXPECT_TRUE(Obj("Canvas/FunctionBtn/BackBtn").ActiveInHierarchy());
    EXPECT_TRUE(Obj("Canvas/FunctionBtn/HomeBtn").ActiveInHierarchy());
    EXPECT_TRUE(Shown("Canvas/FillManager/SelectPicture"));
    // The child leaves with the back button, as always.
    Tap(Obj("Canvas/FunctionBtn/BackBtn"));
    EXPECT_EQ(gm->GameType(), GameType::NONE);
    EXPECT_TRUE(Obj("Canvas/MainLobby").ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Fill, RestartDuringTheClosing,
                         ::testing::Values(CutShort{"WhileTheSampleFlies", 0.5f}, CutShort{"WhileItPulses", 2.0f},
                                           CutShort{"JustBeforeTheCelebration", 4.0f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Restart, StopsTheGamesMusicSoOnlyTheSelectionsPlays) {
    OpenOrvel();
    OpenPicture(0);
    Run(1.0f);
    ASSERT_TRUE(Playing("Game2BGM"));
    ASSERT_FALSE(Playing("SelectBGM"));
    gm->ReStartGame();
    Frame();
    EXPECT_FALSE(Playing("Game2BGM"));
    EXPECT_TRUE(Playing("SelectBGM"));
    // and goes on, on the selection screen.
    Run(1.0f);
    EXPECT_TRUE(Playing("SelectBGM"));
    EXPECT_TRUE(Shown("Canvas/FillManager/SelectPicture"));
}

}  // namespace
}  // namespace fill_test
