// Thousands of random steps against the real save and the desktop store, restarting the game on the
// same data folder after every crash: purchases that succeed, fail for any reason, meet a failed
// save, or crash at any step of their delivery; store restarts that deliver again; grants and
// spendings. Whatever happens, on disk: no balance below zero, every purchase granted exactly once,
// the balances the sum of what was granted minus what was spent, and no confirmed purchase ungranted.

#include <fstream>
#include <map>
#include <random>
#include <set>

#include "StoreTestEnv.h"
#include "app/Singleton.h"
#include "data/DataManager.h"
#include "engine/data/Files.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileServices.h"
#include "race/GameController.h"
#include "services/NubraWalletUtil.h"

namespace {

using econtest::StoreTest;
using platform::DesktopStore;

const std::map<std::string, int> kDiamonds = {{"com.veloracoral.diamondpack2", 80},
                                              {"com.veloracoral.diamondpack3", 200},
                                              {"com.veloracoral.diamondsale2", 80},
                                              {"com.veloracoral.goldpack", 0}};
const std::vector<std::string> kProducts = {"com.veloracoral.diamondpack2", "com.veloracoral.diamondpack3",
                                            "com.veloracoral.diamondsale2", "com.veloracoral.goldpack"};
constexpr int kGoldPackGold = 25000;

class RandomizedStore : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        sheet = DataManager::DataSheet();
        ASSERT_TRUE(SaveAndWait());  // the first profile on disk
        Restart();
    }

    // A new run of the game over the same data folder: nothing of the last run's memory survives.
    void Restart() {
        eng::Files::SetBeforeReplaceHook({});
        engine.reset();
        SingletonRegistry::ResetAll();
        DataManager::SetPlayerData(nullptr);
        NubraWalletUtil::ResetForTests();
        TesselIAP::IsPurchasing = false;
        TesselIAP::ActivePurchasingIAP.clear();
        engine = std::make_unique<eng::Engine>();
        ProfileServices::Install();
        ProfileLinks::Get().savePlayerData = [](bool online, std::function<void(bool)> cb) {
            GameController::SavePlayerData(online, std::move(cb));
        };
        DataManager::SetDataSheet(sheet);
        bool loaded = false;
        DataManager::Instance()->LoadLocalPlayerData([&](bool ok) { loaded = ok; });
        ASSERT_TRUE(Pump([&] { return loaded; }));
        DesktopStore::Install();
        DesktopStore::SetCrashHandler([](DesktopStore::CrashPoint) {});  // the test restarts instead
        DesktopStore::settings().initializationDelaySeconds = 0;
        DesktopStore::settings().purchaseDelaySeconds = 0;
        ASSERT_TRUE(StartStore());
        ASSERT_TRUE(Quiet());
        ++restarts;
    }

    // Until the store has nothing scheduled and no delivery waits for its save.
    bool Quiet() {
        return Pump([] {
            return DesktopStore::Crashed() ||
                   (DesktopStore::ScheduledCount() == 0 && DataManager::Exists() && TesselIAP::Exists());
        }) && Settle();
    }

    bool SaveAndWait() {
        int answer = -1;
        ProfileLinks::SavePlayerData(false, [&](bool ok) { answer = ok; });
        return Pump([&] { return answer >= 0; }) && answer == 1;
    }

    // What the last run put on disk: read back, checked against everything granted and spent.
    void Check(int step) {
        SCOPED_TRACE("step " + std::to_string(step));
        std::shared_ptr<PlayerData> disk = Saved();
        ASSERT_TRUE(disk);
        const auto& ledger = disk->settledPurchaseTransactions;
        ASSERT_EQ(std::set<std::string>(ledger.begin(), ledger.end()).size(), ledger.size()) << "a purchase settled twice";
        for (const std::string& t : ledger) everSettled.insert(t);
        // Which product each transaction was, from the store's log (read on from where the last check stopped).
        std::ifstream log(dir / DesktopStore::kLogFile);
        log.seekg(logOffset);
        for (std::string line; std::getline(log, line) && !log.eof();) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("call", "") == "deliver") product[j["transactionId"]] = j["productId"];
            logOffset = log.tellg();
        }
        std::set<std::string> pending;
        for (const auto& p : PendingOnDisk()) pending.insert(p.transactionId);
        for (const auto& [t, id] : product) {
            if (!pending.count(t)) {
                ASSERT_TRUE(everSettled.count(t)) << "confirmed but never granted: " << t;
            }
        }
        long long diamonds = granted - spent;
        bool goldPack = false;
        for (const std::string& t : everSettled) {
            ASSERT_TRUE(product.count(t)) << t;
            diamonds += kDiamonds.at(product[t]);
            goldPack = goldPack || product[t] == "com.veloracoral.goldpack";
        }
        const PlayerCurrencyData& c = disk->Currencies.currencyData;
        ASSERT_GE(c.diamondAmount, 0);
        ASSERT_GE(c.goldAmount, 0);
        ASSERT_EQ(c.diamondAmount, diamonds);
        ASSERT_EQ(c.goldAmount, goldPack ? kGoldPackGold : 0);
        ASSERT_EQ(disk->Packs.DidBuyPack(0), goldPack);
        if (!DesktopStore::Crashed()) {
            ASSERT_EQ(Profile().Currencies.currencyData.diamondAmount, c.diamondAmount);
            ASSERT_EQ(Profile().Currencies.currencyData.goldAmount, c.goldAmount);
        }
    }

    std::shared_ptr<ParsedDataSheet> sheet;
    std::set<std::string> everSettled;
    std::map<std::string, std::string> product;
    std::streamoff logOffset = 0;
    long long granted = 0, spent = 0;
    int restarts = 0;
};

