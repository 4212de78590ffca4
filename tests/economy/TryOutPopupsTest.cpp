// The two try-out popups on the profile bench: the offer to keep a tried item after its race, and the
// recommended try-out before a race with its three prices and what it refuses to take.
#include <gtest/gtest.h>

#include <climits>

#include "data/DataCharacterModel.h"
#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/DataSettingsModel.h"
#include "data/MGLocalization.h"
#include "economy/offers/TryOutOfferPopup.h"
#include "economy/offers/TryOutRecommandedRideOrCharacterPopup.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Application.h"
#include "engine/ui/Text.h"
#include "profile/ProfileTestEnv.h"

namespace {

// CH_A costs 25 diamonds and RI_A 15, neither in the store; RI_S is a store product.
void PricedSheet() {
    // The rows are copied, edited and put into new models on the shared sheet, so code that asks
    // DataManager for the sheet afterwards sees the new prices.
    auto sheet = DataManager::DataSheet();
    std::vector<DataCharacter> characters(sheet->Characters->Rows().begin(), sheet->Characters->Rows().end());
    for (auto& c : characters)
        if (c.identifier == "CH_A") c.diamondCost = 25;
    std::vector<DataRide> rides(sheet->Rides->Rows().begin(), sheet->Rides->Rows().end());
    for (auto& r : rides)
        if (r.identifier == "RI_A") r.diamondCost = 15;
    // Starting from a copy of an existing row keeps the remaining fields usable; the sheet must
    // therefore hold at least one ride. The stats 4/1/3 are picked so that one of them brings no
    // gain over the free ride.
    DataRide special = rides.front();
    special.identifier = "RI_S";
    special.iap = "com.slidepark.ride_special";
    special.startingStatOne = 4, special.startingStatTwo = 1, special.startingStatThree = 3;
    rides.push_back(special);
    sheet->Characters = std::make_shared<DataCharacterModel>(characters);
    sheet->Rides = std::make_shared<DataRideModel>(rides);
}

// Common ground for both popups: the priced sheet, a known selection of free items to compare
// against, and a network that is up.
class Bench : public proftest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // Needs the sheet to be in place already, so it follows the base setup.
        PricedSheet();
        Profile().RideSkinSelections.SelectSkin("RI_FREE");
        Profile().CharacterSkinSelections.SelectSkin("CH_FREE");
        eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        // Reachability is set through a static call, so a test that went offline must not leave
        // the next one offline.
        eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
        ProfileTest::TearDown();
    }
    eng::SceneObject* Object(const std::string& name, eng::SceneObject* parent) {
        return engine->CreateObject(name, parent->transform());
    }
    eng::Ref<eng::Text> Text(const std::string& name, eng::SceneObject* parent) {
        return eng::Ref<eng::Text>(Object(name, parent)->AddComponent<eng::Text>());
    }
    static std::string Label(const eng::Ref<eng::Text>& t) { return t->text(); }
    static bool Shown(const eng::Ref<eng::SceneObject>& o) { return o->activeSelf(); }
    // A reference into the live profile: tests set the balance through it and later read what the
    // popup spent.
    int& Diamonds() { return Profile().Currencies.currencyData.diamondAmount; }
};

// ---------------------------------------------------------------- the offer after a try-out race
class TryOutOffer : public Bench {
protected:
    // Builds by hand the objects the popup expects to have been wired, then switches the root off
    // so that each test begins with the popup closed.
    void SetUp() override {
        Bench::SetUp();
        eng::SceneObject* root = engine->CreateObject("Offer");
        popup = root->AddComponent<TryOutOfferPopup>();
        popup->onsaleBannerParentObj = Object("Sale", root);
        popup->buttonContainerGoldDiamondBuySkin = {Object("Diamonds", root), Text("Price", root), Text("Full", root)};
        popup->buyIAPParentObj = Object("Store", root);
        popup->iapPriceText = Text("StorePrice", root);
        popup->messageText = Text("Message", root);
        root->SetActive(false);
    }
    // The popup takes the tried item from the profile, not from an argument, so the identifier has
    // to be stored before Show. The two callbacks record a completed purchase and the price the
    // player could not pay.
    void Offer(const std::string& tried) {
        Profile().TryOuts.LatestTryingOutIdentifier = tried;
        popup->Show([this] { ++bought; }, [this](int price) { shortOf = price; });
        engine->RunFrames(2);
    }
    TryOutOfferPopup* popup = nullptr;
    int bought = 0;
    // Starts at -1 so that a callback that never ran cannot be mistaken for a price of 0.
    int shortOf = -1;
};

