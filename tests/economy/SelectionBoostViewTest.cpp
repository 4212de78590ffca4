// The stat-upgrade popup on the profile bench: what it shows for a stat, what it charges, and what
// it leaves alone when the gold is short or the stat is at its maximum.
#include <gtest/gtest.h>

#include "data/DataStatUpgradeModel.h"
#include "data/DataManager.h"
#include "economy/offers/SelectionBoostView.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "profile/ProfileTestEnv.h"

namespace {

// Fixture that builds the popup by hand from plain objects and labels, gives it a price table of
// five steps and a ride at stat level 1, and records what the popup calls back. A test sets the
// gold, calls Show and taps the purchase button. The outcome is then read from the labels, the
// ride's stat level, the gold and the two recorded callbacks.
class SelectionBoostViewTest : public proftest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // Ride stat 1 shows two attributes: 1.5 + 0.5 a step, and 10 that never changes.
        std::vector<DataStatUpgrade> steps;
        // Step n costs 100 * n and has the effect 1 + 0.5 * n: step 1 gives 1.5, step 2 costs 200
        // and gives 2, and step 4 gives 3.
        for (int step = 1; step <= 5; ++step) {
            DataStatUpgrade s;
            s.upgradeStep = step;
            s.goldCost = 100 * step;
            s.ri_statEffect_1 = DataStatUpgrade::StatEffect(0, 1.0f + 0.5f * step, 0, 10.0f);
            steps.push_back(s);
        }
        DataManager::DataSheet()->StatUpgrades = std::make_shared<DataStatUpgradeModel>(steps);
        ride = DataManager::DataSheet()->Rides->GetRideByIdentifier("RI_FREE");
        ASSERT_TRUE(ride);
        // Unlocked only if the profile does not hold the ride yet, since the stat level is kept
        // with the unlocked ride.
        if (!Profile().RideUnlocks.GetRideById("RI_FREE"))
            Profile().RideUnlocks.UnlockRide("RI_FREE", "Item Bought", "Default Unlock");

        eng::SceneObject* root = engine->CreateObject("Boost");
        view = root->AddComponent<SelectionBoostView>();
        auto text = [&](const std::string& name) {
            eng::SceneObject* o = engine->CreateObject(name, root->transform());
            return eng::Ref<eng::Text>(o->AddComponent<eng::Text>());
        };
        auto object = [&](const std::string& name) {
            return eng::Ref<eng::SceneObject>(engine->CreateObject(name, root->transform()));
        };
        view->textLevelOld = text("Old");
        view->textLevelNew = text("New");
        view->textGoldPriceOne = text("Price");
        view->containerStatNumbers = object("Numbers");
        view->containerStatNumberMax = object("Max");
        view->containerPurchaseButton = object("Purchase");
        view->statUpgradeOne = {object("One"), text("OneTitle"), text("OneValue"), text("OneAdded")};
        view->statUpgradeTwo = {object("Two"), text("TwoTitle"), text("TwoValue"), text("TwoAdded")};
        // The popup starts hidden, so a test that finds it showing knows that Show switched it on.
        root->SetActive(false);
    }
    // Both outcomes are recorded: a purchase is counted, and a lack of gold stores the price
    // passed on. The three frames let the popup come up before a test reads or taps it.
    void Show(int stat) {
        view->Show(ride, stat, [this] { ++purchased; }, [this](int price) { shortOf = price; });
        engine->RunFrames(3);
    }
    static std::string Label(const eng::Ref<eng::Text>& t) { return t->text(); }
    int Level() { return Profile().RideUnlocks.RetrieveStatLevelForRide("RI_FREE", 1); }

    const DataRide* ride = nullptr;
    SelectionBoostView* view = nullptr;
    int purchased = 0;
    // Minus one means that the popup has never reported a lack of gold.
    int shortOf = -1;
};

TEST_F(SelectionBoostViewTest, ShowsTheStatNowAndNextWithWhatTheStepAdds) {
    Show(1);
    EXPECT_TRUE(view->IsShowing());
    EXPECT_EQ(view->currentType, SelectionType::Ride);
    EXPECT_EQ(Label(view->textLevelOld), "1");
    EXPECT_EQ(Label(view->textLevelNew), "2");
    // The price belongs to the step being bought, not to the current one: going from level 1 to 2
    // reads row 2, which is 200.
    EXPECT_EQ(Label(view->textGoldPriceOne), "200");
    EXPECT_EQ(Label(view->statUpgradeOne.textCurrentValue), "1.5");
    // The difference between the two steps, 2 - 1.5. The second attribute is 10 in every row, so
    // its difference is 0.
    EXPECT_EQ(Label(view->statUpgradeOne.textAddedValue), "+0.5");
    EXPECT_EQ(Label(view->statUpgradeTwo.textCurrentValue), "10");
    EXPECT_EQ(Label(view->statUpgradeTwo.textAddedValue), "") << "an added 0 shows nothing";
    EXPECT_TRUE(view->containerPurchaseButton->activeSelf());
    EXPECT_FALSE(view->containerStatNumberMax->activeSelf());
}

