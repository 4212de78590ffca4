// The store in the running game, headless: a returning player's start initialises it once the profile
// has loaded and settles a purchase an earlier run left unconfirmed; a new player's start leaves it
// alone while the tutorial is due; a run that crashed between the profile write and the confirmation
// is settled by the next one without a second grant.

#include "BootTestEnv.h"
#include "data/DataManager.h"
#include "economy/store/TesselIAP.h"
#include "profile/PlayerData.h"
#include "race/tutorial/Tutorial.h"

namespace {

using econtest::GameBoot;

constexpr const char* kPending =
    R"([{"productId":"com.veloracoral.diamondpack3","transactionId":"DESKTOP.earlier-run","purchaseToken":"tok3","purchaseTime":1710064800000}])";

bool Settled(const std::shared_ptr<PlayerData>& p, const std::string& transaction) {
    return p && std::find(p->settledPurchaseTransactions.begin(), p->settledPurchaseTransactions.end(), transaction) !=
                    p->settledPurchaseTransactions.end();
}

TEST_F(GameBoot, AReturningPlayersStartSettlesTheUnconfirmedPurchase) {
    WriteReturningPlayer([](PlayerData& p) { p.Currencies.currencyData.diamondAmount = 7; });
    WriteFile(platform::DesktopStore::kPendingFile, kPending);
    Boot();
    // The store is started only once the profile is there.
    size_t initializeCallsAtProfileLoad = 99;
    DataManager::OnUpdatedPlayerData().Subscribe([&] {
        if (initializeCallsAtProfileLoad == 99) initializeCallsAtProfileLoad = StoreCalls("initialize").size();
    });
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && TesselIAP::IsInitialized(); }));
    EXPECT_EQ(initializeCallsAtProfileLoad, 0u);
    ASSERT_TRUE(RunRealUntil([&] { return platform::DesktopStore::Pending().empty(); }));

    auto init = StoreCalls("initialize");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0]["products"].size(), 16u);  // the superhero product registered once
    auto deliveries = StoreCalls("deliver");
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0]["transactionId"], "DESKTOP.earlier-run");
    EXPECT_EQ(deliveries[0]["restored"], true);
    EXPECT_EQ(deliveries[0]["answer"], "Pending");  // confirmed only after the save
    auto confirms = StoreCalls("confirm");
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0]["transactionId"], "DESKTOP.earlier-run");
    EXPECT_EQ(ReadFile(platform::DesktopStore::kPendingFile), "[]");
    std::shared_ptr<PlayerData> saved = SavedProfile();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Currencies.currencyData.diamondAmount, 7 + 200);
    EXPECT_TRUE(saved->purchasedAnyIAP);
    EXPECT_TRUE(Settled(saved, "DESKTOP.earlier-run"));
    // A diamond pack delivered by itself is no restore, and nobody was buying: no purchase event.
    EXPECT_TRUE(Tracking("iapPurchased").empty());
    EXPECT_TRUE(Tracking("iapRestored").empty());
}

TEST_F(GameBoot, ANewPlayersStartLeavesTheStoreAloneWhileTheTutorialIsDue) {
    WriteFile(platform::DesktopStore::kPendingFile, kPending);
    Boot();
    ASSERT_TRUE(RunRealUntil([&] { return InMenu(); }));
    ASSERT_TRUE(Tutorial::ShouldPlay);
    engine->RunSeconds(2.0);
    EXPECT_TRUE(StoreCalls().empty());
    EXPECT_FALSE(TesselIAP::IsInitialized());
    ASSERT_TRUE(TesselIAP::Exists());
    // The tutorial's end starts the store, which then settles the purchase.
    Tutorial::ShouldPlay = false;
    Tutorial::ScenesHasBeenUnloadedAfterCompletingTutorial({"GameEndless", "Tutorial"});
    ASSERT_TRUE(RunRealUntil([&] { return platform::DesktopStore::Pending().empty(); }));
    EXPECT_EQ(StoreCalls("initialize").size(), 1u);
    EXPECT_TRUE(Settled(SavedProfile(), "DESKTOP.earlier-run"));
}

// A crash after the profile write, before the confirmation reaches the store: the next run's store
// delivers the purchase again, and the ledger in the profile confirms it without a second grant.
TEST_F(GameBoot, ACrashBeforeTheConfirmationIsSettledByTheNextRun) {
    WriteReturningPlayer();
    WriteFile(platform::DesktopStore::kPendingFile, kPending);
    WriteFile(platform::DesktopStore::kSettingsFile, R"({"crash": "after_profile_write"})");
    Boot();
    std::optional<platform::DesktopStore::CrashPoint> crashed;
    platform::DesktopStore::SetCrashHandler([&](platform::DesktopStore::CrashPoint p) { crashed = p; });
    ASSERT_TRUE(RunRealUntil([&] { return crashed.has_value(); }));
    EXPECT_EQ(*crashed, platform::DesktopStore::CrashPoint::AfterProfileWrite);
    Stop();
    EXPECT_EQ(SavedProfile()->Currencies.currencyData.diamondAmount, 200);
    EXPECT_EQ(platform::DesktopStore::ParsePending(ReadFile(platform::DesktopStore::kPendingFile), nullptr)->size(), 1u);

    std::filesystem::remove(folder / platform::DesktopStore::kSettingsFile);
    Boot();
    ASSERT_TRUE(RunRealUntil([&] { return InMenu() && platform::DesktopStore::Pending().empty(); }));
    auto deliveries = StoreCalls("deliver");
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1]["answer"], "Complete");
    engine->RunSeconds(1.0);
    EXPECT_EQ(SavedProfile()->Currencies.currencyData.diamondAmount, 200);
    EXPECT_EQ(ReadFile(platform::DesktopStore::kPendingFile), "[]");
}

}  // namespace
