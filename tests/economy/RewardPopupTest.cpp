// The reward popup: items one at a time on alternating panels with their icons and amounts, the
// 0.4 s changes, the titles, and when the two video buttons show and what they grant.

#include "EconomyTestEnv.h"
#include "data/MGLocalization.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "profile/ProfileLinks.h"

namespace {

using econtest::RewardTest;

class Popup : public RewardTest {
public:
    void SetUp() override {
        RewardTest::SetUp();
        ProfileLinks::Get().savePlayerData = [](bool, std::function<void(bool)> answer) {
            if (answer) answer(true);
        };
    }
    // Shows an entry and waits until its first item is in.
    bool Show(RewardSource source, const DataReward& bundle) {
        manager->Reward(source, bundle, "Menu", "", nullptr, 0);
        return Settled();
    }
    bool Settled() {
        MGGUI::MGNavigationController* nav = manager->RewardNavigationController();
        return RunUntil([&] { return PopupOnTop() && !nav->IsInTransition() && !popup->isShowingRewardAnimation; });
    }
    std::string Amount(RewardViewController::RewardPanel& p) { return p.textRewardValue->text(); }
    std::string Icon(RewardViewController::RewardPanel& p) {
        auto s = p.imageReward->sprite();
        return s && p.imageReward->enabled() ? s->name() : "";
    }
    bool Shown(eng::SceneObject* o) { return o && o->activeSelf(); }
};

// Gold 50 and xp 10: the gold on one panel, OK brings the xp on the other, the next OK closes.
TEST_F(Popup, ItemsAlternateBetweenThePanels) {
    ASSERT_TRUE(Show(RewardSource::Other, DataReward(0, 50, 10, 0, "")));
    EXPECT_EQ(popup->currentRewardPanel, 1);
    EXPECT_EQ(Icon(popup->rewardPanelOne), "gold");
    EXPECT_EQ(Amount(popup->rewardPanelOne), "50");
    EXPECT_TRUE(Shown(popup->rewardPanelOne.panelObject));
    popup->OnOkButtonClick();
    EXPECT_TRUE(popup->isShowingRewardAnimation);
    EXPECT_EQ(popup->currentRewardPanel, 2);
    EXPECT_EQ(Icon(popup->rewardPanelTwo), "xp");
    EXPECT_EQ(Amount(popup->rewardPanelTwo), "10");
    // A tap during the change does nothing; the change takes 0.4 s of real time.
    float start = eng::Time::realtimeSinceStartup();
    popup->OnOkButtonClick();
    EXPECT_EQ(popup->currentRewardPanel, 2);
    ASSERT_TRUE(RunUntil([&] { return !popup->isShowingRewardAnimation; }));
    EXPECT_NEAR(eng::Time::realtimeSinceStartup() - start, 0.4f, 0.05f);
    EXPECT_FALSE(Shown(popup->rewardPanelOne.panelObject));  // the old one has left
    EXPECT_TRUE(PopupOnTop());
    popup->OnOkButtonClick();
    ASSERT_TRUE(RunUntil([&] { return !PopupOnTop(); }));
    EXPECT_TRUE(popup->rewardsToShow.empty());
}

TEST_F(Popup, TitlesAndDescriptionsBySource) {
    struct Case {
        RewardSource source;
        const char* titleKey;
        bool descriptions;
    } cases[] = {{RewardSource::IAP, "common_item_received_title_txt", false},
                 {RewardSource::Purchase, "common_item_received_title_txt", false},
                 {RewardSource::Other, "common_reward_title_txt", true},
                 {RewardSource::DailyBonus, "common_reward_title_txt", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        ASSERT_TRUE(Show(c.source, DataReward(3, 0, 0, 0, "")));
        EXPECT_EQ(popup->textRewardTitle->text(), MGLocalization::GetTranslation(c.titleKey));
        EXPECT_EQ(popup->textRewardDescriptionOne->gameObject()->activeSelf(), c.descriptions);
        EXPECT_EQ(popup->textRewardDescriptionTwo->gameObject()->activeSelf(), c.descriptions);
        ASSERT_TRUE(TapThroughPopup());
        ASSERT_TRUE(RunUntil([&] { return !manager->RewardScreenIsShowing(); }));
    }
}

// After a wheel, with a video at hand and no draw left, the spin-again button shows; after a
// spin-again wheel it does not; while the double offer stands, only the double button shows.
TEST_F(Popup, WhenTheVideoButtonsShow) {
    struct Case {
        const char* name;
        RewardSource source;
        bool spinAgainSpinner;
        bool doubleOffer;
        bool drawsLeft;
        bool spin;
        bool twice;
    } cases[] = {
        {"after a wheel", RewardSource::PrizeWheel, false, false, false, true, false},
        {"after a spin-again wheel", RewardSource::SpinAgainPrizeWheel, true, false, false, false, false},
        {"draws still queued", RewardSource::PrizeWheel, false, false, true, false, false},
        {"the special offer's gift", RewardSource::SpecialOffer, false, true, false, false, true},
        {"double offer after a wheel", RewardSource::PrizeWheel, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Show(c.source, DataReward(0, 25, 0, 0, "")));
        manager->LastPrizeWheelIdentifer = "PW_Test";
        manager->LastPrizeWheelWasSpinAgainSpinner = c.spinAgainSpinner;
        manager->PrizewheelRewardedIndexes.clear();
        if (c.drawsLeft) manager->PrizewheelRewardedIndexes.push_back(PrizeOption{"PW_Test", 1});
        RewardManager::ShouldShowDoubleRewardsButton = c.doubleOffer;
        popup->SetAdAvailability(false);
        EXPECT_FALSE(Shown(popup->buttonSpinAgain.panelObject));
        EXPECT_FALSE(Shown(popup->doublerewardParentObj));
        popup->SetAdAvailability(true);
        EXPECT_EQ(Shown(popup->buttonSpinAgain.panelObject), c.spin);
        EXPECT_EQ(Shown(popup->doublerewardParentObj), c.twice);
        Frames(30);  // the buttons' in effects
        ASSERT_TRUE(TapThroughPopup());
        ASSERT_TRUE(RunUntil([&] { return !manager->RewardScreenIsShowing(); }));
        RewardManager::ShouldShowDoubleRewardsButton = false;
    }
}

// The spin-again video: the popup closes and the wheel is spun again at depth 0; the last wheel's
// identifier is used once.
TEST_F(Popup, SpinningAgainAfterAVideo) {
    econtest::SetWheel("PW_Test", {{"gold", 0, 0}, {"diamond", 4, 1}, {"gold", 0, 0}, {"gold", 0, 0}, {"gold", 0, 0},
                                   {"gold", 0, 0}, {"gold", 0, 0}, {"gold", 0, 0}});
    ASSERT_TRUE(Show(RewardSource::PrizeWheel, DataReward(0, 25, 0, 0, "")));
    manager->LastPrizeWheelIdentifer = "PW_Test";
    popup->OnHasWatchedAdForSpinAgain(false);  // a cancelled video grants nothing
    EXPECT_TRUE(PopupOnTop());
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 0);
    popup->OnHasWatchedAdForSpinAgain(true);
    EXPECT_EQ(manager->LastPrizeWheelIdentifer, "");
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 4);
    EXPECT_TRUE(manager->LastPrizeWheelWasSpinAgainSpinner);
    ASSERT_TRUE(RunUntil([&] { return !PopupOnTop(); }, 60));
    ASSERT_TRUE(Settled());  // the new spin's entry, in the same run
    EXPECT_EQ(popup->singleRewardToShow, SingleReward("diamond", "4"));
}