TEST_F(SelectionBoostViewTest, GoldBuysTheNextLevelOncePerShowing) {
    Profile().Currencies.currencyData.goldAmount = 1000;
    Show(1);
    // Earlier saves are dropped, so only one made by the purchase can satisfy the check at the
    // end.
    saves.clear();
    view->OnPurchaseGoldButtonClick();
    view->OnPurchaseGoldButtonClick();  // a second tap before the popup has gone
    EXPECT_EQ(Level(), 2);
    // 1000 - 200 = 800. A second tap that still counted would have taken another 300 for level 3.
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 800);
    EXPECT_EQ(purchased, 1);
    EXPECT_FALSE(view->IsShowing());
    EXPECT_FALSE(saves.empty()) << "the upgrade was not saved";
}

TEST_F(SelectionBoostViewTest, ShortGoldHidesThePopupAndAsksForThePrice) {
    Profile().Currencies.currencyData.goldAmount = 150;
    Show(1);
    view->OnPurchaseGoldButtonClick();
    // The callback gets the full price of 200, not the 50 that are missing.
    EXPECT_EQ(shortOf, 200);
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 150);
    EXPECT_EQ(purchased, 0);
    EXPECT_FALSE(view->IsShowing());
}

TEST_F(SelectionBoostViewTest, AtItsMaximumTheStatShowsTheNoticeAndNoPrice) {
    Profile().Currencies.currencyData.goldAmount = 100000;
    // Three purchases lead from level 1 to 4 and cost 200 + 300 + 400 = 900, so gold cannot be
    // what stops the next one. Show is called each time because the popup closes after a purchase.
    for (int i = 0; i < 3; ++i) {
        Show(1);
        view->OnPurchaseGoldButtonClick();
    }
    // The price table goes up to step 5, so the limit of 4 comes from the ride and not from a
    // missing row.
    ASSERT_EQ(Level(), 4) << "the ride's maximum";
    Show(1);
    EXPECT_TRUE(view->containerStatNumberMax->activeSelf());
    EXPECT_FALSE(view->containerPurchaseButton->activeSelf());
    EXPECT_FALSE(view->containerStatNumbers->activeSelf());
    // The effect of step 4 is 1 + 0.5 * 4 = 3. With no next step there is nothing to add.
    EXPECT_EQ(Label(view->statUpgradeOne.textCurrentValue), "3");
    EXPECT_EQ(Label(view->statUpgradeOne.textAddedValue), "");
    int gold = Profile().Currencies.currencyData.goldAmount;
    // The handler is called directly although its button is hidden, so the handler itself has to
    // refuse the sale.
    view->OnPurchaseGoldButtonClick();
    EXPECT_EQ(Level(), 4);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, gold);
}

TEST_F(SelectionBoostViewTest, ANextLevelWithoutAPriceRowIsNotSold) {
    // No rows at all, and a row whose price is negative: neither is given away nor sold.
    DataStatUpgrade negative;
    // Step 2 is the one a ride at level 1 would buy next, so this row is the one looked up.
    negative.upgradeStep = 2;
    negative.goldCost = -50;
    // The level must stay at 1 in the first pass, or the second would ask for step 3 and never
    // meet the negative row.
    for (auto rows : {std::vector<DataStatUpgrade>{}, std::vector<DataStatUpgrade>{negative}}) {
        DataManager::DataSheet()->StatUpgrades = std::make_shared<DataStatUpgradeModel>(rows);
        Profile().Currencies.currencyData.goldAmount = 1000;
        Show(1);
        EXPECT_EQ(Label(view->textGoldPriceOne), "0");
        EXPECT_FALSE(view->containerPurchaseButton->activeSelf()) << "the buy button of an unpriced step";
        view->OnPurchaseGoldButtonClick();
        EXPECT_EQ(Level(), 1);
        EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 1000);
        EXPECT_EQ(purchased, 0);
        // Neither callback is reset between the passes, so a call made in either of them would
        // show here.
        EXPECT_EQ(shortOf, -1) << "no gold offered for a step that is not sold";
    }
}

// The keys depend only on the kind and the stat number, so no popup or profile is needed. A stat
// with one attribute leaves the second key empty, and a kind or stat without texts, such as a pack
// or ride stat 4, gives an empty title.
TEST(SelectionBoostViewKeys, EachKindAndStatNamesItsTexts) {
    EXPECT_EQ(SelectionBoostView::KeysFor(SelectionType::Ride, 2).title, "menu_rideselect_speed_txt");
    EXPECT_EQ(SelectionBoostView::KeysFor(SelectionType::Character, 1).secondAttribute,
              "menu_stat_balance_attribute_2_txt");
    EXPECT_EQ(SelectionBoostView::KeysFor(SelectionType::Character, 3).secondAttribute, "");
    EXPECT_EQ(SelectionBoostView::KeysFor(SelectionType::IAPPack, 1).title, "");
    EXPECT_EQ(SelectionBoostView::KeysFor(SelectionType::Ride, 4).title, "");
}

}  // namespace
