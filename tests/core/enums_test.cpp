// The enumerations' numbers are what the scene file and scripts carry, and their names are
// spelled into asset and sound names: both are fixed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/enums.h"

namespace {

template <class E>
struct Named {
    int number;
    const char* name;
};

template <class E>
void ExpectNames(const std::vector<Named<E>>& table) {
    for (const auto& [number, name] : table) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ValueName(static_cast<E>(number)), name);
    }
}

TEST(Enums, NumbersAndNamesAreTheGameVocabulary) {
    ExpectNames<PackageType>({{0, "tuvak"}, {1, "orvel"}, {2, "quindo"}, {3, "sabrel"}, {4, "fennik"}, {6, "NONE"}});
    ExpectNames<GameType>({{0, "JIGSAW_PUZZLE"}, {1, "HIDDEN_CATCH"}, {2, "MATCH_SHAPE"}, {3, "NONE"}});
    ExpectNames<BGName>({{0, "Copyright"}, {1, "Intro"}, {2, "MainLobby"}, {3, "DrawBG"}});
    ExpectNames<FXName>({{0, "RESULT"}, {1, "HIDDEN_CATCH_TOUCH"}, {2, "PACKAGE_SELECT"}, {3, "WATER_YELLOW"}, {4, "WATER_RED"},
                         {5, "WATER_BLUE"}, {6, "WATER_GREEN"}, {7, "WATER_WHITE"}});
    EXPECT_EQ(static_cast<int>(PackageType::NONE), 6);
    EXPECT_EQ(static_cast<int>(GameType::NONE), 3);
}

TEST(Enums, ComposedNamesAndNumbersOutsideTheTables) {
    EXPECT_EQ(ValueName(PackageType::orvel) + "_Select", "orvel_Select");
    // No package is 6, not 5: 5 is no name at all and no package index.
    EXPECT_EQ(ValueName(static_cast<PackageType>(5)), "5");
    for (const int v : {-1, 5, 6, 7}) EXPECT_FALSE(IsPackage(static_cast<PackageType>(v))) << v;
    for (int v = 0; v < 5; ++v) EXPECT_TRUE(IsPackage(static_cast<PackageType>(v))) << v;
}

}  // namespace
