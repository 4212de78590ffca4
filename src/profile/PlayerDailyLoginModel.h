#pragma once
// Login days counted in the current calendar month (the day of the daily bonus), and the local-time
// "days or seconds have passed" tests on a stamp.

#include <string>

#include "engine/data/JsonRecord.h"

struct PlayerDailyLoginData {
    int dailyLoginCount = 0;
    int dailyLoginMonth = 0;  // 1..12 of the last counted login day; 0 never
};
SP_JSON_FIELDS(PlayerDailyLoginData, dailyLoginCount, dailyLoginMonth)

class PlayerDailyLoginModel {
public:
    static constexpr const char* kDailyLoginCooldown = "dailylogin";

    PlayerDailyLoginData dailyLoginData;

    int DailyLoginCount() const { return dailyLoginData.dailyLoginCount; }
    // Counts a login day when 24 hours passed since the last one, and saves locally.
    bool IsANewLoginDay();
    // Whole days or seconds since the local-time stamp; on a pass the name is stamped now.
    bool DaysHavePassedForIdentifier(const std::string& cooldownIdentifier, int days);
    bool SecondsHavePassedForIdentifier(const std::string& cooldownIdentifier, int seconds);

    // The record whose month is nearer to this month (the device's on a tie).
    static PlayerDailyLoginModel Merge(const PlayerDailyLoginModel& primary, const PlayerDailyLoginModel& secondary);
};
SP_JSON_FIELDS(PlayerDailyLoginModel, dailyLoginData)
