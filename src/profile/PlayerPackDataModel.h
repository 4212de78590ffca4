#pragma once
// Packs bought with real money: which count as bought (a pack also covers the packs it includes), and
// the granting of a pack's contents when a purchase is delivered.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/DateTime.h"
#include "engine/data/JsonRecord.h"

struct PlayerPackData {
    int identifier = 0;
    int64_t timestamp = 0;
};
SP_JSON_FIELDS(PlayerPackData, identifier, timestamp)

class PlayerPackDataModel {
public:
    std::vector<PlayerPackData> playerBoughtPacks;

    bool DidBuyPack(int packId) const;
    bool DidPlayerBuyPackContents(int packId) const;
    bool DidBuyOtherPrizeInPack(const std::string& identifier) const;
    // Records the pack (once) and grants its contents (on every call) under `reason`; never saves.
    void PurchasePack(int identifier, eng::DateTime timestamp, const std::string& reason, const std::string& location,
                      bool saveAutomatically);
    // Takes a pack's record back (a delivery undone after a failed save); false when it had none.
    bool RemovePack(int identifier);

    // The packs of both sides, the device's records first.
    static PlayerPackDataModel Merge(const PlayerPackDataModel& primary, const PlayerPackDataModel& secondary);
};
SP_JSON_FIELDS(PlayerPackDataModel, playerBoughtPacks)