TEST(TryOutOfferPrice, HalfTheSheetPriceAHalfToTheEvenSide) {
    struct Case {
        int full;
        float discount;
        int pay;
    };
    for (Case c : {Case{25, 0.5f, 12}, Case{15, 0.5f, 8}, Case{10, 0.5f, 5}, Case{1, 0.5f, 0}, Case{3, 0.5f, 2},
                   Case{0, 0.5f, 0}, Case{100, 0.25f, 75}, Case{20, 0.0f, 20}})
        EXPECT_EQ(TryOutOfferPopup::DiscountedPrice(c.full, c.discount), c.pay) << c.full << " less " << c.discount;
}

// Half of 25 is 12.5, which rounds to 12, so a balance of 30 ends at 18. Paying must also unlock
// the character, select it, report the purchase once and close the popup.
TEST_F(TryOutOffer, ACharacterOfTwentyFiveDiamondsIsKeptForTwelve) {
    Diamonds() = 30;
    Offer("CH_A");
    EXPECT_TRUE(popup->IsShowing());
    EXPECT_EQ(Label(popup->buttonContainerGoldDiamondBuySkin.textButtonDiamonds), "12");
    EXPECT_EQ(Label(popup->buttonContainerGoldDiamondBuySkin.textButtonDiamondsCrossedOut), "25");
    EXPECT_TRUE(Shown(popup->onsaleBannerParentObj));
    EXPECT_TRUE(Shown(popup->buttonContainerGoldDiamondBuySkin.objectContainer));
    EXPECT_FALSE(Shown(popup->buyIAPParentObj));
    EXPECT_EQ(Profile().TryOuts.LatestTryingOutIdentifier, "") << "offered once";
    popup->OnPurchaseWithDiamondsClick();
    EXPECT_EQ(Diamonds(), 18);
    EXPECT_NE(Profile().CharacterUnlocks.GetCharacterById("CH_A"), nullptr);
    EXPECT_EQ(Profile().CharacterSkinSelections.GetSelectedIdentifier(), "CH_A");
    EXPECT_EQ(bought, 1);
    EXPECT_FALSE(popup->IsShowing());
}

// With 5 diamonds against a price of 8 the click must change nothing in the profile. The shortfall
// callback gets 8, the price after the discount, and not the sheet's 15.
TEST_F(TryOutOffer, ARideOfFifteenCostsEightAndShortDiamondsAskForTheDiscountedPrice) {
    Diamonds() = 5;
    Offer("RI_A");
    EXPECT_EQ(Label(popup->buttonContainerGoldDiamondBuySkin.textButtonDiamonds), "8");
    popup->OnPurchaseWithDiamondsClick();
    EXPECT_EQ(shortOf, 8);
    EXPECT_EQ(Diamonds(), 5);
    EXPECT_EQ(Profile().RideUnlocks.GetRideById("RI_A"), nullptr);
    EXPECT_EQ(bought, 0);
}

// A ride with a store product is never offered for diamonds, and the balance of 1000 makes sure
// that a lack of diamonds is not what stops the sale.
TEST_F(TryOutOffer, AStoreProductIsSoldInTheStoreAsASpecialRide) {
    Diamonds() = 1000;
    Offer("RI_S");
    EXPECT_EQ(popup->iap, "com.slidepark.ride_special");
    EXPECT_EQ(Label(popup->messageText), MGLocalization::GetTranslation("special_ride_txt"));
    EXPECT_FALSE(Label(popup->iapPriceText).empty()) << "the store's price or the buy caption";
    EXPECT_TRUE(Shown(popup->buyIAPParentObj));
    EXPECT_FALSE(Shown(popup->buttonContainerGoldDiamondBuySkin.objectContainer));
    EXPECT_FALSE(Shown(popup->onsaleBannerParentObj));
    popup->OnPurchaseWithDiamondsClick();  // a stale tap on the hidden diamonds button
    EXPECT_EQ(Diamonds(), 1000);
    EXPECT_EQ(Profile().RideUnlocks.GetRideById("RI_S"), nullptr);
}

