#pragma once
// The player's wallet: gold and diamonds, with the changes made since the server last took a copy,
// so a merge adds the device's changes to the server's balance.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/data/JsonRecord.h"

// Balances and stocks: sums in 64 bits, kept within 0..2147483647.
inline int ClampAmount(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX)); }
// Sums of changes: kept within the int range.
inline int ClampDifference(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

struct PlayerCurrencyData {
    int goldAmount = 0;
    int diamondAmount = 0;
    // The time of the last change. While an upload's answer is outstanding it holds that upload's
    // mark instead (negative; see PlayerDataSyncLedger), which changes leave alone.
    int64_t latestUpdateTimeUTC = 0;
    int diffGoldSinceUpdate = 0;
    int diffDiamondsSinceUpdate = 0;
};
SP_JSON_FIELDS(PlayerCurrencyData, goldAmount, diamondAmount, latestUpdateTimeUTC, diffGoldSinceUpdate,
               diffDiamondsSinceUpdate)

class PlayerCurrencyModel {
public:
    PlayerCurrencyData currencyData;

    // Raised with the gold and diamonds after a saved change, a merge and on request.
    static inline eng::Event<int, int> onUserCurrencyDataUpdated;

    // False (nothing changed, queued or reported) when the balance would leave 0..2147483647.
    bool AddGold(int delta, const std::string& reason, const std::string& location, const std::string& itemId,
                 bool trackDifference, bool saveAutomatically, bool trackEarnedCurrency);
    bool AddDiamonds(int delta, const std::string& reason, const std::string& location, const std::string& itemId,
                     bool trackDifference, bool saveAutomatically, bool trackEarnedCurrency);
    bool HasEnoughGoldForValue(int goldCost) const;
    bool HasEnoughDiamondsForValue(int diamondCost) const;
    void RaiseUpdateCurrencyEventManually() const;
    // Stamps the change and saves online; the event follows the save's answer.
    void OnCurrencyChanged();

    // The server's balances plus the device's changes not yet in a copy the server accepted; those
    // changes stay counted in the result until an upload holding them is accepted.
    // A server wallet stamped more than a day ahead, holding a negative amount, or overflowing with the
    // device's changes is refused (logged): the device's wallet is kept whole.
    static PlayerCurrencyModel Merge(const PlayerCurrencyModel& primary, const PlayerCurrencyModel& secondary);
    // Why the server's wallet would be refused; "" when it is taken.
    static std::string RefusalOf(const PlayerCurrencyModel& primary, const PlayerCurrencyModel& secondary);

private:
    enum class Kind { Gold, Diamonds };
    bool Add(Kind kind, int delta, const std::string& reason, const std::string& location, const std::string& itemId,
             bool trackDifference, bool saveAutomatically, bool trackEarnedCurrency);
    void StampChange();
};
SP_JSON_FIELDS(PlayerCurrencyModel, currencyData)
