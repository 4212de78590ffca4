#pragma once
// Best result per finished campaign level: the fastest time, the score of that run and whether the
// level's diamond was ever collected. Stars are derived from the time and the sheet's star times.

#include <cstdint>
#include <unordered_map>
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

    // The level's record; a record with time 0 counts as none and is dropped when met. The pointer
    // lasts until the next record joins the list.
    PlayerLevelScore* GetById(int levelIdentifier);
    // True for a level's first record or a run at least as fast as the stored one.
    bool SetLevelScore(int levelIdentifier, int64_t score, float time, bool didCollectDiamond);
    float GetLevelFastestTimeById(int levelIdentifier);
    int64_t GetLevelHighscoreById(int levelIdentifier);
    bool GetDiamondCollectedById(int levelIdentifier);
    bool CheckForNewScoreUnlock(int levelIdentifier);
    int GetTotalBronzeStars() const { return CountRecordsWithStars(1); }
    int GetTotalSilverStars() const { return CountRecordsWithStars(2); }
    int GetTotalGoldStars() const { return CountRecordsWithStars(3); }
    int GetTotalLevelStars() const;
    bool HasUnlockedAllLevels() const;
    int GetLastUnlockedLevelBasedOnPlayerLevelAndScores();

    // The faster run of each level (the device's on a tie); a diamond collected on either side stays.
    static PlayerLevelScoreModel Merge(const PlayerLevelScoreModel& primary, const PlayerLevelScoreModel& secondary);

private:
    int StarsOf(const PlayerLevelScore& record) const;
    int CountRecordsWithStars(int atLeast) const;
    // Not stored: level id -> index into levelScores.
    std::unordered_map<int, size_t> cachedLevelScoresDictonary;
};
SP_JSON_FIELDS(PlayerLevelScoreModel, levelScores)