// The ride is already unlocked when the failed answer comes, so owning it is not enough to
// complete the offer. Just the answer "0" reports the purchase and moves the selection from
// RI_FREE to RI_S.
TEST_F(TryOutOffer, AContentPurchaseAnsweredZeroCompletesAndAFailureDoesNot) {
    Offer("RI_S");
    // The store's delivery unlocks the ride before the answer comes.
    Profile().RideUnlocks.UnlockRide("RI_S", "Item Bought", "Try Out Offer");
    popup->OnPurchaseCallback(std::string("DuplicateTransaction"));
    EXPECT_EQ(bought, 0);
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_FREE");
    popup->OnPurchaseCallback(std::string("0"));
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(Profile().RideSkinSelections.GetSelectedIdentifier(), "RI_S");
}

// The second Show must overwrite the CH_A remembered from the first; otherwise a later click would
// still refer to the old offer.
TEST_F(TryOutOffer, WithoutANewTryOutASecondShowOffersNothing) {
    Offer("CH_A");
    Offer("");
    EXPECT_EQ(popup->latestTryingOutIdentifier, "");
    popup->OnPurchaseWithDiamondsClick();
    EXPECT_EQ(bought, 0);
}

// ---------------------------------------------------------------- the recommended try-out
class RecommendedTryOut : public Bench {
protected:
    // Wires three stat blocks for rides and three for characters besides the buttons. The default
    // settings are a price of 10, a fallback of 15 and free forced try-outs; tests needing others
    // call Prices again before showing the popup.
    void SetUp() override {
        Bench::SetUp();
        eng::SceneObject* root = engine->CreateObject("Recommended");
        popup = root->AddComponent<TryOutRecommandedRideOrCharacterPopup>();
        popup->subTitleText = Text("Subtitle", root);
        popup->diamondsCostText = Text("Cost", root);
        popup->buyUsingDiamondsButton = Object("Diamonds", root);
        popup->buyUsingVideoAdButton = Object("Video", root);
        popup->buyForFreeButton = Object("Free", root);
        // One block is a container with three texts beneath it, named from the prefix: "R1" gives
        // R1Title, R1Value and R1Added.
        auto block = [&](const std::string& name) {
            eng::SceneObject* o = Object(name, root);
            return BoostView::StatUpgradeDescription{o, Text(name + "Title", o), Text(name + "Value", o),
                                                     Text(name + "Added", o)};
        };
        popup->statOneRide = block("R1");
        popup->statTwoRide = block("R2");
        popup->statThreeRide = block("R3");
        popup->statOneCharacter = block("C1");
        popup->statTwoCharacter = block("C2");
        popup->statThreeCharacter = block("C3");
        root->SetActive(false);
        Prices("10", "15", "true");
    }
    // Replaces the whole settings model, so rows from an earlier call do not linger. A null price
    // leaves its row out, which lets a test tell a missing setting from one of "0".
    void Prices(const char* cost, const char* offline, const char* forcedFree) {
        std::vector<DataSetting> rows{{"tryout_attempts_per_day", "2"}};
        if (cost) rows.push_back({"tryoutpopup_diamonds_cost", cost});
        if (offline) rows.push_back({"tryoutpopup_diamonds_cost_no_internet", offline});
        rows.push_back({"forced_recommended_tryout_for_free", forcedFree});
        DataManager::DataSheet()->Settings = std::make_shared<DataSettingsModel>(rows);
    }
    void OfferRide(bool forced = false) {
        popup->ShowRide("RI_S", forced, [this] { ++accepted; }, [this] { ++closed; });
        engine->RunFrames(2);
    }
    // Joins the names of the buttons that are visible, so comparing with one name also fails when
    // two show at once. Each name ends in a space, which the expected strings must carry too.
    std::string Button() {
        std::string shown;
        if (Shown(popup->buyUsingDiamondsButton)) shown += "diamonds ";
        if (Shown(popup->buyUsingVideoAdButton)) shown += "video ";
        if (Shown(popup->buyForFreeButton)) shown += "free ";
        return shown;
    }
    // The count of 0 goes together with a daily cooldown stamped now, so the profile describes a
    // day that is still running and used up.
    void NoTryOutLeftToday() {
        Profile().CooldownTimes.SetCooldown("daily_tryout_attempts", eng::DateTime::Now());
        Profile().TryOuts.TryoutsRemainingToday = 0;
    }
    TryOutRecommandedRideOrCharacterPopup* popup = nullptr;
    int accepted = 0, closed = 0;
};

