// A randomized ledger: thousands of grants, spendings, powerup buys and uses, unlocks and stat
// purchases, interleaved with synchronisations that succeed, fail, lose their answer, read garbage,
// find no network, are cut short by a focus change or overlap another call, while another device adds
// grants to the server's copy. After every clean synchronisation the profile and the server's copy
// equal the start plus every accepted change, exactly; nothing ever goes negative or shrinks.

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "SyncTestEnv.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"

namespace {

using proftest::SyncTest;
using Ledger = SyncTest;
using Store = sptest::LoopbackServer::PlayerDataStore;

// The rolls below index these arrays with fixed bounds, Roll(2) here and Roll(3) for the
// characters, so a change in length needs the matching roll changed too.
const char* kPowerups[] = {"PU_Shield", "PU_SuperTurbo"};
const char* kCharacters[] = {"CH_A", "CH_B", "CH_F"};

// Expected totals, all starting at zero. They are counted apart from the profile and the server's
// copy, so both can be compared with a third account.
struct Books {
    int64_t gold = 0, diamonds = 0;
    std::map<std::string, int64_t> powerups;
};

// Drives one seeded run. DeviceChange and OtherDevice move the books, Synchronise reports whether
// the two sides may now be compared, and CheckExact compares them. The order of the rolls is part
// of the scenario: an added or removed roll shifts everything after it.
class LedgerRun {
public:
    LedgerRun(Ledger& t, uint32_t seed) : t_(t), rng_(seed) {}

    // Gives 0 to n - 1, both ends included, so n must be at least 1.
    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // One change on the device; the books follow what the device accepted.
    void DeviceChange() {
        PlayerData& p = t_.Profile();
        // Balances are read before the change so that the books follow what really moved, not what
        // was asked. A spending of 120 that is turned down at 50 gold gives 50 - 50 = 0 and leaves
        // the books alone.
        int before = p.Currencies.currencyData.goldAmount, beforeD = p.Currencies.currencyData.diamondAmount;
        std::map<std::string, int> stock;
        for (const char* id : kPowerups) stock[id] = p.Powerups.GetPowerupCount(id);
        switch (Roll(8)) {
            case 0: p.Currencies.AddGold(1 + Roll(200), "Event Reward", "Game Results", "", true, false, true); break;
            case 1: p.Currencies.AddGold(-(1 + Roll(300)), "Item Bought", "Store", "x", true, Roll(2), true); break;
            case 2: p.Currencies.AddDiamonds(1 + Roll(20), "Event Reward", "Game Results", "", true, false, true); break;
            case 3: p.Currencies.AddDiamonds(-(1 + Roll(30)), "Item Bought", "Store", "x", true, false, true); break;
            case 4: {  // buy a powerup
                const char* id = kPowerups[Roll(2)];
                // The payment comes first and the powerup follows only if it was accepted. A
                // refused payment therefore moves neither the diamonds nor the stock.
                if (p.Currencies.AddDiamonds(-5, "Item Bought", "Powerup", id, true, false, true))
                    p.Powerups.AddPowerupCount(id, 1, "Item Bought", "Powerup", true, Roll(2));
                break;
            }
            case 5: {  // use one
                const char* id = kPowerups[Roll(2)];
                p.Powerups.AddPowerupCount(id, -1, "Powerup Used", "Ingame", true, Roll(2));
                break;
            }
            case 6: p.CharacterUnlocks.PurchaseCharacter(kCharacters[Roll(3)], Roll(2), "Item Bought", "Store"); break;
            // Stat steps are tried only once CH_A is owned; until then this roll changes nothing.
            // 1 + Roll(3) names stats 1 to 3.
            case 7:
                if (p.CharacterUnlocks.HasUnlocked("CH_A"))
                    p.CharacterUnlocks.PurchaseStatWithGold("CH_A", 1 + Roll(3), "Item Upgrade", "Store");
                break;
        }
        books_.gold += p.Currencies.currencyData.goldAmount - before;
        books_.diamonds += p.Currencies.currencyData.diamondAmount - beforeD;
        for (const char* id : kPowerups) books_.powerups[id] += p.Powerups.GetPowerupCount(id) - stock[id];
        t_.AnswerSaves(Roll(2));
        CheckNothingShrank();
    }

    void OtherDevice() {
        // Without a server copy there is nothing to add to, so the books must stay as they are
        // too.
        if (!t_.ServerCopy()) return;
        int g = Roll(50), d = Roll(5), u = Roll(3);
        const char* id = kPowerups[Roll(2)];
        t_.ServerGrant(g, d, id, u);
        // The books take the grant at once, although the device learns of it only by
        // synchronising. Until then the profile may rightly differ from the books.
        books_.gold += g;
        books_.diamonds += d;
        books_.powerups[id] += u;
    }

