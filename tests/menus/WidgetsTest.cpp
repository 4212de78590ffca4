// The top bar's level bar and labels, the tab bar's selection events and the stat rows' blocks.

#include "MenuTestEnv.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/main/PlayerStatsViewController.h"
#include "menus/selection/StatBlocksContainer.h"
#include "menus/selection/TabBarMenuHandler.h"

namespace {

using menutest::MenuTest;

// Builds small menu scenes from JSON, calls the widgets directly and reads the result back from
// image fills, labels and active flags. The top bar and the tab bar each get a scene of their own,
// while the stat rows share a fixture that loads the row's template. There, UpdateBlocks sets the
// target, some frames let the bars fill, and the fills are compared as shares of a bar of twenty
// blocks, 0.05 for each.
TEST_F(MenuTest, TheTopBarsLevelBarStartsAtItsOffsetAndFollowsTheProfile) {
    Profile().Currencies.currencyData.goldAmount = 345;
    Profile().Currencies.currencyData.diamondAmount = 12;
    Build(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Bar", "components": [ { "type": "CanvasGroup" }, { "type": "PlayerStatsViewController",
          "textGoldAmount": "Canvas/Bar/Gold", "textDiamondAmount": "Canvas/Bar/Diamonds",
          "textLevelNumber": "Canvas/Bar/Level", "progressBarFiller": "Canvas/Bar/Fill" } ], "children": [
        { "name": "Gold", "components": [ { "type": "Text" } ] },
        { "name": "Diamonds", "components": [ { "type": "Text" } ] },
        { "name": "Level", "components": [ { "type": "Text" } ] },
        { "name": "Fill", "components": [ { "type": "Image" } ] } ] } ] } ] })");
    auto* bar = At<PlayerStatsViewController>("Canvas/Bar");
    ASSERT_NE(bar, nullptr);
    auto* fill = At<eng::Image>("Canvas/Bar/Fill");
    // Activated with a profile there: the wallet and the level fill the labels at once.
    Frames(2);
    EXPECT_EQ(At<eng::Text>("Canvas/Bar/Gold")->text(), "345");
    EXPECT_EQ(At<eng::Text>("Canvas/Bar/Diamonds")->text(), "12");
    EXPECT_EQ(At<eng::Text>("Canvas/Bar/Level")->text(), "1");
    EXPECT_NEAR(fill->fillAmount(), 0.132f, 1e-5f);
    struct Case {
        float progress, fill;
    };
    // The bar never looks empty: the fill is 0.132 + 0.868 times the progress, so 0 gives 0.132, a
    // half gives 0.566 and 1 gives a full bar.
    for (Case c : {Case{0.0f, 0.132f}, Case{1.0f, 1.0f}, Case{0.5f, 0.132f + 0.868f * 0.5f}}) {
        bar->UpdateUserLevelValues(4, c.progress);
        EXPECT_NEAR(fill->fillAmount(), c.fill, 1e-5f) << c.progress;
    }
    EXPECT_EQ(At<eng::Text>("Canvas/Bar/Level")->text(), "4");
    // And it follows the wallet's event.
    PlayerCurrencyModel::onUserCurrencyDataUpdated.Invoke(500, 7);
    EXPECT_EQ(At<eng::Text>("Canvas/Bar/Gold")->text(), "500");
    // The back button does the showing screen's action, none without one.
    int backs = 0;
    std::function<void()> action = [&] { ++backs; };
    // No action is set yet, so this click does nothing and only the second one is counted.
    bar->OnButtonBackClick();
    PlayerStatsViewController::CurrentBackAction = &action;
    bar->OnButtonBackClick();
    EXPECT_EQ(backs, 1);
}

TEST_F(MenuTest, TheTabBarRaisesOnlyNewSelectionsAndMarksTheOtherTabs) {
    Build(R"({ "objects": [ { "name": "Tabs", "components": [ { "type": "TabBarMenuHandler",
        "selectionList": [ { "selectedImage": "Tabs/A" }, { "selectedImage": "Tabs/B" }, { "selectedImage": "Tabs/C" } ] } ],
      "children": [ { "name": "A" }, { "name": "B" }, { "name": "C" } ] } ] })");
    auto* tabs = At<TabBarMenuHandler>("Tabs");
    ASSERT_NE(tabs, nullptr);
    std::vector<int> events;
    // Subscribed before the first Select, so that the first selection is recorded too.
    tabs->onTabBarSelectionChanged.Subscribe([&](int i) { events.push_back(i); });
    auto on = [&](const char* n) { return Obj(std::string("Tabs/") + n)->activeSelf(); };
    tabs->Select(0);
    // Selecting the tab that is already selected raises no second event.
    tabs->Select(0);
    EXPECT_EQ(events, std::vector<int>{0});
    // The object of the selected tab is switched off and those of the other tabs are on.
    EXPECT_FALSE(on("A"));
    EXPECT_TRUE(on("B"));
    tabs->Select(1);
    EXPECT_TRUE(on("A"));
    EXPECT_FALSE(on("B"));
    // With this set, selecting the same tab again does raise the event, so 1 is recorded twice.
    tabs->alwaysRaiseEvent = true;
    tabs->Select(1);
    EXPECT_EQ(events, (std::vector<int>{0, 1, 1}));
    // An index outside the list (kind None) switches every tab on and is passed on as it is.
    tabs->Select(-1);
    EXPECT_TRUE(on("A") && on("B") && on("C"));
    EXPECT_EQ(events.back(), -1);
    // Without marking, the tabs are never touched.
    tabs->disableSelected = false;
    Obj("Tabs/C")->SetActive(false);
    tabs->Select(2);
    EXPECT_FALSE(on("C"));
}

