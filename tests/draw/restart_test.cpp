// A restart of the drawing game: during the closing it gives the buttons back, and it never
// leaves the game's music playing under the selection's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/game_manager.h"
#include "draw/draw_fixture.h"
#include "games/draw/draw_manager.h"
#include "platform/graphics/texture.h"
#include "sound/sound_manager.h"

namespace {

// An id without an element, or an element without a source, reads as not playing, so the test
// below can ask about music whether or not it has been loaded.
bool Playing(const std::string& id) {
    const auto element = Share::SoundManager::GetAudioElement(id);
    const AudioSource* src = element ? element->audioSource.get() : nullptr;
    return src && src->IsPlaying();
}

struct CutShort {
    const char* what;
    float after;  // seconds after the popup's button; the celebration starts 0.25 s after it
};

class DrawRestartDuringTheClosing : public DrawGame, public ::testing::WithParamInterface<CutShort> {};

TEST_P(DrawRestartDuringTheClosing, GivesTheButtonsBackAndBackLeavesTheGame) {
    OpenGame(PackageType::orvel);
    OpenPicture(0);
    Stroke({200, 200}, {1000, 600});
    dm->OpenScreenShotPopup(std::make_shared<Texture2D>(32, 18, TextureFormat::RGB24));
    Run(0.6f);
    dm->OnClickScreenShotCancelBtn();
    // Both checks confirm that the closing has taken the buttons away; without that, finding them
    // back after the restart would prove nothing.
    ASSERT_TRUE(gm->ButtonInActive());
    ASSERT_FALSE(Obj("Canvas/FunctionBtn/BackBtn").ActiveSelf());
    // The mark is taken before the wait, so a celebration sound from either side of the restart
    // would be found.
    const std::size_t mark = Mark();
    Run(GetParam().after);
    gm->ReStartGame();
    // Six seconds is far past the 0.25 s at which a celebration left running would start.
    Run(6.0f);
    EXPECT_FALSE(HasSound(mark, "play", "Result1")) << "no celebration after the restart";
    EXPECT_FALSE(gm->ButtonInActive());
    EXPECT_TRUE(Obj("Canvas/FunctionBtn/BackBtn").ActiveInHierarchy());
    EXPECT_TRUE(Obj("Canvas/FunctionBtn/HomeBtn").ActiveInHierarchy());
    EXPECT_TRUE(Obj("Canvas/DrawManager/SelectPicture").ActiveInHierarchy());
    // Being visible is not enough: the tap shows that the returned button also works and leads to
    // the lobby.
    Tap(Obj("Canvas/FunctionBtn/BackBtn"));
    EXPECT_EQ(gm->GameType(), GameType::NONE);
    EXPECT_TRUE(Obj("Canvas/MainLobby").ActiveInHierarchy());
}

// Both delays lie below 0.25 s, so the restart comes while the celebration is still pending.
INSTANTIATE_TEST_SUITE_P(Draw, DrawRestartDuringTheClosing,
                         ::testing::Values(CutShort{"RightAfterTheButton", 0.05f}, CutShort{"JustBeforeTheCelebration", 0.2f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DrawGame, ARestartStopsTheGamesMusicSoOnlyTheSelectionsPlays) {
    OpenGame(PackageType::orvel);
    OpenPicture(0);
    Run(0.5f);
    ASSERT_TRUE(Playing("Game3BGM"));
    ASSERT_FALSE(Playing("SelectBGM"));
    gm->ReStartGame();
    // A single frame is allowed for the change of music; the check a second later shows that the
    // selection's music also stays on.
    Frame();
    EXPECT_FALSE(Playing("Game3BGM"));
    EXPECT_TRUE(Playing("SelectBGM"));
    Run(1.0f);
    EXPECT_TRUE(Playing("SelectBGM"));
    EXPECT_TRUE(Obj("Canvas/DrawManager/SelectPicture").ActiveInHierarchy());
}

}  // namespace
