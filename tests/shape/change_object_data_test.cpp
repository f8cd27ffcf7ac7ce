// The overlay table: filled once, answering for the package chosen at the call.
#include <string>

#include "core/game_manager.h"
#include "games/shape/change_manager.h"
#include "games/shape/change_object_data.h"
#include "shape_fixture.h"

namespace shape_test {
namespace {

using OverlayTableTest = ShapeGame;

// Which pieces of tuvak, orvel, quindo, sabrel, fennik carry a detail overlay.
const bool kExpected[5][5] = {
    {true, true, false, true, true},
    {true, true, false, false, true},
    {true, true, false, true, false},
    {false, false, false, true, true},
    {false, false, false, false, true},
};

TEST_F(OverlayTableTest, FilledOnceAndAnswersForCurrentPackage) {
    // This table hangs on its own root object, apart from the one the controller adds for itself.
    ChangeObjectData& data = scene.CreateRoot("Data").AddComponent<ChangeObjectData>();
    data.Init();
    // The second call must change nothing: lists that grew on each call would hold ten answers and
    // fail the size check below.
    data.Init();
    for (const auto& list : data.HaveChildDataList) {
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->size(), 5u);
    }
    // Filled while no package was chosen; asked after each choice.
    for (int k = 0; k < 5; ++k) {
        // Choosing the package only after the fill shows that the row is picked at the call: for k
        // = 2 (quindo), piece 2 must answer false.
        gm->SelectPackage(static_cast<PackageType>(k));
        for (int n = 0; n < 5; ++n) EXPECT_EQ(data.GetObjectData(n), kExpected[k][n]) << "package " << k << " piece " << n;
    }
    EXPECT_TRUE(GameErrors().empty());
}

TEST_F(OverlayTableTest, QuestionsOutsideTheTableAreErrors) {
    ChangeObjectData& data = scene.CreateRoot("Data").AddComponent<ChangeObjectData>();
    gm->SelectPackage(PackageType::tuvak);
    // False is also a valid answer for a piece without an overlay, so only the error count at the
    // end proves that these questions were refused.
    EXPECT_FALSE(data.GetObjectData(0)) << "not filled yet";
    data.Init();
    for (int n : {-1, 5, 100}) EXPECT_FALSE(data.GetObjectData(n)) << n;
    gm->SelectPackage(PackageType::NONE);
    EXPECT_FALSE(data.GetObjectData(0));
    // One error for each refused question: one before the fill, three for bad numbers, one without
    // a package.
    EXPECT_EQ(GameErrors().size(), 5u);
}

TEST_F(OverlayTableTest, ControllerAddsTheTableOnceAcrossGames) {
    OpenGame(PackageType::quindo);
    ChangeObjectData* first = cm->ObjectData();
    ASSERT_NE(first, nullptr);
    gm->ReStartGame();
    gm->ClickBackButton();
    OpenGame(PackageType::fennik);
    EXPECT_EQ(cm->ObjectData(), first);
    int tables = 0;
    for (const auto& c : cm->gameObject().Components()) tables += dynamic_cast<ChangeObjectData*>(c.get()) != nullptr;
    EXPECT_EQ(tables, 1);
    // A second game that filled the lists again would leave more than five here.
    EXPECT_EQ(first->HaveChildDataList[4]->size(), 5u);
}

}  // namespace
}  // namespace shape_test
