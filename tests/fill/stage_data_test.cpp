// Looking pictures up by package, and the scene check of their data.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_manager.h"
#include "fill/fill_fixture.h"
#include "games/fill/fill_data.h"
#include "games/fill/fill_manager.h"

namespace fill_test {
namespace {

// Checks three guards on the picture data: the lookup by current package and number, the refusal
// to open a picture whose counts do not fit, and the scene check that lists broken entries. The
// tests edit the manager's own Data in place, so the lookup, the tap on a thumbnail and CheckNames
// all see the altered lists. Two parameterised suites take their rows from Unplayable, which
// replaces a whole picture, and Broken, which spoils one field of a loaded one.
TEST_F(FillGame, GetStageDataTakesThePictureFromTheCurrentPackagesList) {
    FillData& data = *fm->Data;
    // The counts tell the lists apart: the 6 expected below occurs only in orvel's last entry,
    // while tuvak's are all 7.
    data.Tuvaklist = {Stage(7, {}), Stage(7, {}), Stage(7, {})};
    data.Orvellist = {Stage(4, {}), Stage(5, {}), Stage(6, {})};
    gm->SelectPackage(PackageType::orvel);
    const StageData* third = data.GetStageData(2);
    ASSERT_NE(third, nullptr);
    // Comparing addresses shows that the result points into the list itself, not to a copy, so
    // resizing that list can leave the pointer dangling.
    EXPECT_EQ(third, &data.Orvellist[2]);
    EXPECT_EQ(third->AllCount, 6);

    // Each package its own list.
    struct Case {
        PackageType package;
        const std::vector<StageData>* list;
    };
    // The last three lists keep their loaded pictures and need at least two entries, since element
    // 1 is addressed in each.
    for (const Case& c : {Case{PackageType::tuvak, &data.Tuvaklist}, Case{PackageType::orvel, &data.Orvellist},
                          Case{PackageType::quindo, &data.Quindolist}, Case{PackageType::sabrel, &data.Sabrellist},
                          Case{PackageType::fennik, &data.Fenniklist}}) {
        gm->SelectPackage(c.package);
        EXPECT_EQ(data.GetStageData(1), &(*c.list)[1]) << ValueName(c.package);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(FillGame, GetStageDataGivesNoneWithOneErrorForNoPackageOrANumberOutsideTheList) {
    FillData& data = *fm->Data;
    gm->SelectPackage(PackageType::NONE);
    // Without a package even the numbers 0 to 2 find nothing, and each of the four calls adds its
    // own error.
    for (int n : {-1, 0, 1, 2}) EXPECT_EQ(data.GetStageData(n), nullptr) << n;
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "FillData.GetStageData: no pictures for package NONE");
    errors.clear();
    gm->SelectPackage(PackageType::orvel);
    // These lie just outside both ends of the valid range 0 to 2; the second call, for 3, gives
    // the message checked as errors[1].
    for (int n : {-1, 3}) EXPECT_EQ(data.GetStageData(n), nullptr) << n;
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "FillData.GetStageData: orvel has no picture 3");
}

TEST_F(FillGame, AThumbnailWithoutAPictureLeavesTheChildOnTheSelectionWithNothingPlaying) {
    OpenFill(PackageType::orvel);
    // Shortened only after the selection is open, so the third thumbnail can still be tapped while
    // entry 2 is gone.
    fm->Data->Orvellist.resize(2);
    // Events before this index belong to opening the selection, whose own music would otherwise
    // fail the check below.
    const auto mark = timed.size();
    OpenPicture(2);
    Run(3.0f);
    EXPECT_TRUE(Shown("Canvas/FillManager/SelectPicture"));
    EXPECT_FALSE(Shown("Canvas/FillManager/InGame"));
    EXPECT_EQ(fm->SelectPicture(), -1);
    // (The intro behind the lobby runs on in this scene; only the fill game's own events count.)
    for (std::size_t i = mark; i < timed.size(); ++i) {
        const std::string id = StringMember(timed[i].e, "id");
        if (timed[i].e.ev == "sound") {
            EXPECT_TRUE(id != "Game2BGM" && id != "SelectBGM" && id != "Button" && !id.starts_with("Egg")) << id;
        }
        if (timed[i].e.ev == "bg") {
            EXPECT_NE(StringMember(timed[i].e, "path"), "BG/DrawBG");
        }
    }
    // Comparing the whole list also proves that the error is reported once, not again while the
    // three seconds run.
    EXPECT_EQ(FillErrors(), std::vector<std::string>{"FillData.GetStageData: orvel has no picture 2"});
}

// A picture that must be refused, with the exact error expected; what also becomes the test's
// name, so it may hold only letters, digits and underscores.
struct Unplayable {
    const char* what;
    StageData stage;
    std::string error;
    // GoogleTest finds this by argument lookup and prints the short name instead of the raw bytes
    // of the row.
    friend void PrintTo(const Unplayable& u, std::ostream* os) { *os << u.what; }
};

class UnplayablePicture : public FillGame, public ::testing::WithParamInterface<Unplayable> {};

TEST_P(UnplayablePicture, StaysOnTheSelectionWithOneErrorAndNothingPlaying) {
    OpenFill(PackageType::orvel);
    UseStage(PackageType::orvel, 1, GetParam().stage);
    const auto mark = timed.size();
    OpenPicture(1);
    // Long enough to pass the moments at which a normal opening plays its egg sounds, so a late
    // start would be noticed too.
    Run(9.0f);
    EXPECT_TRUE(Shown("Canvas/FillManager/SelectPicture"));
    EXPECT_FALSE(Shown("Canvas/FillManager/InGame"));
    EXPECT_EQ(fm->SelectPicture(), -1);
    EXPECT_TRUE(fm->PartList().empty());
    for (std::size_t i = mark; i < timed.size(); ++i) {
        const std::string id = StringMember(timed[i].e, "id");
        if (timed[i].e.ev == "sound") {
            EXPECT_TRUE(id != "Game2BGM" && id != "Button" && !id.starts_with("Egg")) << id;
        }
    }
    EXPECT_EQ(FillErrors(), std::vector<std::string>{GetParam().error});
    // The other pictures still open.
    OpenPicture(0);
    FinishOpening();
    EXPECT_EQ(fm->SelectPicture(), 0);
}

// Sets the three counts independently, so a row can break one relation and keep the others.
// WithCounts(5, 3, 2) draws five parts and wants three coloured, but has colours for two.
StageData WithCounts(int all, int change, int parts) {
    StageData s;
    s.AllCount = all;
    s.ChangeCount = change;
    s.PartsColorData.assign(static_cast<std::size_t>(parts), Part(kRed, {kRed, kGreen, kBlue, kYellow}));
    return s;
}

// The rows break one rule each: at least one part to colour (0), no more than are drawn (4 of 3,
// with four entries so that only this fails), and colours for each of them (2 for 3).
INSTANTIATE_TEST_SUITE_P(
    Fill, UnplayablePicture,
    ::testing::Values(
        Unplayable{"NoPartToColour", WithCounts(5, 0, 2), "FillManager: picture 1 cannot be played: ChangeCount 0, AllCount 5, 2 parts with colours"},
        Unplayable{"MorePartsToColourThanDrawn", WithCounts(3, 4, 4),
                   "FillManager: picture 1 cannot be played: ChangeCount 4, AllCount 3, 4 parts with colours"},
        Unplayable{"PartsWithoutColours", WithCounts(5, 3, 2),
                   "FillManager: picture 1 cannot be played: ChangeCount 3, AllCount 5, 2 parts with colours"}),
    [](const auto& info) { return std::string(info.param.what); });

// CheckNames appends what it finds to the list it is given, so a fresh list that stays empty means
// the check passed.
std::vector<std::string> FillProblems(const FillManager& fm) {
    std::vector<std::string> problems;
    fm.CheckNames(problems);
    return problems;
}

TEST_F(FillGame, TheShippedPicturesPassTheSceneCheck) {
    const auto problems = FillProblems(*fm);
    EXPECT_TRUE(problems.empty()) << problems.front();
    // Three pictures per package, each of four to eight parts.
    FillData& d = *fm->Data;
    for (const auto* list : {&d.Tuvaklist, &d.Orvellist, &d.Quindolist, &d.Sabrellist, &d.Fenniklist}) {
        ASSERT_GE(list->size(), 3u);
        for (const StageData& s : *list) {
            EXPECT_GE(s.AllCount, 4);
            EXPECT_LE(s.AllCount, 8);
        }
    }
    EXPECT_GE(fm->Pens.size(), 4u);
}

// The change is applied to the loaded orvel picture 1, not to a made-up one, so the counts in the
// problem texts depend on the shipped data.
struct Broken {
    const char* what;
    std::function<void(StageData&)> spoil;
    std::string problem;  // what the check says, after the entry's name
};

class SceneCheck : public FillGame, public ::testing::WithParamInterface<Broken> {};

TEST_P(SceneCheck, NamesTheEntryThatBreaksARule) {
    StageData& stage = fm->Data->Orvellist.at(1);
    GetParam().spoil(stage);
    const auto problems = FillProblems(*fm);
    // The problem text is joined straight to the entry's name, so it begins with a colon for the
    // picture itself or with .PartsColorData[n] for one of its parts.
    const std::string expected = "Canvas/FillManager: FillManager.Data.Orvellist[1]" + GetParam().problem;
    // Searches rather than compares the whole list, since one spoiled field may lead to further
    // problems. The message guards front() because a failure can also mean an empty list.
    EXPECT_NE(std::find(problems.begin(), problems.end(), expected), problems.end())
        << "expected: " << expected << "\nfirst of " << problems.size() << ": " << (problems.empty() ? "" : problems.front());
}

// The picture starts with 7 parts drawn and 6 to colour, so 8 is one too many and two entries are
// too few; if its counts change, these texts must follow.
INSTANTIATE_TEST_SUITE_P(
    Fill, SceneCheck,
    ::testing::Values(
        Broken{"NoPartColoured", [](StageData& s) { s.ChangeCount = 0; }, ": ChangeCount 0 must be 1 to AllCount (7)"},
        Broken{"MorePartsColouredThanDrawn", [](StageData& s) { s.ChangeCount = 8; }, ": ChangeCount 8 must be 1 to AllCount (7)"},
        Broken{"TooFewPartEntries", [](StageData& s) { s.PartsColorData.resize(2); },
               ": PartsColorData has 2 entries, fewer than ChangeCount (6)"},
        Broken{"FewerColoursThanPens", [](StageData& s) { s.PartsColorData[3].AnswerColors.resize(3); },
               ".PartsColorData[3]: 3 offered colours for 4 pens"},
        Broken{"RightColourNotOffered", [](StageData& s) { s.PartsColorData[0].CorrectColor = {0.5f, 0.5f, 0.5f, 1}; },
               ".PartsColorData[0]: the right colour is not among the offered colours"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(FillGame, TheSceneCheckNamesAPartSpriteTheAtlasLacks) {
    // One more than the 7 parts drawn: part sprites are numbered from 0, so the eighth is
    // orvel_fill_1_7, which the atlas does not hold.
    fm->Data->Orvellist.at(1).AllCount = 8;
    const auto problems = FillProblems(*fm);
    EXPECT_NE(std::find(problems.begin(), problems.end(), "Canvas/FillManager: FillManager.PackageAtlas[1] has no sprite orvel_fill_1_7"),
              problems.end());
}

}  // namespace
}  // namespace fill_test
