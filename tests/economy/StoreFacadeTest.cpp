// The purchase facade: its catalogue in the store, the outcome word of each purchase and the popup
// each word shows, one purchase at a time, an initialisation that fails, the tutorial holding the
// store back, and the selling screens' way to buy.

#include "EconomyTestEnv.h"
#include "StoreTestEnv.h"
#include "app/PopupUtil.h"
#include "engine/core/Log.h"
#include "race/tutorial/Tutorial.h"

namespace {

using econtest::StoreTest;
using platform::PurchaseFailureReason;

TEST(StoreWords, EachFailureWordHasItsPopup) {
    struct Row {
        std::optional<std::string> word;
        const char* popup;
    } rows[] = {{"save_failed", "iap_error_savefailed"},
                {"PurchasingUnavailable", "iap_error_purchasingunavailable"},
                {"ExistingPurchasePending", "iap_error_existingpurchasepending"},
                {"ProductUnavailable", "iap_error_productunavailable"},
                {"UserCancelled", ""},
                {"already_purchasing", ""},
                {"PaymentDeclined", "error_generic"},
                {"SignatureInvalid", "error_generic"},
                {"DuplicateTransaction", "error_generic"},
                {"Unknown", "error_generic"},
                {"not_initialized", "error_generic"},
                {"invalid_purchase", "error_generic"},
                {"unknown_product", "error_generic"},
                {std::nullopt, "error_generic"}};
    for (const Row& r : rows) EXPECT_EQ(TesselIAP::ErrorPopupFor(r.word), r.popup) << r.word.value_or("none");
    EXPECT_TRUE(TesselIAP::IsSuccess(std::string("0")));
    EXPECT_TRUE(TesselIAP::IsSuccess(std::string("80")));
    EXPECT_FALSE(TesselIAP::IsSuccess(std::string("save_failed")));
    EXPECT_FALSE(TesselIAP::IsSuccess(std::nullopt));
}

TEST_F(StoreTest, TheCatalogueInTheStore) {
    ASSERT_TRUE(StartStore());
    std::vector<std::string> diamonds;
    for (bool hidden : {false, true}) {
        diamonds.clear();
        for (const auto& p : TesselIAP::GetStoreProducts(hidden)) diamonds.push_back(p.definition.id);
        EXPECT_EQ(diamonds, IAPProductManager::StoreProducts);
    }
    // Hidden products are found by id and left out of a list without them; "noads" is never registered.
    auto sale = TesselIAP::GetProductByIAPId("com.veloracoral.allridespacksale");
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->metadata.localizedPriceString, "$2.49");
    EXPECT_DOUBLE_EQ(sale->metadata.localizedPrice, 2.49);
    EXPECT_EQ(sale->metadata.localizedDescription, "Every ride of the park at half price");
    EXPECT_EQ(sale->definition.type, platform::ProductType::NonConsumable);
    auto listed = Manager()->GetProducts(false);
    EXPECT_EQ(listed.size(), 14u);
    for (const auto& p : listed) EXPECT_FALSE(IAPProductManager::IsFakeProduct(p.definition.id)) << p.definition.id;
    EXPECT_EQ(Manager()->GetProducts(true).size(), 16u);  // the superhero product once
    EXPECT_FALSE(TesselIAP::GetNoAdsProduct());
    EXPECT_EQ(TesselIAP::GetProductByIAPId("com.veloracoral.diamondpack4")->definition.type,
              platform::ProductType::Consumable);
    EXPECT_TRUE(TesselIAP::CanMakePayments());
}

TEST_F(StoreTest, EachStoreFailureAnswersItsName) {
    ASSERT_TRUE(StartStore());
    for (PurchaseFailureReason reason : platform::kAllPurchaseFailureReasons) {
        SCOPED_TRACE(platform::ToString(reason));
        platform::DesktopStore::settings().purchaseFailure = reason;
        EXPECT_EQ(Buy("com.veloracoral.diamondpack3"), std::string(platform::ToString(reason)));
        EXPECT_TRUE(TesselIAP::ActivePurchasingIAP.empty());
        EXPECT_FALSE(Manager()->IsAwaitingPurchase());
    }
    EXPECT_EQ(Profile().Currencies.currencyData.diamondAmount, 0);
    EXPECT_TRUE(PendingOnDisk().empty());
    // A product the store does not sell.
    platform::DesktopStore::settings().purchaseFailure.reset();
    EXPECT_EQ(Buy("com.veloracoral.noads"), std::string("ProductUnavailable"));
}

// One purchase at a time: the second is answered "already_purchasing" at once; the first goes on.
TEST_F(StoreTest, ASecondPurchaseIsAnsweredAlreadyPurchasing) {
    ASSERT_TRUE(StartStore());
    auto first = StartPurchase("com.veloracoral.diamondpack2");
    eng::LogCapture log;
    auto second = StartPurchase("com.veloracoral.diamondpack3");
    EXPECT_EQ(second->answers, 1);
    EXPECT_EQ(second->text, std::string("already_purchasing"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning,
                             "Purchase \"com.veloracoral.diamondpack3\" called while already processing a purchase!"));
    EXPECT_EQ(TesselIAP::ActivePurchasingIAP, "com.veloracoral.diamondpack2");
    ASSERT_TRUE(Pump([&] { return first->answers > 0; }));
    EXPECT_EQ(first->text, std::string("80"));
    EXPECT_EQ(second->answers, 1);
}

