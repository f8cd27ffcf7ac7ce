// The shape game's result in the real scene, cut short by a restart: the game never stays locked.
#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "games/shape/change_manager.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/device/device.h"
#include "support/game_scene.h"

namespace {
const std::string kBack = "Canvas/FunctionBtn/BackBtn";
const std::string kHome = "Canvas/FunctionBtn/HomeBtn";

class ResultCutShortTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Device::SetNetworkReachable(false);
        Run(0.1f);
        gm = &Comp<GameManager>("GameManager");
        cm = &Comp<ChangeManager>("Canvas/ChangeManager");
        gm->OpenMainLobbyPackage();
        gm->SelectPackage(PackageType::orvel);
        gm->OpenGame(0);
        Run(1.5f);
        // What the assembly does last: the result opens on the controller.
        cm->StartSequence(cm->Co_OpenResult());
        Frame();
        ASSERT_TRUE(gm->ButtonInActive());
        ASSERT_FALSE(Obj(kBack).ActiveSelf());
    }

    void ExpectUsableAgain() {
        EXPECT_FALSE(gm->ButtonInActive());
        EXPECT_TRUE(Obj(kBack).ActiveInHierarchy());
        EXPECT_TRUE(Obj(kHome).ActiveInHierarchy());
        EXPECT_FALSE(Obj("ResultAni").ActiveSelf());
        // The child can leave with the back button, as always.
        Tap(Obj(kBack));
        EXPECT_EQ(gm->GameType(), GameType::NONE);
        EXPECT_TRUE(Obj("Canvas/MainLobby").ActiveInHierarchy());
    }

    GameManager* gm = nullptr;
    ChangeManager* cm = nullptr;
};

TEST_F(ResultCutShortTest, BackIsIgnoredDuringTheCelebrationAndARestartUnlocksTheGame) {
    Run(5.5f);  // the celebration runs
    ASSERT_TRUE(Obj("ResultAni").ActiveSelf());
    const std::size_t mark = Mark();
    BackKey();
    EXPECT_FALSE(HasSound(mark, "play", "Button")) << "back is ignored while the celebration runs";
    EXPECT_EQ(gm->GameType(), GameType::JIGSAW_PUZZLE);
    EXPECT_TRUE(Obj("ResultAni").ActiveSelf());

    gm->ReStartGame();
    ExpectUsableAgain();
}

TEST_F(ResultCutShortTest, ARestartBeforeTheCelebrationBeginsUnlocksTheGame) {
    Run(2.0f);  // in the five seconds before the celebration
    gm->ReStartGame();
    Run(6.0f);
    EXPECT_FALSE(Obj("ResultAni").ActiveSelf()) << "no celebration after the restart";
    ExpectUsableAgain();
}
}  // namespace
