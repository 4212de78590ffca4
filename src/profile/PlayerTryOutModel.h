#pragma once
// Try-outs of characters and rides, and the packs the player bought.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

struct PlayerTryOutData {
    std::string identifier;
};
SP_JSON_FIELDS(PlayerTryOutData, identifier)

class PlayerTryOutModel {
public:
    std::vector<PlayerTryOutData> data;
    // Null until a try-out sets them.
    std::optional<std::string> BeforeTryingOutIdentifier;
    std::optional<std::string> CurrentTryingOutIdentifier;
    bool IsComingBackFromTryoutSession = false;
    // Not stored: the try-out that ended last.
    std::string LatestTryingOutIdentifier;
    int TryoutsRemainingToday = 0;
};
SP_JSON_FIELDS(PlayerTryOutModel, data, BeforeTryingOutIdentifier, CurrentTryingOutIdentifier,
               IsComingBackFromTryoutSession, TryoutsRemainingToday)

struct PlayerPackData {
    int identifier = 0;
    int64_t timestamp = 0;
};
SP_JSON_FIELDS(PlayerPackData, identifier, timestamp)

class PlayerPackDataModel {
public:
    std::vector<PlayerPackData> playerBoughtPacks;
};
SP_JSON_FIELDS(PlayerPackDataModel, playerBoughtPacks)
