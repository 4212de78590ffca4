#pragma once
// The world-map levels whose unlock was played, and whether a level's gate was shown.

#include <vector>

#include "engine/data/JsonRecord.h"

struct PlayerWorldmapUnlock {
    int levelIdentifier = 0;
    bool isUnlocked = false;
    bool isLevelGateShown = true;
};
SP_JSON_FIELDS(PlayerWorldmapUnlock, levelIdentifier, isUnlocked, isLevelGateShown)

class PlayerWorldmapUnlocksModel {
public:
    std::vector<PlayerWorldmapUnlock> data;

    PlayerWorldmapUnlock* GetById(int identifier);
    bool GetIsUnlocked(int identifier);
    // True when the level already had a record.
    bool UnlockLevel(int identifier);
    int GetNumberOfLevelsUnlockedInWorld(int worldId);
    bool HasUnlockedWorld(int worldId) { return GetNumberOfLevelsUnlockedInWorld(worldId) > 0; }
    bool DidShowLevelBlockForLevel(int identifier, bool isUnlocked);
    void SetShowLevelBlockForLevel(int identifier);

    // Unlocked on either side stays unlocked; the gate flag is the device's.
    static PlayerWorldmapUnlocksModel Merge(const PlayerWorldmapUnlocksModel& primary,
                                            const PlayerWorldmapUnlocksModel& secondary);
};
SP_JSON_FIELDS(PlayerWorldmapUnlocksModel, data)
