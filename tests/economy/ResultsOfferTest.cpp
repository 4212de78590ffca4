// The special offer after a race and its gift panels, and the social-connect rewards popup: the
// three tiers, the double-reward flag, a gift the player owns by now, a shortfall, a purchase.
#include <gtest/gtest.h>

#include "OffersTestEnv.h"
#include "data/DataOfferModel.h"
#include "economy/offers/FacebookConnectRewardsPopupController.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/ResultsOfferScreen.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace {

using econtest::OffersTest;

// Exercises the offer screen shown after a race, its gift panels and the social rewards popup. The
// screen keeps one gift per tier in tierDictionary, turns them into panels when it appears, and
// grants through OnClickedBuy or OnVideoAnswer, noting the tier in completedTiers. Tests that need
// known prices fill the dictionary with this helper before Appear, which keeps gifts already
// there. After a grant they answer the pending saves and tap through the reward popup before going
// on.
std::shared_ptr<DataSpecialOffer> Gift(const std::string& otherPrize, int gold, const char* costType, int cost) {
    auto g = std::make_shared<DataSpecialOffer>();
    g->RewardData = DataReward(0, gold, 0, 0, otherPrize);
    g->NoAdsCost = Currency(costType, cost);
    return g;
}

class SpecialOffer : public OffersTest {
protected:
    void SetUp() override {
        OffersTest::SetUp();
        root = Place("Templates/Economy/OffersResultsOffer");
        ASSERT_NE(root, nullptr);
        screen = root->GetComponent<ResultsSpecialOfferViewController>();
        // The template is given its shortfall popup by hand; tests keep the pointer to see whether
        // it opened and for what cost.
        popup = engine->CreateObject("InstantBuy", canvas->transform())->AddComponent<IAPInstantBuyCurrencyPopupView>();
        screen->instantBuyCurrencyPopup = eng::Ref<IAPInstantBuyCurrencyPopupView>(popup);
    }
    void Appear() {
        screen->ViewWillAppear(false);
        root->SetActive(true);
    }
    bool PanelShown(int i) const { return Shown(root, "Gift" + std::to_string(i)); }
    int Diamonds() { return Profile().Currencies.currencyData.diamondAmount; }
    int Gold() { return Profile().Currencies.currencyData.goldAmount; }

    eng::SceneObject* root = nullptr;
    ResultsSpecialOfferViewController* screen = nullptr;
    IAPInstantBuyCurrencyPopupView* popup = nullptr;
};

TEST_F(SpecialOffer, ThreeTiersAnAmountTheNextRiderAndTheNextRide) {
    Appear();
    auto t1 = screen->GetSpecialOfferForTier(SpecialOfferTier::Tier1);
    auto t2 = screen->GetSpecialOfferForTier(SpecialOfferTier::Tier2);
    auto t3 = screen->GetSpecialOfferForTier(SpecialOfferTier::Tier3);
    ASSERT_TRUE(t1 && t2 && t3);
    EXPECT_EQ(t2->RewardData.GetOtherPrizeType(), "character");
    EXPECT_EQ(t3->RewardData.GetOtherPrizeType(), "ride");
    // The rider drawn for tier 2 must still be locked, since an owned one would leave nothing to
    // sell.
    EXPECT_FALSE(Profile().CharacterUnlocks.HasUnlocked(t2->RewardData.otherPrizes));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(PanelShown(i)) << "panel " << i;
    // Prices without a video, in their currency's icon.
    for (int i = 0; i < 3; ++i) {
        // The gift is found through the panel's own tier, so the check does not rely on panels
        // standing in tier order.
        const GiftPanel& p = screen->giftPanels[static_cast<size_t>(i)];
        const Currency& cost = screen->tierDictionary[p.GiftTierType]->NoAdsCost;
        EXPECT_EQ(TextAt(root, "Gift" + std::to_string(i) + "/Buy/Cost"), std::to_string(cost.Amount));
        EXPECT_EQ(p.CostImg->sprite(), cost.TypeEnum() == CurrencyType::Gold ? screen->goldIconSprite
                                                                             : screen->diamondIconSprite);
        EXPECT_FALSE(Shown(root, "Gift" + std::to_string(i) + "/Video"));
    }
    screen->UpdateGiftPanelAds(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Shown(root, "Gift" + std::to_string(i) + "/Video")) << "panel " << i;
    // Drawn once per screen: the next appearance shows the same gifts.
    Appear();
    // Compares shared pointers, so it must be the very same gift object; a new draw with equal
    // contents would fail.
    EXPECT_EQ(screen->GetSpecialOfferForTier(SpecialOfferTier::Tier2), t2);
}

