// The missions rows on the profile bench: the done marks from the profile, the alternating
// backgrounds, and the platform's answer reconciled with the profile once.

#include <gtest/gtest.h>

#include <string>

#include "MenuTestEnv.h"
#include "data/DataManager.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/ui/Text.h"
#include "menus/quests/MissionsTableViewCell.h"
#include "menus/quests/MissionsViewController.h"

namespace {

// Builds one mission row from its template under a canvas, so a test can fill it through SetData
// and read the result from its parts.
class MissionRow : public menutest::MenuTest {
public:
    void SetUp() override {
        MenuTest::SetUp();
        Build(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "template": "Templates/Menus/QuestsMissionCell", "name": "Row" } ] } ] })");
        cell = At<MissionsTableViewCell>("Canvas/Row");
        ASSERT_NE(cell, nullptr);
        // The sheet's first achievement, copied into the fixture; the tests below rely on its id
        // being 7.
        seven = DataManager::DataSheet()->Achievements->data.at(0);
    }
    // Reads the part's own switch, not its parents', and needs the part to exist in the template.
    bool Shown(const std::string& part) { return Obj("Canvas/Row/" + part)->activeSelf(); }
    // Check and received marks shown, reward hidden: the row reads as done.
    bool ReadsDone() { return Shown("Check") && Shown("Received") && !Shown("Reward"); }
    // Not the negation of ReadsDone: a row showing both the check and the reward fails both, so a
    // half-switched row is caught.
    bool ReadsOpen() { return !Shown("Check") && !Shown("Received") && Shown("Reward"); }
    MissionsTableViewCell* cell = nullptr;
    DataAchievement seven;
};

// One cell is refilled for each index, as a reused row would be, so the background of the previous
// index must also be switched off: going from 0 to 1 hides Even and shows Odd.
TEST_F(MissionRow, ARowShowsItsTextsRewardAndBackgroundByIndex) {
    for (int index : {0, 1, 2, 5}) {
        SCOPED_TRACE(index);
        cell->SetData(seven, index);
        EXPECT_EQ(Shown("Even"), index % 2 == 0);
        EXPECT_EQ(Shown("Odd"), index % 2 == 1);
    }
    EXPECT_EQ(cell->id, 7);
    EXPECT_EQ(At<eng::Text>("Canvas/Row/Reward/Value")->text(), "10");
    EXPECT_EQ(At<eng::Text>("Canvas/Row/Title")->text(), MGLocalization::GetTranslation("menu_missions_7_title_txt"));
    EXPECT_TRUE(ReadsOpen());
}

// Progress of 100.0 counts as complete. It is set before SetData, which is where the row reads the
// profile.
TEST_F(MissionRow, AMissionDoneInTheProfileReadsDone) {
    Profile().Achievements.SetAchievementProgress(7, 100.0);
    cell->SetData(seven, 0);
    EXPECT_TRUE(cell->isCompletedAchievement);
    EXPECT_TRUE(ReadsDone());
    EXPECT_TRUE(saves.empty()) << "the platform's denial changes the profile in no way";
}

// Calls the answer's handler directly with true, in place of a platform that reports the mission
// done. The row must start open, or the change to done would prove nothing.
TEST_F(MissionRow, ThePlatformsDoneMarksTheProfileAndSavesItOnce) {
    cell->SetData(seven, 0);
    ASSERT_TRUE(ReadsOpen());
    cell->OnAchievementComplete(true);
    EXPECT_TRUE(Profile().Achievements.DidCompleteAchievement(7));
    ASSERT_EQ(saves.size(), 1u);
    // The one save is asked for with online false.
    EXPECT_FALSE(saves[0].online);
    EXPECT_TRUE(ReadsDone());
    // Filled again, the row asks again: the profile is done now and nothing more is saved.
    cell->SetData(seven, 0);
    EXPECT_TRUE(ReadsDone());
    EXPECT_EQ(saves.size(), 1u);
}

// The flag is raised by hand first, and both appearance steps run in their usual order, so the
// test holds whichever of the two clears it.
TEST_F(MissionRow, AppearingClearsTheNewAchievementFlag) {
    Build(R"({ "objects": [ { "template": "Templates/Menus/QuestsMissions", "name": "Missions" } ] })");
    auto* screen = At<MissionsViewController>("Missions");
    ASSERT_NE(screen, nullptr);
    Profile().Achievements.completedNewAchievement = true;
    screen->ViewWillAppear(false);
    screen->ViewDidAppear(false);
    EXPECT_FALSE(Profile().Achievements.completedNewAchievement);
}

}  // namespace
