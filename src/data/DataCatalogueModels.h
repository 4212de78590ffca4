/*
 * Pairs each plain row struct with a model class that owns the rows in a public vector and answers
 * lookups on them. A model can be built from ready rows, or default-constructed and filled
 * afterwards. Row lookups return pointers into the vector, so these must not outlive the model or
 * a change to its rows. Three models add an identifier cache, which their row constructors fill
 * and their lookups complete.
 */
#pragma once
// Small catalogue tables: editor track pieces, obstacles, powerups, cooldown lengths, player levels
// by experience and achievements.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/DataReward.h"
#include "engine/data/JsonRecord.h"

struct DataTrackPiece {
    std::string identifier;
    bool visibleForUser = false;
    int32_t amount = 0;
};
// Has no cache and accepts repeated identifiers; lookups find the first one.
class DataTrackPieceModel {
public:
    std::vector<DataTrackPiece> data;
    DataTrackPieceModel() = default;
    explicit DataTrackPieceModel(std::vector<DataTrackPiece> rows) : data(std::move(rows)) {}
    const DataTrackPiece* GetById(std::string_view identifier) const;
    bool IsVisibleToUser(std::string_view identifier) const;
};

struct DataDestructable {
    std::string identifier, nameReadabilityOnly;
    int32_t strengthToBreak = 0, score = 0;
};
class DataDestructableModel {
public:
    std::vector<DataDestructable> destructables;
    DataDestructableModel() = default;
    explicit DataDestructableModel(std::vector<DataDestructable> rows);  // throws on a repeated identifier
    const DataDestructable* GetDestructableById(std::string_view id) const;
    int32_t GetScoreById(std::string_view id) const;
    int32_t GetStrengthById(std::string_view id) const;
    // The identifier is its own translation key.
    static std::string GetDestroyTextById(std::string_view id);

private:
    // Mutable because const lookups can add to it, so threads that share a model need a lock
    // around them. Row indexes are stored instead of pointers, so a copied model finds its own
    // rows and not those of the source.
    mutable std::unordered_map<std::string, size_t> cachedDestructablesDict;
};

struct DataPowerup {
    std::string identifier, type, nameTranslationKey;
    int32_t diamondCost = 0;
    bool isConsumable = false;
    int32_t amount = 0;
    std::string saleBanner;
};
class DataPowerupsModel {
public:
    std::vector<DataPowerup> powerups;
    DataPowerupsModel() = default;
    explicit DataPowerupsModel(std::vector<DataPowerup> rows);  // throws on a repeated identifier
    const DataPowerup* GetPowerupByIdentifier(std::string_view identifier) const;
    // "" for an identifier without a row.
    std::string GetPowerupNameById(std::string_view identifier) const;
    // The largest int for an identifier without a row, so nothing unknown is ever sold cheaply.
    int32_t GetPowerupDiamondCostById(std::string_view identifier) const;

private:
    mutable std::unordered_map<std::string, size_t> cachedPowerupsDictionary;
};

struct DataCooldownTime {
    std::string identifier;
    int32_t timeInSeconds = 0;
};
class DataCooldownTimesModel {
public:
    std::vector<DataCooldownTime> collection;
    DataCooldownTimesModel() = default;
    explicit DataCooldownTimesModel(std::vector<DataCooldownTime> rows);  // throws on a repeated identifier
    const DataCooldownTime* GetCooldowntimeById(std::string_view identifier) const;
    // Zero seconds for an identifier without a row, so a missing entry reads as a cooldown of no
    // length.
    std::chrono::seconds GetTimeById(std::string_view identifier) const;
    int32_t GetSecondsById(std::string_view identifier) const;
    // Works on the current data sheet, not on this model's collection. ignoreIfHasAlreadyBought
    // leaves out offers bought in this game version; onlyResetAfterThreshold leaves alone those
    // with enough time still to run. Does nothing during the tutorial or without a data sheet.
    void StartTimeLimitedOffers(bool ignoreIfHasAlreadyBought, bool onlyResetAfterThreshold) const;
    static void ResetRateAppState();

private:
    mutable std::unordered_map<std::string, size_t> cachedCooldowntimesDict;
};

struct DataUserLevel {
    // requiredXp is the total experience at which the level is reached, not the step from the
    // level before.
    int32_t level = 0, requiredXp = 0;
    DataReward rewardData;
};
class DataUserLevelModel {
public:
    // Must ascend by requiredXp: the experience lookups stop at the first higher threshold, and
    // the maximum is read from the last row. Nothing here sorts or checks the order.
    std::vector<DataUserLevel> userLevels;
    DataUserLevelModel() = default;
    explicit DataUserLevelModel(std::vector<DataUserLevel> rows) : userLevels(std::move(rows)) {}
    // 0 on an empty table.
    int32_t MaximumLevel() const;
    int32_t MaximumLevelXP() const;
    // Gives -1 for experience below the first row and on an empty table, so test the result before
    // indexing with it.
    int GetUserLevelIndexByXP(int64_t totalXP) const;
    // The first row for experience below it; none on an empty table.
    const DataUserLevel* GetUserLevelByXP(int64_t totalXP) const;
    // From 0 to 1: it is 1 on the last level and on an empty table, and 0 below the first row.
    float GetNextLevelProgressByXP(int64_t totalXP) const;
    const DataReward* GetRewardsForLevel(int level) const;
};

struct DataAchievement {
    int32_t id = 0;
    std::string name, gameCenterIdentifier, googlePlayIdentifier;
    DataReward rewardData;
};
class DataAchievementModel {
public:
    std::vector<DataAchievement> data;
    DataAchievementModel() = default;
    explicit DataAchievementModel(std::vector<DataAchievement> rows) : data(std::move(rows)) {}
    const DataAchievement* GetById(int id) const;
    // "" for an id without a row.
    std::string GetSocialIdentifierById(int id) const;
};

// The caches are not listed, so rows read through these fields are cached only as lookups find
// them, and the constructors' check for repeated identifiers does not cover them.
SP_JSON_FIELDS(DataTrackPiece, identifier, visibleForUser, amount)
SP_JSON_FIELDS(DataTrackPieceModel, data)
SP_JSON_FIELDS(DataDestructable, identifier, nameReadabilityOnly, strengthToBreak, score)
SP_JSON_FIELDS(DataDestructableModel, destructables)
SP_JSON_FIELDS(DataPowerup, identifier, type, nameTranslationKey, diamondCost, isConsumable, amount, saleBanner)
SP_JSON_FIELDS(DataPowerupsModel, powerups)
SP_JSON_FIELDS(DataCooldownTime, identifier, timeInSeconds)
SP_JSON_FIELDS(DataCooldownTimesModel, collection)
SP_JSON_FIELDS(DataUserLevel, level, requiredXp, rewardData)
SP_JSON_FIELDS(DataUserLevelModel, userLevels)
SP_JSON_FIELDS(DataAchievement, id, name, gameCenterIdentifier, googlePlayIdentifier, rewardData)
SP_JSON_FIELDS(DataAchievementModel, data)