class StatRows : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Build(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "template": "Templates/Menus/StatRow", "name": "Row" } ] } ] })");
        row = At<StatBlocksContainer>("Canvas/Row");
        ASSERT_NE(row, nullptr);
        // Without a delay between the blocks, the bars are full within the frames each test runs.
        row->blockFillrateDelay = 0.0f;
    }
    float Fill(const char* bar) { return At<eng::Image>(std::string("Canvas/Row/Bar/") + bar)->fillAmount(); }
    bool Shown(const char* path) { return Obj(std::string("Canvas/Row/") + path)->activeSelf(); }
    std::string Label(const char* path) { return At<eng::Text>(std::string("Canvas/Row/") + path)->text(); }
    StatBlocksContainer* row = nullptr;
};

TEST_F(StatRows, BlocksBelowTheRecommendationAreMissing) {
    // Level 5 against a recommended 8: the enough bar fills 5 / 20 = 0.25 and the missing bar 8 /
    // 20 = 0.40. The missing bar counts from the start of the row, so the shortage is the part
    // beyond the enough bar. The label shows the recommended level.
    row->UpdateBlocks("Speed", 5, 8, true, 20);
    Frames(40);
    EXPECT_NEAR(Fill("EnoughStat"), 0.25f, 1e-5f);
    EXPECT_NEAR(Fill("MissingStat"), 0.40f, 1e-5f);
    EXPECT_NEAR(Fill("ExtraStat"), 0.0f, 1e-5f);
    EXPECT_TRUE(Shown("MissingValue"));
    EXPECT_FALSE(Shown("EnoughValue"));
    EXPECT_EQ(Label("MissingValue"), "8");
    EXPECT_TRUE(Shown("Alert"));
    EXPECT_NEAR(Fill("MaximumStat"), 0.0f, 1e-5f);
    EXPECT_EQ(Label("StatName"), "Speed");
}

TEST_F(StatRows, BlocksAboveTheRecommendationAreExtra) {
    // Here the enough bar stops at the recommendation, 6 / 20 = 0.30, and the extra bar reaches
    // the level, 10 / 20 = 0.50. The label shows the level itself.
    row->UpdateBlocks("Speed", 10, 6, true, 20);
    Frames(40);
    EXPECT_NEAR(Fill("EnoughStat"), 0.30f, 1e-5f);
    EXPECT_NEAR(Fill("ExtraStat"), 0.50f, 1e-5f);
    EXPECT_NEAR(Fill("MissingStat"), 0.0f, 1e-5f);
    EXPECT_TRUE(Shown("ExtraValue"));
    EXPECT_EQ(Label("ExtraValue"), "10");
    EXPECT_FALSE(Shown("Alert"));
}

TEST_F(StatRows, TheMaximumCoversTheBlocksAboveIt) {
    row->UpdateBlocks("Speed", 15, 15, false, 15);
    Frames(40);
    // The five blocks above 15 would be 5 / 20 = 0.25; the cover is a little shorter, at 0.2455.
    EXPECT_NEAR(Fill("MaximumStat"), 0.2455f, 1e-4f);
    EXPECT_TRUE(Shown("Max"));
    EXPECT_FALSE(Shown("NotMax"));
    EXPECT_FALSE(Shown("Price"));
    // The fourth argument was false, so the row is marked as not owned.
    EXPECT_TRUE(Shown("NotOwned"));
    EXPECT_FALSE(Shown("Owned"));
}

TEST_F(StatRows, NothingDrawnForZeroAndNoPriceWithoutAStep) {
    row->UpdateBlocks("Speed", 0, 0, true, 20);
    Frames(10);
    EXPECT_NEAR(Fill("EnoughStat"), 0.0f, 1e-5f);
    EXPECT_EQ(Label("EnoughValue"), "0");
    // A level of 0 with a recommendation of 0 is no shortage, so there is no alert.
    EXPECT_FALSE(Shown("Alert"));
    // The small sheet has upgrade steps 1..5 only.
    row->UpdateBlocks("Speed", 5, 5, true, 20);
    EXPECT_EQ(Label("Price/Amount"), "0");
    row->UpdateBlocks("Speed", 2, 5, true, 20);
    EXPECT_EQ(Label("Price/Amount"), "300");
}

}  // namespace
