#pragma once
// One delivered purchase on its way through granting, the local save and the confirmation: the
// purchase record's lists, what it granted, and what the grant changed in the profile, so that a
// failed save can take the whole delivery back.

#include <set>
#include <string>
#include <vector>

#include "engine/data/DateTime.h"
#include "platform/StorePurchasing.h"

class PlayerData;

// The parts of the profile a delivery can change, before and after it.
struct IAPProfileState {
    int gold = 0;
    int diamonds = 0;
    int experience = 0;
    std::set<int> packs;
    std::set<std::string> characters;
    std::set<std::string> rides;
    bool purchasedAnyIAP = false;

    static IAPProfileState Of(const PlayerData& profile);
};

struct IAPDelivery {
    int diamondsToGive = 0;
    platform::Product purchasedProduct;
    std::vector<std::string> purchasedProductIds;
    std::vector<std::string> purchasedProductTransactionIds;
    std::vector<std::string> purchasedPurchaseTokens;
    std::vector<std::string> originalTransactionIds;
    std::vector<eng::DateTime> originalPurchaseDates;
    std::vector<std::string> effectiveNonConsumableIds;

    // Whether this is the delivery of the purchase the player started (it answers the purchase).
    bool playersPurchase = false;
    IAPProfileState before;
    IAPProfileState after;

    // Takes the grant back; false (nothing changed) when it cannot be taken back whole, because the
    // player has since spent some of it or its experience raised the level.
    bool Undo(PlayerData& profile) const;
};