TEST_F(SpecialOffer, TheDoubleFlagFollowsATierOneVideo) {
    struct Case {
        const char* name;
        SpecialOfferTier tier;
        bool success;
        bool flag;
    } cases[] = {
        {"tier 1 watched", SpecialOfferTier::Tier1, true, true},
        {"tier 1 cancelled", SpecialOfferTier::Tier1, false, false},
        {"tier 2 watched", SpecialOfferTier::Tier2, true, false},
        {"tier 3 watched", SpecialOfferTier::Tier3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both containers are emptied for each case, so a tier completed in the case before cannot
        // block this one.
        screen->tierDictionary.clear();
        screen->completedTiers.clear();
        screen->tierDictionary[SpecialOfferTier::Tier1] = Gift("", 500, "diamond", 5);
        screen->tierDictionary[SpecialOfferTier::Tier2] = Gift("CH_Zoe", 0, "diamond", 30);
        screen->tierDictionary[SpecialOfferTier::Tier3] = Gift("RI_Kayak", 0, "diamond", 50);
        Appear();
        // Starts as the opposite of the expected value, so a flag that is left untouched fails. A
        // cancelled video and the other tiers must therefore actively clear it.
        RewardManager::ShouldShowDoubleRewardsButton = !c.flag;
        screen->OnVideoAnswer(c.success, c.tier);
        EXPECT_EQ(RewardManager::ShouldShowDoubleRewardsButton, c.flag);
        EXPECT_EQ(screen->completedTiers.size(), c.success ? 1u : 0u) << "granted only for a finished video";
        AnswerSaves(true);
        // A cancelled video grants nothing, so there is no popup to tap through.
        if (c.success) {
            ASSERT_TRUE(TapThroughPopup());
        }
    }
    // Buying leaves the flag alone.
    screen->tierDictionary[SpecialOfferTier::Tier1] = Gift("", 500, "diamond", 5);
    screen->completedTiers.clear();
    // Exactly the price of 5: having just enough is sufficient, and the balance ends at 0.
    Profile().Currencies.currencyData.diamondAmount = 5;
    RewardManager::ShouldShowDoubleRewardsButton = true;
    screen->OnClickedBuy(0);
    EXPECT_TRUE(RewardManager::ShouldShowDoubleRewardsButton);
    EXPECT_EQ(Diamonds(), 0);
}

// A gift whose rider or ride the player owns by now is hidden and sold for nothing; the tier-1 row
// may name the same rider as tier 2.
TEST_F(SpecialOffer, AGiftOwnedByNowIsHiddenAndNeverCharged) {
    screen->tierDictionary[SpecialOfferTier::Tier1] = Gift("CH_Zoe", 0, "diamond", 15);
    screen->tierDictionary[SpecialOfferTier::Tier2] = Gift("CH_Zoe", 0, "diamond", 30);
    screen->tierDictionary[SpecialOfferTier::Tier3] = Gift("RI_Kayak", 0, "gold", 900);
    Appear();
    // With the prizes still locked every panel shows, so their absence further down comes from the
    // unlocks.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(PanelShown(i));
    // Enough for all three gifts, 15 + 30 = 45 of 100 diamonds and 900 of 1000 gold, so unchanged
    // balances mean ownership stopped the sale and not a shortfall.
    Profile().Currencies.currencyData.diamondAmount = 100;
    Profile().Currencies.currencyData.goldAmount = 1000;
    // Unlocked straight in the profile with no new Appear, so the screen has to check ownership
    // again at the click.
    Profile().CharacterUnlocks.UnlockCharacter("CH_Zoe", "Item Bought", "Character Selection");
    Profile().RideUnlocks.UnlockRide("RI_Kayak", "Item Bought", "Ride Selection");
    for (int i = 0; i < 3; ++i) screen->OnClickedBuy(i);
    EXPECT_EQ(Diamonds(), 100);
    EXPECT_EQ(Gold(), 1000);
    EXPECT_TRUE(screen->completedTiers.empty());
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(PanelShown(i)) << "panel " << i;
    // The video path needs the same ownership check as the buy: even a finished video must not
    // complete the tier.
    screen->OnVideoAnswer(true, SpecialOfferTier::Tier2);
    EXPECT_TRUE(screen->completedTiers.empty());
}

TEST_F(SpecialOffer, AShortfallOpensTheInstantBuyAndABuyGrantsOnce) {
    screen->tierDictionary[SpecialOfferTier::Tier1] = Gift("", 500, "diamond", 5);
    screen->tierDictionary[SpecialOfferTier::Tier2] = Gift("CH_Zoe", 0, "gold", 2000);
    screen->tierDictionary[SpecialOfferTier::Tier3] = nullptr;  // no locked ride left
    Appear();
    EXPECT_FALSE(PanelShown(2));
    // Each balance is one short of its gift's price: 4 of 5 diamonds and 1999 of 2000 gold.
    Profile().Currencies.currencyData.diamondAmount = 4;
    Profile().Currencies.currencyData.goldAmount = 1999;
    struct Case {
        int panel;
        int cost;
    } shortfalls[] = {{0, 5}, {1, 2000}};
    for (const Case& c : shortfalls) {
        // Hidden first, so that a popup left open by the previous panel cannot pass for this
        // one's.
        popup->Hide();
        screen->OnClickedBuy(c.panel);
        engine->RunFrames(1);  // the popup shows from the next frame
        EXPECT_TRUE(popup->IsShowing()) << "panel " << c.panel;
        // The popup is given the gift's full price, 5 or 2000, and not the 1 that is missing.
        EXPECT_EQ(popup->shownCost(), c.cost);
    }
    EXPECT_EQ(Diamonds(), 4);
    EXPECT_EQ(Gold(), 1999);
    EXPECT_TRUE(screen->completedTiers.empty());

    // Has to exist before the clicks whose messages it is to catch.
    eng::LogCapture log;
    screen->OnClickedBuy(7);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Panel at index 7 does not exist!"));
    // Unlike index 7, panel 2 exists, but its tier holds a null gift, so the click ends in a
    // different error.
    screen->OnClickedBuy(2);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to find gift tier Tier3"));

    // One more than the price, so the charge shows as 6 - 5 = 1.
    Profile().Currencies.currencyData.diamondAmount = 6;
    screen->OnClickedBuy(0);
    EXPECT_EQ(Diamonds(), 1);
    AnswerSaves(true);
    ASSERT_TRUE(TapThroughPopup());
    EXPECT_EQ(Gold(), 1999 + 500);
    EXPECT_FALSE(PanelShown(0));
    screen->OnClickedBuy(0);
    EXPECT_EQ(Diamonds(), 1) << "a completed tier is not sold again";
}

TEST_F(SpecialOffer, APanelShowsItsPriceInItsCurrency) {
    GiftPanel& panel = screen->giftPanels[0];
    auto diamond = eng::Resources::Load<eng::Sprite>("GUI/Ingame/diamond.png");
    auto gold = eng::Resources::Load<eng::Sprite>("GUI/Ingame/coin.png");
    // The icons are handed over first because SetNoAdsCurrencyValues picks from them.
    panel.SetSpriteValues(diamond, gold);
    struct Case {
        const char* type;
        int amount;
        std::shared_ptr<eng::Sprite> icon;
    } cases[] = {{"diamond", 50, diamond}, {"gold", 200, gold}, {"xp", 30, nullptr}};
    // The "xp" case runs last on the same panel: it has no icon, so the gold sprite from the case
    // before must be cleared, while the amount is still written.
    for (const Case& c : cases) {
        panel.SetNoAdsCurrencyValues(Currency(c.type, c.amount));
        EXPECT_EQ(panel.CostImg->sprite(), c.icon) << c.type;
        EXPECT_EQ(panel.CostText->text(), std::to_string(c.amount)) << c.type;
    }
    panel.SetReward(SingleReward("diamond", "50"));
    EXPECT_EQ(panel.RewardType, "diamond");
    EXPECT_EQ(panel.AmountText->text(), "50");
    // A character's prize is an id and not an amount, so the "50" left by the diamond reward must
    // give way to an empty text.
    panel.SetReward(SingleReward("character", "CH_Zoe"));
    EXPECT_EQ(panel.AmountText->text(), "");
}

TEST_F(SpecialOffer, TheSocialPopupListsTheConnectRewards) {
    eng::SceneObject* popupRoot = Place("Templates/Economy/OffersSocialRewards");
    ASSERT_NE(popupRoot, nullptr);
    auto* social = popupRoot->GetComponent<FacebookConnectRewardsPopupController>();
    // An ASSERT, since container 0 is indexed below. With three containers and two rewards, the
    // third has to be hidden.
    ASSERT_EQ(social->rewardContainers.size(), 3u);
    popupRoot->SetActive(true);
    social->ViewWillAppear(false);
    // The sheet's row: 25 diamonds and 500 gold.
    EXPECT_TRUE(Shown(popupRoot, "Rewards/Item0"));
    EXPECT_TRUE(Shown(popupRoot, "Rewards/Item1"));
    EXPECT_FALSE(Shown(popupRoot, "Rewards/Item2"));
    // Joining the two labels checks the amounts and their order together: diamonds first, then
    // gold.
    EXPECT_EQ(TextAt(popupRoot, "Rewards/Item0/Amount") + " " + TextAt(popupRoot, "Rewards/Item1/Amount"), "25 500");
    EXPECT_NE(social->rewardContainers[0].icon->sprite(), nullptr);
}

}  // namespace
