/*
 * Changes the gold and diamond balances, counts the changes the server has yet to accept, and
 * merges the device's wallet with the server's. Both currencies go through one routine, so limits,
 * counting, stamping and events follow the same rules. The counted differences connect the two
 * halves: spending and earning add to them, and a merge applies them to the server's balances.
 * Whether a server wallet is usable is decided in one place, which the sync code also asks before
 * it merges.
 */
#include "profile/PlayerCurrencyModel.h"

#include "engine/core/Log.h"
#include "engine/data/DateTime.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "services/NubraWalletUtil.h"
#include "services/VLEvents.h"

bool PlayerCurrencyModel::AddGold(int delta, const std::string& reason, const std::string& location,
                                  const std::string& itemId, bool trackDifference, bool saveAutomatically,
                                  bool trackEarnedCurrency) {
    return Add(Kind::Gold, delta, reason, location, itemId, trackDifference, saveAutomatically, trackEarnedCurrency);
}

bool PlayerCurrencyModel::AddDiamonds(int delta, const std::string& reason, const std::string& location,
                                      const std::string& itemId, bool trackDifference, bool saveAutomatically,
                                      bool trackEarnedCurrency) {
    return Add(Kind::Diamonds, delta, reason, location, itemId, trackDifference, saveAutomatically,
               trackEarnedCurrency);
}

bool PlayerCurrencyModel::Add(Kind kind, int delta, const std::string& reason, const std::string& location,
                              const std::string& itemId, bool trackDifference, bool saveAutomatically,
                              bool trackEarnedCurrency) {
    bool gold = kind == Kind::Gold;
    int& amount = gold ? currencyData.goldAmount : currencyData.diamondAmount;
    int& diff = gold ? currencyData.diffGoldSinceUpdate : currencyData.diffDiamondsSinceUpdate;
    // Worked out in 64 bits so the sum cannot overflow before the check: 2147483000 + 1000 is seen
    // as above INT_MAX and refused.
    int64_t current = amount;
    int64_t next = current + delta;
    // Nothing has been written yet, so a refused change leaves no difference, stamp or event
    // behind. Spending 50 with 30 in hand gives -20 and returns false.
    if (next < 0 || next > INT_MAX) return false;
    // The difference is signed: +100 and then -30 leaves 70 to add to the server's amount. An
    // untracked change is not carried over by Merge, which starts from the server's balance.
    if (trackDifference) diff = ClampDifference(int64_t{diff} + (next - current));
    amount = static_cast<int>(next);
    NubraWalletUtil::QueueWalletCurrencyEvent(
        reason, location, gold ? NubraWalletUtil::CurrencyType::Gold : NubraWalletUtil::CurrencyType::Diamond,
        amount, delta);
    // Both branches stamp the change, but only the first saves and raises the update event;
    // otherwise both are left to the caller.
    if (saveAutomatically) OnCurrencyChanged();
    else StampChange();
    // The flag silences earnings only: spending is reported regardless, with its negative delta,
    // and a delta of 0 reports neither.
    if (delta > 0 && trackEarnedCurrency) {
        if (gold) VLEvents::AddGoldEvent(delta, reason, location);
        else VLEvents::AddDiamondEvent(delta, reason, location);
    } else if (delta < 0) {
        if (gold) VLEvents::SpendGoldEvent(delta, reason, location, itemId);
        else VLEvents::SpendDiamondEvent(delta, reason, location, itemId);
    }
    return true;
}

void PlayerCurrencyModel::StampChange() {
    // A negative stamp marks an upload still waiting for its answer; it must survive until then.
    if (currencyData.latestUpdateTimeUTC >= 0) currencyData.latestUpdateTimeUTC = eng::DateTime::UtcNow().Ticks();
}

void PlayerCurrencyModel::OnCurrencyChanged() {
    // Stamped before the save is requested, so that the saved profile can already carry the new
    // stamp.
    StampChange();
    // The profile may be replaced (merged) before the save answers: the event reports the installed one.
    ProfileLinks::SavePlayerData(true, [](bool) {
        // The save's result is ignored: the balance in memory has changed even if the write
        // failed, so listeners are told either way.
        if (PlayerData* p = ProfileLinks::Profile()) p->Currencies.RaiseUpdateCurrencyEventManually();
    });
}

bool PlayerCurrencyModel::HasEnoughGoldForValue(int goldCost) const {
    // Having exactly the cost is enough. The 64-bit subtraction keeps a negative cost from
    // overflowing int.
    return int64_t{currencyData.goldAmount} - goldCost >= 0;
}

bool PlayerCurrencyModel::HasEnoughDiamondsForValue(int diamondCost) const {
    return int64_t{currencyData.diamondAmount} - diamondCost >= 0;
}

