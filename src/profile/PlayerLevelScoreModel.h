#pragma once
// Best results per campaign level, and the world-map levels the player has unlocked.

#include <cstdint>
#include <vector>

#include "engine/data/JsonRecord.h"

struct PlayerLevelScore {
    int levelIdentifier = 0;
    int64_t highScore = 0;
    float fastestTime = 0.0f;
    bool didCollectDiamond = false;
    bool shouldShowUnlock = true;
};
SP_JSON_FIELDS(PlayerLevelScore, levelIdentifier, highScore, fastestTime, didCollectDiamond, shouldShowUnlock)

class PlayerLevelScoreModel {
public:
    std::vector<PlayerLevelScore> levelScores;
};
SP_JSON_FIELDS(PlayerLevelScoreModel, levelScores)

struct PlayerWorldmapUnlock {
    int levelIdentifier = 0;
    bool isUnlocked = false;
    bool isLevelGateShown = true;
};
SP_JSON_FIELDS(PlayerWorldmapUnlock, levelIdentifier, isUnlocked, isLevelGateShown)

class PlayerWorldmapUnlocksModel {
public:
    std::vector<PlayerWorldmapUnlock> data;
};
SP_JSON_FIELDS(PlayerWorldmapUnlocksModel, data)
