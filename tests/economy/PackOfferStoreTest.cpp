// A pack bought from the pack offer popup through the store stand-in: the limited offer's prices,
// one record however often it is bought, the offer ended, and a refused payment that runs no
// success step.
#include <gtest/gtest.h>

#include "StoreTestEnv.h"
#include "economy/offers/IAPPackView.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace {

using econtest::StoreTest;

// Each comparison adds 0 or 1, so a pack recorded twice gives 2. A plain "is it owned" check could
// not tell that from one record.
int Records(const PlayerData& p, int pack) {
    int n = 0;
    for (const auto& r : p.Packs.playerBoughtPacks) n += r.identifier == pack;
    return n;
}

// Gives the marker both when the path does not resolve and when the object there has no Text, so
// neither can match a real price.
std::string TextAt(eng::SceneObject* root, const char* path) {
    eng::Transform* t = root->transform()->Find(path);
    eng::Text* text = t ? t->gameObject()->GetComponent<eng::Text>() : nullptr;
    return text ? text->text() : "<none>";
}

// Looks at the whole parent chain: an active button under an inactive panel counts as not shown.
bool Shown(eng::SceneObject* root, const char* path) {
    eng::Transform* t = root->transform()->Find(path);
    return t && t->gameObject()->activeInHierarchy();
}

// Null when the template cannot be instantiated or its root has no IAPPackView, so callers assert
// on the result before using it.
IAPPackView* PlacePopup(eng::Engine& engine) {
    eng::SceneObject* canvas = engine.CreateObject("OffersCanvas");
    canvas->AddComponent<eng::Canvas>();
    eng::SceneObject* root = eng::Templates::Instantiate("Templates/Economy/OffersPackView", canvas->transform());
    return root ? root->GetComponent<IAPPackView>() : nullptr;
}

TEST_F(StoreTest, APackFromThePackPopupIsOwnedOnce) {
    ASSERT_TRUE(StartStore());
    IAPPackView* view = PlacePopup(*engine);
    ASSERT_NE(view, nullptr);
    eng::SceneObject* root = view->gameObject();
    // Stamping the key with the present time starts pack 1's limited offer. It has to happen
    // before the popup is shown, which then picks the sale product.
    Profile().CooldownTimes.SetCooldownUtcNow("limited_offer_pack_1");
    int bought = 0;
    view->ShowPurchaseButton(1, "Character Selection", "CH_Rex", [&] { ++bought; }, nullptr);
    engine->RunFrames(3);
    // The offer's product, against the regular one's price as a plain number.
    auto sale = TesselIAP::GetProductByIAPId("com.veloracoral.allcharacterssale");
    // Kept for the second half of the test too, where this product's price becomes the selling
    // price once the offer has ended.
    auto regular = TesselIAP::GetProductByIAPId("com.veloracoral.alloutfits");
    ASSERT_TRUE(sale && regular);
    EXPECT_TRUE(Shown(root, "Panel/Buttons/BuySale"));
    EXPECT_FALSE(Shown(root, "Panel/Buttons/Buy"));
    EXPECT_EQ(TextAt(root, "Panel/Buttons/BuySale/Label"), sale->metadata.localizedPriceString);
    std::string old = TextAt(root, "Panel/Buttons/BuySale/Old");
    EXPECT_FALSE(old.empty());
    EXPECT_EQ(old.find('$'), std::string::npos) << old;
    EXPECT_TRUE(Shown(root, "Panel/Discount"));
    EXPECT_TRUE(Shown(root, "Panel/Timer"));

    {
        // The second click falls while the first purchase is still pending. It may only log; the
        // single "purchase" store call checked further down shows that it started nothing.
        eng::LogCapture log;
        view->OnPurchaseButtonClick();
        EXPECT_TRUE(Shown(root, "Panel/Purchasing"));
        view->OnPurchaseButtonClick();
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Already purchasing!"));
    }
    // The payment is answered after the click has returned, so nothing about its outcome is
    // checked before this point.
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(Records(Profile(), 1), 1);
    // The record must be in the saved profile as well as in the live one, or the pack would be
    // gone after a restart.
    EXPECT_EQ(Records(*Saved(), 1), 1);
    EXPECT_EQ(StoreCalls("purchase").size(), 1u);
    EXPECT_FALSE(Profile().CooldownTimes.IsOnCooldown("limited_offer_pack_1")) << "the purchase ends the offer";
    EXPECT_FALSE(view->IsShowing());
    EXPECT_FALSE(Shown(root, "Panel/Purchasing"));

    // Opened again: the regular price; bought again, still one record.
    view->ShowPurchaseButton(1, "Store", "", [&] { ++bought; }, nullptr);
    engine->RunFrames(3);
    EXPECT_TRUE(Shown(root, "Panel/Buttons/BuySale"));  // the sheet's old price product
    EXPECT_FALSE(Shown(root, "Panel/Timer"));
    EXPECT_EQ(TextAt(root, "Panel/Buttons/BuySale/Label"), regular->metadata.localizedPriceString);
    // The pack is already owned here. A purchase that simply appended its record would make both
    // counts 2.
    view->OnPurchaseButtonClick();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Records(Profile(), 1), 1);
    EXPECT_EQ(Records(*Saved(), 1), 1);
}

TEST_F(StoreTest, ARefusedPackPaymentRunsNoSuccessStep) {
    ASSERT_TRUE(StartStore());
    IAPPackView* view = PlacePopup(*engine);
    ASSERT_NE(view, nullptr);
    Profile().CooldownTimes.SetCooldownUtcNow("limited_offer_pack_2");
    int bought = 0;
    view->ShowPurchaseButton(2, "Store", "", [&] { ++bought; }, nullptr);
    engine->RunFrames(3);
    // Set only after the popup is up, so the payment itself is what fails. The settings are
    // reached statically and are reset below once the refusal has come, or later purchases would
    // be declined as well.
    platform::DesktopStore::settings().purchaseFailure = platform::PurchaseFailureReason::PaymentDeclined;
    view->OnPurchaseButtonClick();
    ASSERT_TRUE(Settle());
    platform::DesktopStore::settings().purchaseFailure.reset();
    EXPECT_EQ(bought, 0);
    EXPECT_FALSE(Profile().Packs.DidBuyPack(2));
    EXPECT_TRUE(view->IsShowing()) << "the popup stays for another try";
    // Only a successful purchase ends the limited offer. After a refusal its key must still run,
    // so that another try gets the same price.
    EXPECT_TRUE(Profile().CooldownTimes.IsOnCooldown("limited_offer_pack_2"));
    EXPECT_FALSE(TesselIAP::IsPurchasing);
}

}  // namespace
