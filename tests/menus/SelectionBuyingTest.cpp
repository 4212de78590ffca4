// Buying on the selection screen: gold and diamonds through the profile, the shortfall popups with
// the limited diamond offer, and an in-app ride through the store stand-in.

#include <algorithm>

#include "economy/StoreScreenTestEnv.h"
#include "data/DataManager.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPPackView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "menus/selection/SelectionViewController.h"
#include "ui_framework/MGViewController.h"

namespace econtest {
namespace {

// Calls the selection screen's purchase handlers directly and checks the profile, the popups and
// the store afterwards. The fixture adds a bare SelectionViewController to the store test's engine
// and points its two popup fields at the popups of the base fixture. View puts a ride on the
// screen and comes before a purchase, which acts on the viewed ride. A gold purchase is done when
// its handler returns, while an in-app one needs the engine pumped until TesselIAP::IsPurchasing
// drops.
class SelectionBuying : public StoreScreenTest {
public:
    void SetUp() override {
        StoreScreenTest::SetUp();
        eng::SceneObject* o = engine->CreateObject("Selection");
        o->AddComponent<eng::CanvasGroup>();
        selection = o->AddComponent<SelectionViewController>();
        selection->instantBuyCurrencyPopupView = instantBuy;
        selection->storeIAPPopupView = offer;
    }
    // Views a ride of the sheet as the list's tap does.
    void View(const std::string& ride) {
        selection->SetSelectionType(SelectionType::Ride);
        selection->currentVisualData = DataManager::DataSheet()->Rides->GetRideByIdentifier(ride);
        // A failure here returns from View alone, leaving the caller to go on with the ride not
        // fully set up.
        ASSERT_NE(selection->currentVisualData, nullptr) << ride;
        selection->currentViewingSkinIdentifier = ride;
        selection->currentPlayerSelectableUnlock = selection->GetUnlockSelectable(ride);
    }
    // Counts the entries instead of looking for one, so that a comparison with 1 also catches a
    // ride unlocked twice.
    int Owned(const std::string& ride) {
        const auto& list = Profile().RideUnlocks.playerRideUnlocks;
        return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const auto& u) { return u.identifier == ride; }));
    }
    SelectionViewController* selection = nullptr;
};

TEST_F(SelectionBuying, GoldThatExactlyPaysBuysTheRideAndSelectsIt) {
    View("RI_Mattress");
    // The price is 2000, so the purchase leaves exactly 0. This is the edge where a check for
    // "more than the price" would wrongly refuse.
    SetGold(2000);
    selection->OnPurchaseSkinButtonClick("gold");
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 0);
    EXPECT_EQ(Owned("RI_Mattress"), 1);
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_Mattress");
    EXPECT_NE(selection->currentPlayerSelectableUnlock, nullptr);
    // Bought: a second press is refused by the profile and takes nothing.
    SetGold(5000);
    selection->OnPurchaseSkinButtonClick("gold");
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 5000);
    EXPECT_EQ(Owned("RI_Mattress"), 1);
}

TEST_F(SelectionBuying, ShortOfGoldOpensTheGoldPopupForTheFullPriceAndTakesNothing) {
    View("RI_Mattress");
    SetGold(1500);
    selection->OnPurchaseSkinButtonClick("gold");
    engine->RunFrames(1);
    EXPECT_TRUE(instantBuy->IsShowing());
    EXPECT_TRUE(instantBuy->isBuyingGold);
    // The popup asks for the missing part: 2000 for the ride less the 1500 held is 500 gold,
    // offered for 5 diamonds.
    EXPECT_EQ(instantBuy->amountOfGoldToBuy, 500);
    EXPECT_EQ(instantBuy->amountOfDiamondsToBuyGold, 5);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 1500);
    EXPECT_EQ(Owned("RI_Mattress"), 0);
}

TEST_F(SelectionBuying, ShortOfDiamondsShowsTheLimitedOfferOnlyWhenItGivesMoreThanThePrice) {
    // The limited diamond offer gives 80 diamonds.
    struct Row {
        bool offerRuns;
        int price;
        bool offer;
    } rows[] = {{true, 50, true}, {true, 80, false}, {false, 50, false}};
    // With the offer running, a price of 50 is below its 80 diamonds and the offer shows. A price
    // of 80 is not below 80, so the instant purchase shows instead, as it also does for 50 when no
    // offer runs.
    for (const Row& r : rows) {
        // The row before leaves one of the two popups open, so both are closed before the next row
        // is judged.
        offer->DeactivateView();
        instantBuy->DeactivateView();
        if (r.offerRuns)
            StartOffer("limited_offer_diamonds");
        else
            Profile().CooldownTimes.SetCooldown("limited_offer_diamonds", eng::DateTime::MinValue());
        selection->OnShowBuyDiamondPopup(r.price);
        engine->RunFrames(2);
        EXPECT_EQ(offer->IsShowing(), r.offer) << r.price << " " << r.offerRuns;
        EXPECT_EQ(instantBuy->IsShowing(), !r.offer) << r.price << " " << r.offerRuns;
        if (!r.offer) {
            EXPECT_FALSE(instantBuy->isBuyingGold);
        }
    }
}

