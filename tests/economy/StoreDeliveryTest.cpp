// What a delivered purchase grants by the data sheet, and how it is saved, confirmed, tracked and
// answered: regular and sale ids, restores, owned packs, the superhero product, failed saves taken
// back whole, the ledger that keeps a purchase from being granted twice, deliveries that grant
// nothing, whose answer a delivery gives, and the online saves after a purchase.

#include <chrono>
#include <thread>

#include "EconomyTestEnv.h"
#include "StoreTestEnv.h"
#include "economy/store/IAPDelivery.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "support/LoopbackServer.h"

namespace {

using econtest::StoreTest;

int DiamondsOf(PlayerData& p) { return p.Currencies.currencyData.diamondAmount; }

TEST_F(StoreTest, ADiamondPackGrantsItsStoreItem) {
    ASSERT_TRUE(StartStore());
    struct Case {
        const char* product;
        const char* outcome;
        int diamonds;
    } cases[] = {{"com.veloracoral.diamondpack2", "80", 80},
                 {"com.veloracoral.diamondsale2", "80", 160},  // the sale id of the same store item
                 {"com.veloracoral.diamondpack6", "2500", 2660}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(Buy(c.product), std::string(c.outcome));
        EXPECT_EQ(DiamondsOf(Profile()), c.diamonds);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(DiamondsOf(*Saved()), c.diamonds);
    }
    EXPECT_TRUE(Profile().purchasedAnyIAP);
    EXPECT_TRUE(PendingOnDisk().empty());
    auto purchased = Tracking("iapPurchased");
    ASSERT_EQ(purchased.size(), 3u);
    EXPECT_EQ(purchased[0]["skuId"], "com.veloracoral.diamondpack2");
    EXPECT_TRUE(Tracking("iapRestored").empty());
    EXPECT_EQ(StoreCalls("confirm").size(), 3u);
    // Each purchase is confirmed after the profile holding it was written.
    auto deliveries = StoreCalls("deliver");
    ASSERT_EQ(deliveries.size(), 3u);
    for (const auto& d : deliveries) {
        EXPECT_EQ(d["answer"], "Pending");
        EXPECT_TRUE(IsSettled(d["transactionId"].get<std::string>()));
    }
}

TEST_F(StoreTest, PacksCharactersAndRides) {
    ASSERT_TRUE(StartStore());
    // A pack under its sale id is the pack: every character.
    EXPECT_EQ(Buy("com.veloracoral.allcharacterssale"), std::string("0"));
    EXPECT_TRUE(Profile().Packs.DidBuyPack(1));
    EXPECT_TRUE(Profile().CharacterUnlocks.HasUnlocked("CH_Rex"));
    // A pack with its own contents: gold, diamonds, a character and a ride; the diamonds of a pack are
    // no store item's, so the answer is "0".
    EXPECT_EQ(Buy("com.veloracoral.armypack"), std::string("0"));
    EXPECT_EQ(DiamondsOf(Profile()), 100);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 5000);
    EXPECT_TRUE(Profile().RideUnlocks.HasUnlocked("RI_ArmyJeep"));
    // The superhero product: its pack, both characters and the ride, the fixed ride with its character.
    EXPECT_EQ(Buy("com.veloracoral.superhero"), std::string("0"));
    for (const char* c : {"CH_Nova", "CH_Titan"}) EXPECT_TRUE(Profile().CharacterUnlocks.HasUnlocked(c)) << c;
    EXPECT_TRUE(Profile().RideUnlocks.HasUnlocked("RI_NeonBoard"));
    EXPECT_TRUE(Profile().Packs.DidBuyPack(6));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Saved()->Packs.DidBuyPack(6));
    EXPECT_EQ(Tracking("iapPurchased").size(), 3u);
}

// A purchase the store delivers by itself after starting (left unconfirmed before): a pack the
// player lacks is granted and reported as a restore; one the player owns is confirmed silently.
TEST_F(StoreTest, RestoresAndOwnedPacks) {
    Profile().Packs.playerBoughtPacks.push_back(PlayerPackData{4, 1});
    LeavePending("com.veloracoral.usapack", "T.restore");
    LeavePending("com.veloracoral.firepack", "T.owned");
    ASSERT_TRUE(StartStore());
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Profile().Packs.DidBuyPack(5));
    EXPECT_TRUE(Profile().CharacterUnlocks.HasUnlocked("CH_Liberty"));
    EXPECT_EQ(DiamondsOf(Profile()), 120);
    EXPECT_TRUE(PendingOnDisk().empty());
    auto restored = Tracking("iapRestored");
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0]["skuId"], "com.veloracoral.usapack");
    EXPECT_EQ(restored[0]["originalTransactionId"], "T.restore");
    auto vl = Analytics("VL_iapRestored");
    ASSERT_EQ(vl.size(), 1u);
    EXPECT_TRUE(Tracking("iapPurchased").empty());
    // The owned pack added no wallet tracking: one "updatePlayerData" (the restore's), none for it.
    int walletEvents = 0;
    for (const auto& e : Tracking("updatePlayerData")) walletEvents += e.dump().find("IAP") != std::string::npos;
    EXPECT_EQ(walletEvents, 1);
    EXPECT_TRUE(IsSettled("T.owned"));
}

