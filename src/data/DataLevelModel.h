/*
 * Keeps the campaign's levels as one flat vector of rows and answers questions about them by level
 * id or by world id. The star totals are worked out inline from the level counts, while the other
 * lookups are const members declared here. A private map sits beside the vector, and the field
 * lists at the end name the members that make up a JSON record.
 */
#pragma once
// The campaign levels: worlds, star times, recommended stats, the ghost's rider and the lock rule.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/JsonRecord.h"

struct DataLevel {
    int32_t id = 0, worldId = 0, star1ScoreRequired = 0, star2ScoreRequired = 0, star3ScoreRequired = 0;
    int32_t rideAcceleration = 0, rideSpeed = 0, rideStrength = 0;
    int32_t characterBalance = 0, characterBoost = 0, characterSpecial = 0;
    std::string recommendedRide, recommendedCharacter, recommendedMale, recommendedFemale;
};

class DataLevelModel {
public:
    static constexpr float C_MAX_FASTESTTIME_FOR_UNLOCK = 3600.0f;
    std::vector<DataLevel> levels;

    DataLevelModel() = default;
    explicit DataLevelModel(std::vector<DataLevel> rows);  // throws DataSheetBuildError on a repeated id

    int LevelCount() const { return static_cast<int>(levels.size()); }
    const DataLevel* GetLevelById(int id) const;
    int GetLevelStarCountByTime(int id, float time) const;
    std::string GetLevelName(int id) const;
    int GetWorldIndexForLevelIndex(int id) const;
    struct StarRequirements {
        // Wider than the int32_t score columns of DataLevel, so a column's value converts without
        // loss.
        int64_t star1 = 0, star2 = 0, star3 = 0;
    };
    StarRequirements GetStarScoreRequirements(int id) const;
    int GetRecommendedAccelerationById(int id) const;
    int GetRecommendedSpeedById(int id) const;
    int GetRecommendedStrengthById(int id) const;
    int GetRecommendedBalanceById(int id) const;
    int GetRecommendedBoostById(int id) const;
    int GetRecommendedSpecialById(int id) const;
    std::optional<std::string> GetRecommendedRideById(int id) const;
    std::optional<std::string> GetRecommendedCharacterById(int id) const;
    std::optional<std::string> GetRecommendedMaleCharacterById(int id) const;
    std::optional<std::string> GetRecommendedFemaleCharacterById(int id) const;
    std::vector<const DataLevel*> GetAllLevelsForWorld(int worldId) const;
    int GetLevelCountForWorld(int worldId) const;
    // Three stars to a level: a count of 8 gives 24, and a count of 0 gives 0.
    int GetTotalStarsForWorld(int worldId) const { return 3 * GetLevelCountForWorld(worldId); }
    int GetTotalStars() const { return 3 * LevelCount(); }
    bool LevelShouldBeLocked(int id) const;
    std::optional<std::string> GetGhostCharacterIdForLevelBasedOnGender(int id) const;
    std::optional<std::string> GetGhostRideIdForLevel(int id) const;

private:
    // Mutable so that const lookups may change it. The model's JSON field list names only the
    // rows, so this map is not part of a record.
    mutable std::unordered_map<int, size_t> cachedLevelsDict;
};

// The list is kept by hand beside the struct: a column added to DataLevel must be named here too,
// or the JSON record leaves it out.
SP_JSON_FIELDS(DataLevel, id, worldId, star1ScoreRequired, star2ScoreRequired, star3ScoreRequired, rideAcceleration,
               rideSpeed, rideStrength, characterBalance, characterBoost, characterSpecial, recommendedRide,
               recommendedCharacter, recommendedMale, recommendedFemale)
SP_JSON_FIELDS(DataLevelModel, levels)
