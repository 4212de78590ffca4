// The pack preview sells its pack through the store stand-in: the limited offer's price against the
// regular one, the offer ended and the stage put away by a purchase, and a refused payment that
// leaves the screen as it was.
#include <gtest/gtest.h>

#include "StoreTestEnv.h"
#include "data/DataManager.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/preview/PackPreviewViewController.h"
#include "economy/preview/PreviewModeHandler.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace {

// Drives the pack preview screen through a purchase and reads the outcome from its scene objects,
// the profile and the recorded store calls. SetUp starts the store, places the preview stage and
// then the screen under a canvas; a test calls Open, then OnPurchasePack, then Settle to let the
// purchase finish. The preview flag and the store's failure setting are static state that would
// outlive a test, so TearDown puts both back.
class PackPreviewStore : public econtest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(StartStore());
        eng::Templates::Instantiate("Templates/Economy/PackPreviewStage");
        eng::SceneObject* canvas = engine->CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        root = eng::Templates::Instantiate("Templates/Economy/PackPreview", canvas->transform());
        root->SetActive(true);
        screen = root->GetComponent<PackPreviewViewController>();
    }
    void TearDown() override {
        // A completed purchase has already put the stage away, while a refused one leaves it up,
        // so it is hidden only if still showing.
        if (PreviewModeHandler::IsShowingPreviewScreen) PreviewModeHandler::Instance()->Hide();
        // Repeated here because a failed ASSERT leaves the test body before its own reset, and the
        // refusal would carry over to the next test.
        platform::DesktopStore::settings().purchaseFailure.reset();
        StoreTest::TearDown();
    }
    // What the screen does as its navigation shows it.
    void Open(int packId) {
        screen->SetData(DataManager::DataSheet()->IAPPacks->GetById(packId), "Ride Selection", "RI_Kayak");
        screen->ViewWillAppear(false);
        screen->ViewDidAppear(false);
    }
    std::string TextAt(const char* path) {
        eng::Transform* t = root->transform()->Find(path);
        eng::Text* text = t ? t->gameObject()->GetComponent<eng::Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    bool Shown(const char* path) {
        eng::Transform* t = root->transform()->Find(path);
        // Asks for activeInHierarchy, so an object under an inactive parent is not shown even if
        // it is active itself. A missing path counts as not shown.
        return t && t->gameObject()->activeInHierarchy();
    }
    int Records(int pack) {
        int n = 0;
        // The comparison adds 0 or 1, so a pack recorded twice gives 2 and fails a check for
        // exactly one.
        for (const auto& r : Profile().Packs.playerBoughtPacks) n += r.identifier == pack;
        return n;
    }

    eng::SceneObject* root = nullptr;
    PackPreviewViewController* screen = nullptr;
};

TEST_F(PackPreviewStore, TheLimitedOfferSellsItsProductAgainstTheRegularPriceAndABuyEndsIt) {
    // Starting the cooldown is what makes the offer run. It comes before Open so that the screen
    // already finds it running when it appears.
    Profile().CooldownTimes.SetCooldownUtcNow("limited_offer_pack_1");
    Open(1);
    auto sale = TesselIAP::GetProductByIAPId("com.veloracoral.allcharacterssale");
    auto regular = TesselIAP::GetProductByIAPId("com.veloracoral.alloutfits");
    ASSERT_TRUE(sale && regular);
    EXPECT_TRUE(Shown("Panel/Buy/BuySale"));
    EXPECT_FALSE(Shown("Panel/Buy/Buy"));
    EXPECT_EQ(TextAt("Panel/Buy/BuySale/Label"), sale->metadata.localizedPriceString);
    EXPECT_EQ(TextAt("Panel/Buy/BuySale/Old").find('$'), std::string::npos) << "a plain number";
    EXPECT_FALSE(TextAt("Panel/Buy/BuySale/Old").empty());
    engine->RunFrames(3);
    EXPECT_TRUE(Shown("Panel/Timer")) << "the sale's countdown";
    EXPECT_NE(TextAt("Panel/Timer/Value"), "");

    screen->OnPurchasePack();
    // Read before Settle, while the purchase is still pending; the same panel must be gone once it
    // has settled.
    EXPECT_TRUE(Shown("Panel/Purchasing"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StoreCalls("purchase").size(), 1u);
    // The recorded call is searched as text: "allcharacterssale" occurs in the sale product's id
    // but not in the regular one, "alloutfits".
    EXPECT_EQ(StoreCalls("purchase").front().dump().find("allcharacterssale") != std::string::npos, true);
    EXPECT_EQ(Records(1), 1);
    EXPECT_FALSE(Profile().CooldownTimes.IsOnCooldown("limited_offer_pack_1")) << "the purchase ends the offer";
    EXPECT_FALSE(Shown("Panel/Purchasing"));
    EXPECT_TRUE(screen->hasPurchased);
    EXPECT_FLOAT_EQ(root->transform()->Find("Panel")->gameObject()->GetComponent<eng::CanvasGroup>()->GetAlpha(), 0.0f);
    EXPECT_FALSE(PreviewModeHandler::IsShowingPreviewScreen) << "the stage goes with the purchase";
}

TEST_F(PackPreviewStore, ARefusedPaymentLeavesTheScreenOpenToTryAgain) {
    Open(4);
    EXPECT_TRUE(Shown("Panel/Buy/Buy"));
    platform::DesktopStore::settings().purchaseFailure = platform::PurchaseFailureReason::PaymentDeclined;
    screen->OnPurchasePack();
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(screen->hasPurchased);
    // The flag is static, so if a refusal left it set it would outlast this purchase and this
    // screen.
    EXPECT_FALSE(TesselIAP::IsPurchasing);
    EXPECT_FALSE(Shown("Panel/Purchasing"));
    EXPECT_TRUE(screen->IsShowing());
    EXPECT_TRUE(PreviewModeHandler::IsShowingPreviewScreen);
    EXPECT_EQ(Records(4), 0);
    // Usable again.
    platform::DesktopStore::settings().purchaseFailure.reset();
    // Bought again without another Open, on the same screen. The count going from 0 to 1 shows
    // that only the paid attempt left a record.
    screen->OnPurchasePack();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Records(4), 1);
}

}  // namespace