// A failed local save takes the whole delivery back (the pack's contents with it), answers
// "save_failed", reports it and leaves the purchase for the store's next delivery, which grants it.
TEST_F(StoreTest, AFailedSaveTakesTheDeliveryBack) {
    ASSERT_TRUE(StartStore());
    Profile().Currencies.currencyData.diamondAmount = 7;
    FailProfileWrites(true);
    EXPECT_EQ(Buy("com.veloracoral.firepack"), std::string("save_failed"));
    EXPECT_EQ(DiamondsOf(Profile()), 7);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 0);
    EXPECT_FALSE(Profile().Packs.DidBuyPack(4));
    EXPECT_FALSE(Profile().CharacterUnlocks.HasUnlocked("CH_Ruby"));
    EXPECT_FALSE(Profile().RideUnlocks.HasUnlocked("RI_FireTruck"));
    EXPECT_TRUE(Profile().settledPurchaseTransactions.empty());
    ASSERT_EQ(PendingOnDisk().size(), 1u);
    EXPECT_TRUE(StoreCalls("confirm").empty());
    auto failed = Tracking("iapFailed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["errorDescription"], "save_failed");
    EXPECT_EQ(TesselIAP::ErrorPopupFor(std::string("save_failed")), "iap_error_savefailed");
    // The same product cannot be bought again while that purchase waits.
    EXPECT_EQ(Buy("com.veloracoral.firepack"), std::string("ExistingPurchasePending"));
    // The next start of the store delivers it again; now it is saved and granted once.
    FailProfileWrites(false);
    TesselIAP::Instance()->ReInitialize();
    ASSERT_TRUE(Pump([&] { return PendingOnDisk().empty(); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(DiamondsOf(Profile()), 107);
    EXPECT_TRUE(Saved()->Packs.DidBuyPack(4));
    EXPECT_EQ(DiamondsOf(*Saved()), 107);
}

// A failed save whose goods the player has already spent cannot be taken back: the delivery stays
// granted with its ledger entry, and the store's next delivery is confirmed without a second grant.
TEST_F(StoreTest, GoodsAlreadySpentStayAndAreNotGrantedAgain) {
    ASSERT_TRUE(StartStore());
    FailProfileWrites(true);
    bool spend = true;
    ProfileLinks::Get().savePlayerData = [&](bool online, std::function<void(bool)> cb) {
        // The player spends the new diamonds before the write has answered.
        if (spend) {
            EXPECT_TRUE(ProfileLinks::Profile()->Currencies.AddDiamonds(-50, "Item Bought", "Store", "CH_X", true, false, true));
        }
        spend = false;
        GameController::SavePlayerData(online, std::move(cb));
    };
    eng::LogCapture log;
    EXPECT_EQ(Buy("com.veloracoral.diamondpack2"), std::string("save_failed"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "cannot be taken back"));
    EXPECT_EQ(DiamondsOf(Profile()), 30);
    ASSERT_EQ(Profile().settledPurchaseTransactions.size(), 1u);
    FailProfileWrites(false);
    ASSERT_TRUE(Settle());
    // Any later save holds the goods and the ledger together.
    bool saved = false;
    ProfileLinks::SavePlayerData(false, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(Pump([&] { return saved; }));
    TesselIAP::Instance()->ReInitialize();
    ASSERT_TRUE(Pump([&] { return PendingOnDisk().empty(); }));
    auto deliveries = StoreCalls("deliver");
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1]["answer"], "Complete");
    EXPECT_EQ(DiamondsOf(Profile()), 30);
}

// Deliveries that cannot be granted are neither granted nor confirmed, are logged and answer a failure
// word to the purchase they belong to.
TEST_F(StoreTest, DeliveriesThatGrantNothingAreRefused) {
    platform::DesktopStore::settings().purchaseDelaySeconds = 30;  // the player's purchase waits meanwhile
    ASSERT_TRUE(StartStore());
    auto waiting = StartPurchase("com.veloracoral.diamondpack3");
    platform::Product product;
    product.definition = {"com.veloracoral.diamondpack3", platform::ProductType::Consumable};
    struct Case {
        const char* name;
        std::string transaction;
        std::string receipt;
        const char* log;
    } cases[] = {
        {"no transaction", "", "{}", "has no transaction id"},
        {"an unreadable record", "T.1", "{nope", "is unusable"},
        {"a record of another purchase", "T.2",
         R"({"purchases":[{"productId":"com.veloracoral.diamondpack3","transactionId":"T.other"}]})", "does not list it"},
        {"a record without purchases", "T.3", R"({"purchases":[]})", "does not list it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        product.transactionID = c.transaction;
        product.receipt = c.receipt;
        eng::LogCapture log;
        EXPECT_EQ(Manager()->ProcessPurchase(product), platform::PurchaseProcessingResult::Pending);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.log));
    }
    // The first refusal answered the waiting purchase of that product.
    EXPECT_EQ(waiting->answers, 1);
    EXPECT_EQ(waiting->text, std::string("invalid_purchase"));
    // Products the catalogue or the sheet lack.
    platform::Product vip;
    vip.definition = {"com.veloracoral.alloutfitsvehiclespack", platform::ProductType::NonConsumable};
    vip.transactionID = "T.vip";
    vip.receipt = R"({"purchases":[{"productId":"com.veloracoral.alloutfitsvehiclespack","transactionId":"T.vip"}]})";
    eng::LogCapture log;
    EXPECT_EQ(Manager()->ProcessPurchase(vip), platform::PurchaseProcessingResult::Pending);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "The data sheet sells nothing under \"com.veloracoral.alloutfitsvehiclespack\""));
    platform::Product stranger = vip;
    stranger.definition.id = "com.other.thing";
    stranger.receipt = R"({"purchases":[{"productId":"com.other.thing","transactionId":"T.vip"}]})";
    EXPECT_EQ(Manager()->ProcessPurchase(stranger), platform::PurchaseProcessingResult::Pending);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is of no product of the catalogue"));
    EXPECT_EQ(DiamondsOf(Profile()), 0);
    EXPECT_TRUE(Profile().settledPurchaseTransactions.empty());
    EXPECT_TRUE(StoreCalls("confirm").empty());
    EXPECT_EQ(Tracking("iapFailed").size(), 6u);
}