// A price above 0 is charged in diamonds whatever the video says. A price of 0 means the video,
// and where that cannot be had, being offline, without a video or with ads not allowed, the
// fallback of 15 diamonds applies. A forced try-out is free just when the setting says so, and
// even then diamondsCost stays at 10.
TEST_F(RecommendedTryOut, TheButtonAndThePriceFollowTheSettingsTheNetworkAndTheVideo) {
    struct Case {
        const char* name;
        const char* cost;
        bool forced, forcedFree, online, video, adsAllowed;
        const char* button;
        int price;
    };
    const Case cases[] = {
        {"forced and free", "10", true, true, true, true, true, "free ", 10},
        {"forced, not free", "10", true, false, true, true, true, "diamonds ", 10},
        {"a diamond price", "10", false, true, true, true, true, "diamonds ", 10},
        {"the video", "0", false, true, true, true, true, "video ", 0},
        {"offline", "0", false, true, false, true, true, "diamonds ", 15},
        {"no video", "0", false, true, true, false, true, "diamonds ", 15},
        {"ads not allowed", "0", false, true, true, true, false, "diamonds ", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prices(c.cost, "15", c.forcedFree ? "true" : "false");
        eng::Application::SetInternetReachability(c.online ? eng::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : eng::NetworkReachability::NotReachable);
        // Whether ads are allowed is steered through the profile: having bought anything in the
        // store turns them off.
        Profile().purchasedAnyIAP = !c.adsAllowed;
        popup->ShowRide("RI_S", c.forced, nullptr, nullptr);
        // Comes after ShowRide so that the row's own value is the last word on the video before
        // the buttons are read.
        popup->UpdateAdAvailability(c.video);
        EXPECT_EQ(Button(), c.button);
        EXPECT_EQ(popup->diamondsCost, c.price);
        // The label matters just where the diamonds button shows; in the free and video rows its
        // text is left unchecked.
        if (std::string(c.button) == "diamonds ") {
            EXPECT_EQ(Label(popup->diamondsCostText), std::to_string(c.price));
        }
    }
}

// The popup stays open throughout, so each answer must recompute the button. The price of 0 is
// what makes it depend on the video at all.
TEST_F(RecommendedTryOut, AnAvailabilityAnswerAfterOpeningSwitchesToTheVideoAndBack) {
    Prices("0", "15", "true");
    OfferRide();
    popup->UpdateAdAvailability(false);
    EXPECT_EQ(Button(), "diamonds ");
    popup->UpdateAdAvailability(true);
    EXPECT_EQ(Button(), "video ");
    popup->UpdateAdAvailability(false);
    EXPECT_EQ(Button(), "diamonds ");
}

// The first click takes 10 from 12 and accepts; the second finds 2, which is too little, and must
// neither spend nor accept. The close callback ends at 1, so the paid try-out did not report a
// close of its own.
TEST_F(RecommendedTryOut, DiamondsPayForTheTryOutOrOpenTheShortfallPopup) {
    Diamonds() = 12;
    OfferRide();
    popup->OnTryOutWithDiamondsClicked();
    EXPECT_EQ(Diamonds(), 2);
    EXPECT_EQ(accepted, 1);
    popup->OnTryOutWithDiamondsClicked();  // 2 left: short
    EXPECT_EQ(Diamonds(), 2);
    EXPECT_EQ(accepted, 1);
    popup->OnClosedButtonClicked();
    EXPECT_EQ(closed, 1);
}

// The 100 diamonds would cover the price of 10, so the used-up day is the reason for the refusal.
// The video route is held to the same limit.
TEST_F(RecommendedTryOut, WithNoTryOutLeftTodayNothingIsSpent) {
    Diamonds() = 100;
    NoTryOutLeftToday();
    OfferRide();
    popup->OnTryOutWithDiamondsClicked();
    popup->OnTryOutWithAdClicked();
    EXPECT_EQ(Diamonds(), 100);
    EXPECT_EQ(accepted, 0);
}

// An unusable price must not turn into a free try-out: no button shows, and calling the click
// handler directly spends and accepts nothing.
TEST_F(RecommendedTryOut, AMissingOrNegativePriceSettingSellsNothing) {
    // The cast gives both list elements the type const char*, without which the loop's list would
    // not compile.
    for (const char* cost : {static_cast<const char*>(nullptr), "-5"}) {
        SCOPED_TRACE(cost ? cost : "missing");
        Prices(cost, "15", "true");
        Diamonds() = 100;
        OfferRide();
        EXPECT_EQ(Button(), "") << "no diamond button for an unusable price";
        popup->OnTryOutWithDiamondsClicked();
        EXPECT_EQ(Diamonds(), 100);
        EXPECT_EQ(accepted, 0);
    }
    // The price is 0 and the fallback is missing: the same.
    Prices("0", nullptr, "true");
    // Being offline rules out the video that a price of 0 would lead to, so the popup has to look
    // for the fallback, which is absent here. The balance is still the 100 set in the loop.
    eng::Application::SetInternetReachability(eng::NetworkReachability::NotReachable);
    OfferRide();
    popup->OnTryOutWithDiamondsClicked();
    EXPECT_EQ(Diamonds(), 100);
    EXPECT_EQ(accepted, 0);
}

// The added value is the recommended ride's stat less the selected ride's: 4 - 1 gives "+3", 3 - 1
// gives "+2", and 1 - 1 leaves the second block hidden.
TEST_F(RecommendedTryOut, StatBlocksShowOnlyWhatTheRecommendedItemAdds) {
    // RI_S starts at 4/1/3; the selected RI_FREE is at 1/1/1.
    OfferRide();
    EXPECT_TRUE(Shown(popup->statOneRide.container));
    EXPECT_EQ(Label(popup->statOneRide.textCurrentValue), "1");
    EXPECT_EQ(Label(popup->statOneRide.textAddedValue), "+3");
    EXPECT_FALSE(Shown(popup->statTwoRide.container)) << "no gain";
    EXPECT_TRUE(Shown(popup->statThreeRide.container));
    EXPECT_EQ(Label(popup->statThreeRide.textAddedValue), "+2");
    EXPECT_EQ(popup->rideIdentifier, "RI_S");
    EXPECT_TRUE(popup->hasRideIdentifier);
    // A ride no better than the selected one shows no blocks.
    popup->ShowRide("RI_A", false, nullptr, nullptr);
    // The popup was not closed in between, so these also check that blocks shown for RI_S are
    // switched off again.
    EXPECT_FALSE(Shown(popup->statOneRide.container));
    EXPECT_FALSE(Shown(popup->statTwoRide.container));
    EXPECT_FALSE(Shown(popup->statThreeRide.container));
    popup->ShowRide("RI_NONE", false, nullptr, nullptr);
    EXPECT_FALSE(Shown(popup->statOneRide.container));
}

// Forced together with the fixture's "true" setting leads to the free button, whose click accepts
// without a payment step. The flag is checked after an explicit Hide, separately from the
// acceptance.
TEST_F(RecommendedTryOut, TheFreeTryOutAcceptsAndHideClearsTheShowingFlag) {
    OfferRide(true);
    EXPECT_TRUE(popup->IsShowing());
    popup->OnTryOutButtonClicked();
    EXPECT_EQ(accepted, 1);
    popup->Hide();
    EXPECT_FALSE(popup->IsShowing());
}

}  // namespace
