#pragma once
// The player's wallet: gold and diamonds with the differences tracked since the last merge.

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/data/JsonRecord.h"

struct PlayerCurrencyData {
    int goldAmount = 0;
    int diamondAmount = 0;
    int64_t latestUpdateTimeUTC = 0;
    int diffGoldSinceUpdate = 0;
    int diffDiamondsSinceUpdate = 0;
};
SP_JSON_FIELDS(PlayerCurrencyData, goldAmount, diamondAmount, latestUpdateTimeUTC, diffGoldSinceUpdate,
               diffDiamondsSinceUpdate)

class PlayerCurrencyModel {
public:
    PlayerCurrencyData currencyData;

    // Raised with the new gold and diamonds after every change.
    static inline eng::Event<int, int> onUserCurrencyDataUpdated;
};
SP_JSON_FIELDS(PlayerCurrencyModel, currencyData)