// The waiting purchase is answered by its own product's delivery only: a restore the store makes
// meanwhile answers nobody.
TEST_F(StoreTest, OnlyTheOwnDeliveryAnswersThePurchase) {
    LeavePending("com.veloracoral.goldpack", "T.gold");
    ASSERT_TRUE(StartStore());
    ASSERT_TRUE(Settle());
    platform::DesktopStore::settings().purchaseDelaySeconds = 2.0;
    auto outcome = StartPurchase("com.veloracoral.diamondpack3");
    LeavePending("com.veloracoral.usapack", "T.usa");
    platform::DesktopStore::Install();  // a store reading its file anew, as after a restart of the service
    platform::DesktopStore::settings().purchaseDelaySeconds = 0.2;
    platform::DesktopStore::settings().initializationDelaySeconds = 0.1;
    // The purchase now waits on a store that forgot it: start it again from the store's side.
    TesselIAP::Instance()->ReInitialize();
    ASSERT_TRUE(Pump([&] { return Profile().Packs.DidBuyPack(5); }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(outcome->answers, 0);  // the restore answered nobody
    Manager()->StoreController()->InitiatePurchase("com.veloracoral.diamondpack3");
    ASSERT_TRUE(Pump([&] { return outcome->answers > 0; }));
    EXPECT_EQ(outcome->text, std::string("200"));
    EXPECT_EQ(Tracking("iapPurchased").size(), 1u);
    EXPECT_EQ(Tracking("iapRestored").size(), 2u);  // the gold pack and the stars pack
}

TEST_F(StoreTest, ConfirmingWithoutAControllerConfirmsNothing) {
    IAPProductManager manager;
    IAPDelivery d;
    eng::LogCapture log;
    manager.ConfirmPurchase(d);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to confirm purchase, storeController is null!"));
}

// With a login token a purchase is saved online at once and, while the server fails, three more
// times, 5 s apart; without one, never.
TEST_F(StoreTest, OnlineSavesAfterAPurchase) {
    ASSERT_TRUE(StartStore());
    EXPECT_EQ(Buy("com.veloracoral.diamondpack2"), std::string("80"));
    ASSERT_TRUE(Settle());
    engine->RunSeconds(20.0);
    EXPECT_EQ(server->RequestCount(), 0u);

    // Logged in, with the server answering: one synchronisation.
    Profile().LoginToken = kToken;
    EXPECT_EQ(Buy("com.veloracoral.diamondpack4"), std::string("450"));
    ASSERT_TRUE(Pump([&] { return store->Uploads() == 1; }));
    engine->RunSeconds(12.0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(store->Downloads(), 1);
    EXPECT_EQ(ServerCopy()->Currencies.currencyData.diamondAmount, 530);

    // The server failing: four attempts in all, each 5 s after the last one failed.
    server->ClearRequests();
    server->Reply("GET", "/playerdata", sptest::LoopbackServer::Response::Text("down", 503));
    EXPECT_EQ(Buy("com.veloracoral.diamondpack3"), std::string("200"));
    std::vector<double> at;
    auto started = std::chrono::steady_clock::now();
    while (at.size() < 4 && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
        size_t n = server->Requests("GET", "/playerdata").size();
        while (at.size() < n) at.push_back(eng::Time::realtimeSinceStartupAsDouble());
        engine->RunFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_EQ(at.size(), 4u);
    for (size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 5.0) << i;
        EXPECT_LT(at[i] - at[i - 1], 6.0) << i;
    }
    engine->RunSeconds(20.0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server->Requests("GET", "/playerdata").size(), 4u);
}

}  // namespace
