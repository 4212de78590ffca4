// The pack offer popup's faces: the banner count, highlight, ribbon, flavour lines and the ads marker
// by pack; buy and preview faces; the countdown's texts; and the products a pack sells while its
// limited offer runs or not.
#include <gtest/gtest.h>

#include "OffersTestEnv.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/offers/IAPPackView.h"
#include "engine/data/DateTime.h"
#include "race/GameController.h"

namespace {

using econtest::OffersTest;

class PackOffer : public OffersTest {
protected:
    void SetUp() override {
        OffersTest::SetUp();
        root = Place("Templates/Economy/OffersPackView");
        ASSERT_NE(root, nullptr);
        view = root->GetComponent<IAPPackView>();
    }
    eng::SceneObject* root = nullptr;
    IAPPackView* view = nullptr;
};

TEST_F(PackOffer, FillsThePanelFromThePackRow) {
    auto packs = GameController::DataSheet()->IAPPacks;
    struct Case {
        int pack;
        bool offerRuns;
        bool highlight;  // the sheet's highlight shows only without a key or while its offer runs
        bool ribbon;
    } cases[] = {
        {0, false, false, false},  // no highlight in the sheet, no ribbon
        {1, false, false, true},   // highlighted, but its offer key does not run
        {1, true, true, true},
        {5, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pack " + std::to_string(c.pack) + (c.offerRuns ? " with its offer" : ""));
        Profile().CooldownTimes.SetCooldown("limited_offer_pack_1",
                                            c.offerRuns ? eng::DateTime::UtcNow() : eng::DateTime::MinValue());
        view->ShowPurchaseButton(c.pack, "Store", "", nullptr, nullptr);
        Frames(2);
        EXPECT_TRUE(view->IsShowing());
        EXPECT_TRUE(Shown(root, "Panel/Banner"));
        EXPECT_EQ(TextAt(root, "Panel/Banner/Value"), std::to_string(packs->GetPackContentCount(c.pack)) + "\u00d7");
        EXPECT_EQ(Shown(root, "Panel/Highlight"), c.highlight);
        EXPECT_EQ(Shown(root, "Panel/Ribbon"), c.ribbon);
        EXPECT_TRUE(Shown(root, "Panel/Flavor"));
        EXPECT_EQ(view->isShowingLimitedOffer, c.offerRuns);
        // Without a store answer the price is the buy caption, and nothing is crossed out.
        EXPECT_TRUE(Shown(root, "Panel/Buttons/Buy"));
        EXPECT_FALSE(Shown(root, "Panel/Buttons/BuySale"));
        EXPECT_FALSE(Shown(root, "Panel/Discount"));
        view->Hide();
        Frames(2);
        EXPECT_FALSE(view->IsShowing());
        EXPECT_FALSE(Shown(root, "Panel")) << "the out effects put the panel away";
    }
}

TEST_F(PackOffer, ThePreviewFaceHasNoBuyButtons) {
    int previews = 0;
    view->ShowPreviewButton(1, "Level Select", "CH_Zoe", [&] { ++previews; }, nullptr);
    Frames(2);
    EXPECT_TRUE(Shown(root, "Panel/Buttons/Preview"));
    EXPECT_FALSE(Shown(root, "Panel/Buttons/Buy"));
    EXPECT_FALSE(Shown(root, "Panel/Buttons/BuySale"));
    EXPECT_EQ(view->popupType, PopupEventType::PreviewPopup);
    view->OnPreviewPackButtonClick();
    EXPECT_EQ(previews, 1);
    // Back to the buy face on the next purchase showing.
    view->ShowPurchaseButton(1, "Store", "", nullptr, nullptr);
    EXPECT_FALSE(Shown(root, "Panel/Buttons/Preview"));
    EXPECT_TRUE(Shown(root, "Panel/Buttons/Buy"));
}

TEST_F(PackOffer, TheAdsMarkerGoesAfterAnyPurchase) {
    for (bool purchased : {false, true}) {
        Profile().purchasedAnyIAP = purchased;
        view->ShowPurchaseButton(3, "Store", "", nullptr, nullptr);
        EXPECT_EQ(Shown(root, "Panel/NoAds"), !purchased);
    }
}

TEST_F(PackOffer, SellsTheLimitedProductOnlyWhileItsOfferRuns) {
    const DataIAPPack* pack = GameController::DataSheet()->IAPPacks->GetById(1);
    ASSERT_NE(pack, nullptr);
    Profile().CooldownTimes.SetCooldown("limited_offer_pack_1", eng::DateTime::MinValue());
    IAPPackView::Pricing regular = IAPPackView::ProductsOf(*pack);
    EXPECT_EQ(regular.sell, pack->iap);
    EXPECT_EQ(regular.old, pack->iapOldPrice);
    Profile().CooldownTimes.SetCooldownUtcNow("limited_offer_pack_1");
    IAPPackView::Pricing offer = IAPPackView::ProductsOf(*pack);
    EXPECT_EQ(offer.sell, pack->limitedOfferIap);
    EXPECT_EQ(offer.old, pack->iap);
}

TEST_F(PackOffer, TextsOfTheCountdownAndTheFlavour) {
    struct Case {
        int seconds;
        const char* text;
    } times[] = {{-20, "00:00"}, {0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3600, "01:00:00"}, {86399, "23:59:59"}};
    for (const Case& c : times) EXPECT_EQ(IAPPackView::TimeLeftText(c.seconds), c.text) << c.seconds << " s";
    EXPECT_EQ(IAPPackView::FlavorText("Every rider\\nin one pack"), "Every rider\nin one pack");
    EXPECT_EQ(IAPPackView::FlavorText("ends in \\"), "ends in \\");
    EXPECT_EQ(IAPPackView::FlavorText("a\\tb"), "a\\tb");
}

// The countdown runs while the offer's decoration shows; at its end a bar button hides itself.
TEST_F(PackOffer, TheTimerCountsDownAndABarButtonHidesAtTheEnd) {
    Profile().CooldownTimes.SetCooldownUtcNow("limited_offer_pack_1");
    view->ShowPurchaseButton(1, "Store", "", nullptr, nullptr);
    Frames(3);
    ASSERT_TRUE(view->isShowingLimitedOffer);
    EXPECT_EQ(TextAt(root, "Panel/Timer/Value"), "48:00:00");
    view->disableWhenTimerIsOver = true;
    SetUtc(2024, 3, 12, 10, 0, 1);  // two days and a second later
    Frames(20);
    EXPECT_FALSE(view->IsShowing());
}

}  // namespace
