/*
 * Tests whether enough whole days or seconds have passed since a named stamp in the profile's
 * cooldown times, and counts login days per month on top of that test. Both public tests run
 * through one template that restamps the name on a pass, so a pass uses up the elapsed time and
 * the next wait starts from that moment. The merge picks one side's month record whole.
 */
#include "profile/PlayerDailyLoginModel.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/data/DateTime.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"

namespace {

// Elapsed whole units (toward zero) since the stamp, in local time; a pass restamps the name.
template <typename Units>
bool HavePassed(const std::string& name, int needed, Units units, const char* debugLine) {
    PlayerData* profile = ProfileLinks::Profile();
    // Without a profile no test passes, so no login day is counted.
    if (!profile) return false;
    eng::TimeSpan elapsed = eng::DateTime::Now() - profile->CooldownTimes.GetTimeStamp(name);
    // The cast truncates toward zero: a stamp in the future gives a negative count.
    long long count = static_cast<long long>(units(elapsed));
    // With 1 day needed, 23 hours truncate to 0 and fail; 47 hours truncate to 1 and pass.
    if (count < needed) {
        if (ProfileLinks::DebugMessagesActive())
            eng::Log::Info("PlayerDailyLoginModel", fmt::format(fmt::runtime(debugLine), name));
        return false;
    }
    profile->CooldownTimes.SetCooldown(name, eng::DateTime::Now());
    return true;
}

}  // namespace

bool PlayerDailyLoginModel::DaysHavePassedForIdentifier(const std::string& cooldownIdentifier, int days) {
    return HavePassed(cooldownIdentifier, days, [](eng::TimeSpan s) { return s.TotalDays(); },
                      "{0} : same or previous day since previous login");
}

bool PlayerDailyLoginModel::SecondsHavePassedForIdentifier(const std::string& cooldownIdentifier, int seconds) {
    return HavePassed(cooldownIdentifier, seconds, [](eng::TimeSpan s) { return s.TotalSeconds(); },
                      "{0} : same or previous total seconds since previous login");
}

bool PlayerDailyLoginModel::IsANewLoginDay() {
    if (!DaysHavePassedForIdentifier(kDailyLoginCooldown, 1)) return false;
    int month = eng::DateTime::Now().Month();
    if (dailyLoginData.dailyLoginMonth == 0 || dailyLoginData.dailyLoginMonth != month) {
        dailyLoginData.dailyLoginMonth = month;
        // A new month restarts at 0, so the increment below makes this login its day 1.
        dailyLoginData.dailyLoginCount = 0;
    }
    dailyLoginData.dailyLoginCount += 1;
    ProfileLinks::SavePlayerData(false, nullptr);
    return true;
}

PlayerDailyLoginModel PlayerDailyLoginModel::Merge(const PlayerDailyLoginModel& primary,
                                                   const PlayerDailyLoginModel& secondary) {
    int month = eng::DateTime::Now().Month();
    // A month of 0 is given the distance of the current month number: in May, 0 is 5 away and
    // April is 1 away, so April's record wins.
    auto distance = [month](int m) { return m == 0 ? month : std::abs(month - m); };
    PlayerDailyLoginModel merged;
    merged.dailyLoginData = distance(secondary.dailyLoginData.dailyLoginMonth) <
                                    distance(primary.dailyLoginData.dailyLoginMonth)
                                ? secondary.dailyLoginData
                                : primary.dailyLoginData;
    return merged;
}