// The double offer belongs to the one gift popup: doubling grants its amount again; closing the
// popup by any path ends the offer; an item without an amount is never doubled.
TEST_F(Popup, TheDoubleOfferBelongsToTheGiftPopup) {
    RewardManager::ShouldShowDoubleRewardsButton = true;
    ASSERT_TRUE(Show(RewardSource::SpecialOffer, DataReward(0, 0, 0, 0, "CH_A")));
    popup->SetAdAvailability(true);
    EXPECT_FALSE(Shown(popup->doublerewardParentObj));  // a character has no amount
    eng::LogCapture log;
    popup->OnHasWatchedAdForDoubleRewards(true);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Only an amount can be doubled"));
    ASSERT_TRUE(RunUntil([&] { return !manager->RewardScreenIsShowing(); }));
    EXPECT_FALSE(RewardManager::ShouldShowDoubleRewardsButton);

    // Gold is doubled through a second grant, shown in the same run.
    RewardManager::ShouldShowDoubleRewardsButton = true;
    ASSERT_TRUE(Show(RewardSource::SpecialOffer, DataReward(0, 60, 0, 0, "")));
    popup->SetAdAvailability(true);
    EXPECT_TRUE(Shown(popup->doublerewardParentObj));
    popup->OnHasWatchedAdForDoubleRewards(true);
    EXPECT_FALSE(RewardManager::ShouldShowDoubleRewardsButton);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 120);
    ASSERT_TRUE(RunUntil([&] { return !PopupOnTop(); }, 60));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(popup->CurrentSource(), RewardSource::RewardDoubler);
    ASSERT_TRUE(TapThroughPopup());
    ASSERT_TRUE(RunUntil([&] { return !manager->RewardScreenIsShowing(); }));

    // Closed with the back key, the offer ends as well; a later popup offers nothing.
    RewardManager::ShouldShowDoubleRewardsButton = true;
    ASSERT_TRUE(Show(RewardSource::SpecialOffer, DataReward(0, 10, 0, 0, "")));
    popup->Back();
    ASSERT_TRUE(RunUntil([&] { return !manager->RewardScreenIsShowing(); }));
    EXPECT_FALSE(RewardManager::ShouldShowDoubleRewardsButton);
    ASSERT_TRUE(Show(RewardSource::Other, DataReward(0, 10, 0, 0, "")));
    popup->SetAdAvailability(true);
    EXPECT_FALSE(Shown(popup->doublerewardParentObj));
}