TEST_F(RandomizedStore, RandomizedPurchasesCrashesAndRestartsGrantEachPurchaseOnce) {
    std::mt19937 rng(20240310);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const DesktopStore::CrashPoint crashes[] = {DesktopStore::CrashPoint::Deliver, DesktopStore::CrashPoint::BeforeProfileWrite,
                                                DesktopStore::CrashPoint::AfterProfileWrite, DesktopStore::CrashPoint::AfterConfirm};
    std::map<std::string, int> outcomes;
    const int kSteps = 2500;
    for (int step = 0; step < kSteps; ++step) {
        int action = pick(100);
        if (action < 55) {
            // A purchase, with what may go wrong on its way.
            int fate = pick(100);
            auto& s = DesktopStore::settings();
            s.purchaseFailure.reset();
            s.crash = DesktopStore::CrashPoint::None;
            if (fate < 15)
                s.purchaseFailure = platform::kAllPurchaseFailureReasons[pick(8)];
            else if (fate < 27)
                FailProfileWrites(true);
            else if (fate < 47)
                s.crash = crashes[pick(4)];
            auto outcome = StartPurchase(kProducts[pick(static_cast<int>(kProducts.size()))]);
            ASSERT_TRUE(Pump([&] { return outcome->answers > 0 || DesktopStore::Crashed(); }));
            ASSERT_TRUE(Quiet());
            FailProfileWrites(false);
            s.crash = DesktopStore::CrashPoint::None;
            outcomes[DesktopStore::Crashed() ? "crash" : outcome->text.value_or("none")] += 1;
            if (DesktopStore::Crashed()) Restart();
        } else if (action < 70) {
            // Spending what the player has.
            int have = Profile().Currencies.currencyData.diamondAmount;
            if (have > 0) {
                int amount = 1 + pick(have);
                ASSERT_TRUE(Profile().Currencies.AddDiamonds(-amount, "Item Bought", "Store", "CH_X", true, false, true));
                ASSERT_TRUE(SaveAndWait());
                spent += amount;
            }
        } else if (action < 85) {
            int amount = 1 + pick(30);
            ASSERT_TRUE(Profile().Currencies.AddDiamonds(amount, "Reward", "Menu", "", true, false, true));
            ASSERT_TRUE(SaveAndWait());
            granted += amount;
        } else if (action < 93) {
            // The store started again: what waits is delivered again.
            TesselIAP::Instance()->ReInitialize();
            ASSERT_TRUE(Pump([] { return DesktopStore::ScheduledCount() > 0; }));
            ASSERT_TRUE(Quiet());
        } else {
            Restart();
        }
        Check(step);
        if (HasFatalFailure()) return;
    }
    // A last clean run settles whatever still waits.
    Restart();
    Check(kSteps);
    EXPECT_TRUE(PendingOnDisk().empty());
    // Every kind of fate happened.
    EXPECT_GT(outcomes["crash"], 50);
    EXPECT_GT(outcomes["save_failed"], 50);
    EXPECT_GT(outcomes["80"] + outcomes["200"], 200);
    EXPECT_GT(outcomes["UserCancelled"], 5);
    EXPECT_GT(outcomes["ExistingPurchasePending"], 5);
    EXPECT_GT(restarts, 100);
    EXPECT_GT(everSettled.size(), 300u);
}

}  // namespace