// A failed initialisation still counts as finished, so the menu goes on; purchases then answer none.
TEST_F(StoreTest, AFailedInitialisationFinishesWithTheStoreClosed) {
    platform::DesktopStore::settings().initializationFailure = platform::InitializationFailureReason::AppNotKnown;
    eng::LogCapture log;
    ASSERT_TRUE(StartStore());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Tessel IAP initialization failed! Reason: AppNotKnown"));
    auto outcome = StartPurchase("com.veloracoral.diamondpack2");
    EXPECT_EQ(outcome->answers, 1);
    EXPECT_FALSE(outcome->text.has_value());
    EXPECT_EQ(TesselIAP::ErrorPopupFor(outcome->text), "error_generic");
    EXPECT_TRUE(TesselIAP::GetStoreProducts(false).empty());
    EXPECT_FALSE(TesselIAP::GetProductByIAPId("com.veloracoral.diamondpack2"));
    // A later initialisation that succeeds opens the store; the flag was never cleared.
    platform::DesktopStore::settings().initializationFailure.reset();
    TesselIAP::Instance()->ReInitialize();
    ASSERT_TRUE(Pump([] { return TesselIAP::GetStoreProducts(false).size() == 6; }));
    EXPECT_EQ(Buy("com.veloracoral.diamondpack2"), std::string("80"));
}

TEST_F(StoreTest, TheTutorialHoldsTheStoreBack) {
    Tutorial::ShouldPlay = true;
    TesselIAP::Init();
    engine->RunSeconds(1.0);
    EXPECT_FALSE(TesselIAP::IsInitialized());
    EXPECT_TRUE(StoreCalls("initialize").empty());
    Tutorial::ShouldPlay = false;
    Tutorial::CurrentStep = 3;
    TesselIAP::Instance()->ReInitialize();
    engine->RunSeconds(1.0);
    EXPECT_FALSE(TesselIAP::IsInitialized());
    Tutorial::CurrentStep = -1;
    Tutorial::ScenesHasBeenUnloadedAfterCompletingTutorial({"Tutorial"});
    ASSERT_TRUE(Pump([] { return TesselIAP::IsInitialized(); }));
    EXPECT_EQ(StoreCalls("initialize").size(), 1u);
}

TEST_F(StoreTest, WithoutAFacadeOrAStoreThePurchaseSaysWhy) {
    auto none = StartPurchase("com.veloracoral.diamondpack2");
    EXPECT_EQ(none->text, std::string("not_initialized"));
    EXPECT_FALSE(TesselIAP::IsInitialized());
    EXPECT_FALSE(TesselIAP::CanMakePayments());
    TesselIAP::Init();  // made, but nothing initialised yet
    auto early = StartPurchase("com.veloracoral.diamondpack2");
    EXPECT_EQ(early->text, std::string("PurchasingUnavailable"));
    int restored = 0;
    for (int round = 0; round < 2; ++round) {
        TesselIAP::Instance()->RestorePurchases([&](bool ok) { restored += ok ? 100 : 1; });
        if (round == 0) {
            ASSERT_TRUE(StartStore());
        }
    }
    EXPECT_EQ(restored, 2);  // never restores, in every state
}

// The selling screens' way to buy: a purchase waiting for its answer keeps its flag and overlay when
// a second screen is refused; an empty product id restarts the store and says there is no connection.
TEST_F(StoreTest, TheSellingScreensWay) {
    ASSERT_TRUE(StartStore());
    std::vector<std::string> overlay;
    std::vector<std::optional<std::string>> outcomes;
    auto show = [&](const char* who) { return [&overlay, who](bool on) { overlay.push_back(std::string(who) + (on ? "+" : "-")); }; };
    auto record = [&](const std::optional<std::string>& o) { outcomes.push_back(o); };
    TesselIAP::PurchaseFromScreen("com.veloracoral.diamondpack2", show("store"), record);
    EXPECT_TRUE(TesselIAP::IsPurchasing);
    // A second screen that does not check the flag itself.
    TesselIAP::IsPurchasing = false;
    TesselIAP::PurchaseFromScreen("com.veloracoral.diamondpack3", show("popup"), record);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], std::string("already_purchasing"));
    TesselIAP::IsPurchasing = true;
    EXPECT_EQ(overlay, std::vector<std::string>{"store+"});
    eng::LogCapture log;
    TesselIAP::PurchaseFromScreen("com.veloracoral.diamondpack3", show("popup"), record);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Already purchasing!"));
    ASSERT_TRUE(Pump([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes[1], std::string("80"));
    EXPECT_EQ(overlay, (std::vector<std::string>{"store+", "store-"}));
    EXPECT_FALSE(TesselIAP::IsPurchasing);
    // An empty product id: the store is started again and the screen shows "no connection".
    size_t inits = StoreCalls("initialize").size();
    TesselIAP::PurchaseFromScreen("", show("store"), record);
    EXPECT_EQ(outcomes.size(), 2u);
    ASSERT_TRUE(Pump([&] { return StoreCalls("initialize").size() == inits + 1; }));
    // A cancelled purchase answers without a popup and clears the flag.
    platform::DesktopStore::settings().purchaseFailure = PurchaseFailureReason::UserCancelled;
    TesselIAP::PurchaseFromScreen("com.veloracoral.diamondpack2", show("store"), record);
    ASSERT_TRUE(Pump([&] { return outcomes.size() == 3; }));
    EXPECT_EQ(outcomes[2], std::string("UserCancelled"));
    EXPECT_FALSE(TesselIAP::IsPurchasing);
}

}  // namespace