// A pack shows its thumbnail and no amount; an item without an icon shows no picture and is logged.
TEST_F(Popup, PacksAndMissingIcons) {
    eng::LogCapture log;
    ASSERT_TRUE(Show(RewardSource::Other, DataReward(0, 0, 0, 0, "PACK_3, DCL_Gold")));
    EXPECT_EQ(Icon(popup->rewardPanelOne), "pack3_thumb");
    EXPECT_EQ(Amount(popup->rewardPanelOne), "");
    popup->OnOkButtonClick();
    EXPECT_EQ(Icon(popup->rewardPanelTwo), "");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info,
                             "Unable to get sprite! rewardType = dailychallengeleague, rewardValue = DCL_Gold, iconValue = DCL_Gold"));
}

// The pack buttons' highlight is off while the popup shows and on again once it has gone.
TEST_F(Popup, AnEmptyEntryClosesAtOnceAndTheHighlightReturns) {
    ASSERT_TRUE(Show(RewardSource::Other, DataReward(0, 1, 0, 0, "")));
    EXPECT_FALSE(PackHighlightEffect::shouldHighlight);
    ASSERT_TRUE(TapThroughPopup());
    ASSERT_TRUE(RunUntil([&] { return !manager->RewardScreenIsShowing(); }));
    EXPECT_TRUE(PackHighlightEffect::shouldHighlight);
    popup->rewardsToShow.clear();
    manager->Reward(RewardSource::IAP, DataReward(), "Store", "", nullptr, 0);  // nothing to show
    ASSERT_TRUE(RunUntil([&] { return !manager->RewardScreenIsShowing(); }, 200));
}

}  // namespace
