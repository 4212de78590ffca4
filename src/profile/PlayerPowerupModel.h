#pragma once
// Powerup stocks, with the changes made since the server last took a copy, and the powerup selected
// for the next race.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

struct PlayerPowerupData {
    std::string powerupType;
    int powerupAmount = 0;
    int64_t latestUpdateTimeUTC = 0;
    int diffpowerupSinceUpdate = 0;

    PlayerPowerupData() = default;
    PlayerPowerupData(std::string type, int amount) : powerupType(std::move(type)), powerupAmount(amount) {}
    bool HasEnoughPowerupForValue(int cost) const { return int64_t{powerupAmount} - cost >= 0; }
};
SP_JSON_FIELDS(PlayerPowerupData, powerupType, powerupAmount, latestUpdateTimeUTC, diffpowerupSinceUpdate)

class PlayerPowerupModel {
public:
    std::vector<PlayerPowerupData> data;
    std::string selectedPowerupIdentifier;

    // The identifier's record, made (with stock 0) when missing. The reference lasts until the next
    // record is made.
    PlayerPowerupData& GetById(const std::string& identifier);
    int GetPowerupCount(const std::string& identifier) { return GetById(identifier).powerupAmount; }
    int GetSelectedPowerupCount() { return GetPowerupCount(selectedPowerupIdentifier); }
    const std::string& GetSelectedPowerupIdentifier() const { return selectedPowerupIdentifier; }
    // False when the identifier already is the selection. Nothing is saved.
    bool SelectPowerup(const std::string& identifier);
    // False (the record may have been made) when the stock would leave 0..2147483647.
    bool AddPowerupCount(const std::string& identifier, int delta, const std::string& reason,
                         const std::string& location, bool trackDifference, bool saveAutomatically);
    void OnPowerupAmountChanged(PlayerPowerupData& currentData, bool saveOnline);

    // Per identifier the server's stock plus the device's changes not yet in a copy the server
    // accepted (they stay counted in the result until then). The selection is left to the profile merge.
    static PlayerPowerupModel Merge(const PlayerPowerupModel& primary, const PlayerPowerupModel& secondary);

private:
    // Not stored: the record the last lookup returned, looked at first by the next one.
    size_t latestRetrievedIndex = SIZE_MAX;
};
SP_JSON_FIELDS(PlayerPowerupModel, data, selectedPowerupIdentifier)