void PlayerCurrencyModel::RaiseUpdateCurrencyEventManually() const {
    onUserCurrencyDataUpdated.Invoke(currencyData.goldAmount, currencyData.diamondAmount);
}

// Returns the first reason found, or an empty string when the wallet can be used. The sync code
// calls it with the same two wallets as Merge, to decide whether the server's stamp counts for the
// next upload; a new condition here therefore affects both.
std::string PlayerCurrencyModel::RefusalOf(const PlayerCurrencyModel& primary, const PlayerCurrencyModel& secondary) {
    const PlayerCurrencyData& device = primary.currencyData;
    const PlayerCurrencyData& server = secondary.currencyData;
    int64_t latest = eng::DateTime::UtcNow().Ticks() + eng::TimeSpan::TicksPerDay;
    if (server.latestUpdateTimeUTC > latest)
        return fmt::format("its time stamp {} lies more than a day ahead", server.latestUpdateTimeUTC);
    // Looks at the server's own amounts, not at the sum with the device's changes: 100 with a
    // difference of -300 is not refused here but left to ClampAmount in Merge.
    if (server.goldAmount < 0 || server.diamondAmount < 0)
        return fmt::format("it holds a negative amount (gold {}, diamonds {})", server.goldAmount,
                           server.diamondAmount);
    // For example, 2147483600 with a difference of 100 passes INT_MAX and is refused rather than
    // cut down.
    if (int64_t{server.goldAmount} + device.diffGoldSinceUpdate > INT_MAX ||
        int64_t{server.diamondAmount} + device.diffDiamondsSinceUpdate > INT_MAX)
        return fmt::format("its amounts (gold {}, diamonds {}) overflow with the device's changes", server.goldAmount,
                           server.diamondAmount);
    return {};
}

// The server's balance is the base and the device's differences go on top; the device's own
// balance serves only to report the change. With 500 on the server and 450 on the device,
// including a difference of -30, the result is 470 and the wallet event reports +20.
PlayerCurrencyModel PlayerCurrencyModel::Merge(const PlayerCurrencyModel& primary,
                                               const PlayerCurrencyModel& secondary) {
    const PlayerCurrencyData& device = primary.currencyData;
    const PlayerCurrencyData& server = secondary.currencyData;
    eng::Log::Info("PlayerCurrencyModel", fmt::format("Merging currency. \nGold = {} + {}\nDiamonds = {} + {}\n",
                                                      server.goldAmount, device.diffGoldSinceUpdate,
                                                      server.diamondAmount, device.diffDiamondsSinceUpdate));
    // On the normal path neither side's time stamp is copied into this; the sync code hands the
    // server's stamp to the upload separately.
    PlayerCurrencyModel merged;
    if (std::string why = RefusalOf(primary, secondary); !why.empty()) {
        // A wallet no honest server holds: the device's stands, changes still counted, and goes up.
        eng::Log::Warn("PlayerCurrencyModel", "The server's wallet was refused: " + why + "; the device's is kept");
        merged.currencyData = device;
        // Zero also replaces a negative stamp, so StampChange sets the time again at the next
        // change.
        merged.currencyData.latestUpdateTimeUTC = 0;
        merged.RaiseUpdateCurrencyEventManually();
        return merged;
    }
    merged.currencyData.goldAmount = ClampAmount(int64_t{server.goldAmount} + device.diffGoldSinceUpdate);
    merged.currencyData.diamondAmount = ClampAmount(int64_t{server.diamondAmount} + device.diffDiamondsSinceUpdate);
    // Not yet in a copy the server accepted: still the device's to add.
    merged.currencyData.diffGoldSinceUpdate = device.diffGoldSinceUpdate;
    // Keeping the differences does not count them twice, because each merge starts from the
    // server's balance: 500 with 120 gives 620 again if that upload never arrived.
    merged.currencyData.diffDiamondsSinceUpdate = device.diffDiamondsSinceUpdate;
    const PlayerCurrencyData& m = merged.currencyData;
    NubraWalletUtil::QueueWalletCurrencyEvent(NubraWalletUtil::Reason_Merge, NubraWalletUtil::Location_Merge,
                                              NubraWalletUtil::CurrencyType::Gold, m.goldAmount,
                                              ClampDifference(int64_t{m.goldAmount} - device.goldAmount));
    NubraWalletUtil::QueueWalletCurrencyEvent(NubraWalletUtil::Reason_Merge, NubraWalletUtil::Location_Merge,
                                              NubraWalletUtil::CurrencyType::Diamond, m.diamondAmount,
                                              ClampDifference(int64_t{m.diamondAmount} - device.diamondAmount));
    // During a sync the merged profile is not installed yet, so handlers should use the amounts
    // passed to them. If the sync then rejects the profile, it raises the event again from the
    // device's wallet.
    merged.RaiseUpdateCurrencyEventManually();
    return merged;
}