    // One synchronisation in one of its ways; true when it was clean (accepted, nothing overlapped).
    bool Synchronise() {
        int way = Roll(10);
        // Ways 0 to 2 can end clean, 3 to 7 set up a fault, 8 overlaps a second call and 9 sends a
        // focus change. Faults are set before Start so that they meet this call.
        bool clean = way <= 2;
        switch (way) {
            case 3: t_.store->NextUpload(Store::Upload::Fail); break;
            case 4: t_.store->NextUpload(Store::Upload::Refuse); break;
            // The hard case for exactness: if the server has kept the upload but the device
            // doesn't know it, a later run must not add the same changes twice.
            case 5: t_.store->NextUpload(Store::Upload::StoreLoseAnswer); break;
            case 6: t_.store->NextDownload(Roll(2) ? Store::Download::Garbage : Store::Download::Error); break;
            case 7: t_.online = false; break;
            default: break;
        }
        auto call = t_.Start();
        std::shared_ptr<SyncTest::Call> overlap;
        if (way == 8) overlap = t_.Start();
        // Frames count from 0, so -1 never matches and the focus change stays out of the other
        // ways.
        int focusAt = way == 9 ? Roll(20) : -1;
        bool changed = false;
        for (int frame = 0; !(call->answers && (!overlap || overlap->answers)); ++frame) {
            // Bounds the wait: a call that never answers becomes a test failure instead of a hang.
            if (frame > 100000) {
                ADD_FAILURE() << "no answer";
                return false;
            }
            if (frame == focusAt) t_.engine->SendApplicationFocus(true);
            // If the call is answered before frame 3, no change happens and the run still counts
            // as clean. Once a change is made, it may have missed the upload, so the exact
            // comparison is skipped.
            if (way == 2 && frame == 3) {  // a change in the middle of the run
                DeviceChange();
                changed = true;
            }
            t_.engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        // The network comes back before the next step, so way 7 affects this synchronisation
        // alone.
        t_.online = true;
        // Each call must be answered exactly once, also when it failed or was overlapped.
        EXPECT_EQ(call->answers, 1);
        if (overlap) {
            EXPECT_EQ(overlap->answers, 1);
        }
        ++syncs_;
        return clean && !changed && call->result != nullptr;
    }

    // Holds only straight after a clean synchronisation, when neither side has changes the other
    // lacks.
    void CheckExact() {
        PlayerData& p = t_.Profile();
        std::optional<PlayerData> copy = t_.ServerCopy();
        ASSERT_TRUE(copy);
        EXPECT_EQ(p.Currencies.currencyData.goldAmount, books_.gold);
        EXPECT_EQ(copy->Currencies.currencyData.goldAmount, books_.gold);
        EXPECT_EQ(p.Currencies.currencyData.diamondAmount, books_.diamonds);
        EXPECT_EQ(copy->Currencies.currencyData.diamondAmount, books_.diamonds);
        for (const char* id : kPowerups) {
            EXPECT_EQ(p.Powerups.GetPowerupCount(id), books_.powerups[id]) << id;
            // A powerup without a record on the server counts as 0, which is also what the books
            // hold if it never moved.
            int server = 0;
            for (const auto& r : copy->Powerups.data)
                if (r.powerupType == id) {
                    server = r.powerupAmount;
                    break;
                }
            EXPECT_EQ(server, books_.powerups[id]) << id;
        }
        ++exactChecks_;
    }

    void CheckNothingShrank() {
        PlayerData& p = t_.Profile();
        EXPECT_GE(p.Currencies.currencyData.goldAmount, 0);
        EXPECT_GE(p.Currencies.currencyData.diamondAmount, 0);
        for (const auto& r : p.Powerups.data) EXPECT_GE(r.powerupAmount, 0);
        // The comparison with the earlier sums must come before the loop that refreshes them; the
        // other way round, each character would be compared with itself.
        for (const auto& [id, counter] : owned_) {
            PlayerCharacterUnlock* u = p.CharacterUnlocks.GetCharacterById(id);
            ASSERT_NE(u, nullptr) << id << " was lost";
            EXPECT_GE(u->statOneUpgradeCounter + u->statTwoUpgradeCounter + u->statThreeUpgradeCounter, counter);
        }
        for (const auto& u : p.CharacterUnlocks.playerCharacterUnlocks)
            owned_[u.identifier] = u.statOneUpgradeCounter + u.statTwoUpgradeCounter + u.statThreeUpgradeCounter;
    }

    Ledger& t_;
    std::mt19937 rng_;
    Books books_;
    // For each character seen so far, the sum of its three stat counters at the last check.
    // Entries are never removed, so a character that disappears is noticed.
    std::map<std::string, int> owned_;
    int syncs_ = 0;
    int exactChecks_ = 0;
};

TEST_F(Ledger, RandomizedBooksStayExactAcrossEveryKindOfSynchronisation) {
    eng::Log::SetConsoleEnabled(false);
    LedgerRun run(*this, 20240310);
    // The books start at zero, so the profile's gold must as well.
    Profile().Currencies.currencyData.goldAmount = 0;
    for (int step = 0; step < 4000; ++step) {
        // Of 12 values, 8 change the device, 1 the server and 3 synchronise: about 4000 * 3 / 12 =
        // 1000 synchronisations.
        int what = run.Roll(12);
        if (what < 8) run.DeviceChange();
        else if (what < 9) run.OtherDevice();
        else if (run.Synchronise()) run.CheckExact();
        run.CheckNothingShrank();
        if (HasFailure()) break;
    }
    // A last clean run settles everything.
    auto call = Start();
    ASSERT_TRUE(Finish(call));
    run.CheckExact();
    eng::Log::SetConsoleEnabled(true);
    // These floors keep the test from passing on a run that hardly did anything. About 1000
    // synchronisations are expected, and ways 0 and 1 alone make some 200 of them clean.
    EXPECT_GT(run.syncs_, 500);
    EXPECT_GT(run.exactChecks_, 100);
}

}  // namespace
