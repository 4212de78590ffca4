#pragma once
// Powerup stocks and the powerup selected for the next race.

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
};
SP_JSON_FIELDS(PlayerPowerupData, powerupType, powerupAmount, latestUpdateTimeUTC, diffpowerupSinceUpdate)

class PlayerPowerupModel {
public:
    std::vector<PlayerPowerupData> data;
    std::string selectedPowerupIdentifier;
    // Not stored: index of the record the last lookup returned, looked at first by the next one.
    int latestRetrievedIndex = -1;
};
SP_JSON_FIELDS(PlayerPowerupModel, data, selectedPowerupIdentifier)
