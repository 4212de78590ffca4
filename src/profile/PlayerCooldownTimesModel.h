#pragma once
// Named cooldown stamps, login days of the month, and achievement progress.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

struct PlayerCooldownTime {
    std::string identifier;
    int64_t timestamp = 0;
};
SP_JSON_FIELDS(PlayerCooldownTime, identifier, timestamp)

class PlayerCooldownTimesModel {
public:
    std::vector<PlayerCooldownTime> cooldownTimes;
};
SP_JSON_FIELDS(PlayerCooldownTimesModel, cooldownTimes)

struct PlayerDailyLoginData {
    int dailyLoginCount = 0;
    int dailyLoginMonth = 0;
};
SP_JSON_FIELDS(PlayerDailyLoginData, dailyLoginCount, dailyLoginMonth)

class PlayerDailyLoginModel {
public:
    PlayerDailyLoginData dailyLoginData;
};
SP_JSON_FIELDS(PlayerDailyLoginModel, dailyLoginData)

struct PlayerAchievement {
    int identifier = 0;
    double progress = 0.0;
};
SP_JSON_FIELDS(PlayerAchievement, identifier, progress)

class PlayerAchievementModel {
public:
    std::vector<PlayerAchievement> data;
    double goldEarnedInRaces = 0.0;
    double destructablesKilledInRaces = 0.0;
    bool completedNewAchievement = false;
};
SP_JSON_FIELDS(PlayerAchievementModel, data, goldEarnedInRaces, destructablesKilledInRaces, completedNewAchievement)
