#pragma once
// One row of the daily challenge's ranking list, copied from a server row.

#include <cstdint>
#include <string>

struct DailyChallengeCellData {
    std::string UserId;
    int32_t Rank = 0, PreviousRank = 0;
    std::string Name;
    float Score = 0.0f;  // metres
    bool IsUser = false, IsFacebookUser = false;
    std::string CharacterIdentifier, RideIdentifier;
    int32_t PlayerLevel = 0;
    bool HasGhostData = false;
    int32_t StatBalance = 0, StatBoost = 0, StatSpecial = 0, StatAcceleration = 0, StatSpeed = 0, StatStrength = 0;
    int32_t AnteAmount = 0;
};