TEST_F(SelectionBuying, AnInAppRideIsOwnedOnceSelectedAndPresented) {
    ASSERT_TRUE(StartStore());
    View("RI_ArmyJeep");
    // Makes sure that the sheet still sells this ride through the store, since the rest of the
    // test depends on it.
    ASSERT_FALSE(selection->currentVisualData->iap.empty());
    selection->OnIAPPurchaseButtonClick();
    // The purchase is still running when the handler returns, which gives the second press
    // something to be refused by.
    EXPECT_TRUE(TesselIAP::IsPurchasing);
    selection->OnIAPPurchaseButtonClick();  // refused while the first runs
    ASSERT_TRUE(Pump([&] { return !TesselIAP::IsPurchasing; }));
    EXPECT_TRUE(Settle());
    EXPECT_EQ(Owned("RI_ArmyJeep"), 1);
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_ArmyJeep");
    EXPECT_EQ(selection->currentViewingSkinIdentifier, "RI_ArmyJeep");
    // The reward may already be on screen or still wait in the queue, depending on how far the
    // frames have come, so either will do.
    EXPECT_TRUE(stage->manager->RewardScreenIsShowing() || !stage->manager->QueuedRewards().empty());
    // One delivery for two presses shows that the refused press started no purchase of its own.
    EXPECT_EQ(StoreCalls("deliver").size(), 1u);
}

TEST_F(SelectionBuying, AnInAppRideTheStoreDeclinesStaysLockedWithTheErrorPopup) {
    ASSERT_TRUE(StartStore());
    // Set before the press, so that the purchase it starts meets the refusal.
    platform::DesktopStore::settings().purchaseFailure = platform::PurchaseFailureReason::PaymentDeclined;
    View("RI_ArmyJeep");
    selection->OnIAPPurchaseButtonClick();
    ASSERT_TRUE(Pump([&] { return !TesselIAP::IsPurchasing; }));
    // The error popup is looked for after two more frames, not at the moment the purchase ends.
    engine->RunFrames(2);
    EXPECT_EQ(Owned("RI_ArmyJeep"), 0);
    EXPECT_EQ(ShownPopup(), "error_generic");
    EXPECT_NE(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_ArmyJeep");
}

TEST_F(SelectionBuying, TheFreeDiamondsButtonFollowsTheVideoAndHidesBehindThePackPreview) {
    eng::SceneObject* button = engine->CreateObject("WatchVideo");
    selection->objectWatchVideoForReward = button;
    eng::SceneObject* preview = engine->CreateObject("PackPreview");
    preview->AddComponent<eng::CanvasGroup>();
    selection->packPreviewView = preview->AddComponent<MGGUI::MGViewController>();
    struct Row {
        bool available, previewShows, shown;
    } rows[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const Row& r : rows) {
        // The preview is switched before the availability is set, because the button is judged
        // right after that call. In the third row the video is available, yet the active preview
        // hides the button.
        preview->SetActive(r.previewShows);
        selection->SetIsVideoAvailable(r.available);
        EXPECT_EQ(button->activeSelf(), r.shown) << r.available << " " << r.previewShows;
        // IsVideoAvailable reports the video alone: in the third row it stays true while the
        // button is hidden.
        EXPECT_EQ(selection->IsVideoAvailable(), r.available);
    }
}

TEST_F(SelectionBuying, AWatchedVideoGivesTheSelectionsDiamondsAndAFailedOneNothing) {
    View("RI_Mattress");
    SetDiamonds(10);
    selection->SetIsVideoAvailable(true);
    // A failed video clears the availability and leaves the 10 diamonds untouched.
    selection->OnWatchedVideoAd(false);
    EXPECT_FALSE(selection->IsVideoAvailable());
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 10);
    // The availability is already false here, yet the reward is paid: 10 + 3 = 13. It depends on
    // the outcome passed in, not on the flag.
    selection->OnWatchedVideoAd(true);
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 13);  // "advertisement_watchvideo_selection"
}

TEST_F(SelectionBuying, APackCellOpensThePackOfferAndItsCloseBringsThePanelsBack) {
    const auto& packs = DataManager::DataSheet()->IAPPacks->data;
    ASSERT_FALSE(packs.empty());
    selection->SetSelectionType(SelectionType::IAPPack);
    // Without a pack view nothing opens (logged).
    selection->ShowPackView(packs.front().id, "");
    eng::SceneObject* o = engine->CreateObject("PackOffer");
    auto* view = o->AddComponent<IAPPackView>();
    selection->iapPackView = view;
    // Raised first, so that both changes can be seen: the offer lowers the highlight when it opens
    // and its close raises it again.
    PackHighlightEffect::SetHighlightEffect(true);
    selection->ShowPackView(packs.front().id, "");
    engine->RunFrames(2);
    EXPECT_TRUE(view->IsShowing());
    EXPECT_FALSE(PackHighlightEffect::shouldHighlight);
    EXPECT_EQ(view->originLocation, "Pack Selection");
    view->OnCloseRequest();
    EXPECT_FALSE(view->IsShowing());
    EXPECT_TRUE(PackHighlightEffect::shouldHighlight);
}

}  // namespace
}  // namespace econtest
