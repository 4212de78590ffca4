// The selection screen's start button: the one-shot start, the start counter and the gold ante.

#include "MenuTestEnv.h"
#include "data/DataDailyChallengeModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "menus/selection/SelectionStartController.h"
#include "menus/selection/SelectionViewController.h"
#include "online/DailyChallengeController.h"
#include "profile/ProfileLinks.h"
#include "race/tutorial/Tutorial.h"

namespace {

using menutest::MenuTest;

// Builds a small selection screen from JSON, with the start controller, its three coloured buttons
// and the gold popup, and presses the start in different contexts. UpdateDisplay comes before a
// press, since it sets the context and the ante the press works with. The outcome is read from the
// profile's start counter and gold, and from ignoreButtons, which tells whether the start was
// taken.
class Start : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The fields name their objects by path, so an object renamed here must be renamed in
        // those paths too. The popup begins inactive.
        Build(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Nav", "components": [ { "type": "MGNavigationController", "rootViewController": "Canvas/Selection" } ] },
          { "name": "Selection", "components": [ { "type": "CanvasGroup" },
              { "type": "SelectionViewController", "selectionStartController": "Canvas/Selection/Start" } ],
            "children": [ { "name": "Start", "components": [ { "type": "SelectionStartController",
                "greenStartButton": "Canvas/Selection/Start/Green", "redStartButton": "Canvas/Selection/Start/Red",
                "goldStartButton": "Canvas/Selection/Start/Gold", "instantBuyCurrencyPopup": "Canvas/Popup" } ],
              "children": [ { "name": "Green" }, { "name": "Red" }, { "name": "Gold" } ] } ] },
          { "name": "Popup", "active": false, "components": [ { "type": "IAPInstantBuyCurrencyPopupView" } ] } ] } ] })");
        // The frames let the components start; only then has the screen handed itself to the start
        // controller, which the JSON does not do.
        Frames(2);
        start = At<SelectionStartController>("Canvas/Selection/Start");
        popup = At<IAPInstantBuyCurrencyPopupView>("Canvas/Popup");
        ASSERT_TRUE(start && popup);
        ASSERT_NE(start->selectionViewController.Get(), nullptr);  // linked by the screen
    }
    SelectionStartController* start = nullptr;
    IAPInstantBuyCurrencyPopupView* popup = nullptr;
};

TEST_F(Start, APressInNoContextCountsOnceAndStartsNothing) {
    start->UpdateDisplay(LevelSelectionType::None, false);
    start->OnStartLevelButtonNormalClicked();
    // The first press set ignoreButtons, so this one is dropped and the counter stays at 1.
    start->OnStartLevelButtonNormalClicked();
    EXPECT_EQ(Profile().normalFreeStartCounter, 1);
    EXPECT_TRUE(start->ignoreButtons);
    // Outside a race context the green button shows whatever the stats.
    EXPECT_TRUE(Obj("Canvas/Selection/Start/Green")->activeSelf());
    EXPECT_FALSE(Obj("Canvas/Selection/Start/Red")->activeSelf());
}

TEST_F(Start, TheLevelEditorsStartOpensTheWorldChooserAndCanBeTakenAgain) {
    start->UpdateDisplay(LevelSelectionType::LevelEditorCreate, false);
    start->OnStartLevelButtonClicked(true);
    // This start leaves the buttons live, so it can be pressed again, and neither press is counted
    // as a free start.
    EXPECT_FALSE(start->ignoreButtons);
    start->OnStartLevelButtonClicked(true);
    EXPECT_EQ(Profile().normalFreeStartCounter, 0);
}

TEST_F(Start, AnAnteTheWalletCannotPayOpensTheGoldPopupAndKeepsTheGold) {
    DataDailyChallengeLeagues bronze;
    bronze.identifier = "bronze";
    bronze.league = "Bronze";
    bronze.anteAmount = 50;
    ProfileLinks::Sheet()->DailyChallengeLeagues =
        std::make_shared<DataDailyChallengeLeaguesModel>(std::vector<DataDailyChallengeLeagues>{bronze});
    // The ante comes from the sheet's row whose league matches this one.
    DailyChallengeController::League = DailyChallengeLeague::Bronze;
    // 40 gold against an ante of 50 leaves 10 to buy. The popup shows the full cost of 50 and
    // offers the missing 10.
    Profile().Currencies.currencyData.goldAmount = 40;
    start->UpdateDisplay(LevelSelectionType::DailyChallenge, false);
    EXPECT_TRUE(Obj("Canvas/Selection/Start/Gold")->activeSelf());
    EXPECT_EQ(start->dailyChallengeAnteAmount, 50);
    start->OnStartDailyChallengeWithGoldButtonClicked();
    Frames(1);
    EXPECT_TRUE(popup->IsShowing());
    EXPECT_EQ(popup->shownCost(), 50);
    EXPECT_EQ(popup->amountOfGoldToBuy, 10);
    // A start that cannot be paid changes nothing: the gold stays, no start is counted and the
    // buttons stay live for another press.
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 40);
    EXPECT_FALSE(start->ignoreButtons);
    EXPECT_EQ(Profile().normalFreeStartCounter, 0);
}

TEST_F(Start, TheAnteIsTakenOnceForAStart) {
    DataDailyChallengeLeagues bronze;
    bronze.league = "Bronze";
    bronze.anteAmount = 50;
    ProfileLinks::Sheet()->DailyChallengeLeagues =
        std::make_shared<DataDailyChallengeLeaguesModel>(std::vector<DataDailyChallengeLeagues>{bronze});
    Profile().Currencies.currencyData.goldAmount = 200;
    start->UpdateDisplay(LevelSelectionType::None, false);  // no race behind the start in this bench
    start->OnStartDailyChallengeWithGoldButtonClicked();
    start->OnStartDailyChallengeWithGoldButtonClicked();
    // 200 - 50 = 150. Had the second press been taken as well, 100 would be left.
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 150);
    EXPECT_EQ(Profile().normalFreeStartCounter, 1);
}

TEST_F(Start, TheTutorialShowsTheGreenButton) {
    // The step is static and outlives the test, so it is put back at the end. The checks between
    // are EXPECTs, which do not leave the test early, so that line is reached even when one fails.
    Tutorial::CurrentStep = 13;
    start->UpdateDisplay(LevelSelectionType::Normal, false);
    EXPECT_TRUE(start->hasRecommendedStats);
    EXPECT_TRUE(Obj("Canvas/Selection/Start/Green")->activeSelf());
    Tutorial::CurrentStep = -1;
}

}  // namespace
