#pragma once
// Named time stamps: a timed feature stamps its name when it starts, and the data sheet's cooldown
// table says how long it lasts. Stamps are UTC except the two day counters stamped in local time.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/data/DateTime.h"
#include "engine/data/JsonRecord.h"

struct PlayerCooldownTime {
    std::string identifier;
    int64_t timestamp = 0;
};
SP_JSON_FIELDS(PlayerCooldownTime, identifier, timestamp)

class PlayerCooldownTimesModel {
public:
    std::vector<PlayerCooldownTime> cooldownTimes;

    // The pointer lasts until the next record joins the list.
    PlayerCooldownTime* GetById(const std::string& identifier);
    // Ticks 0 without a record; the kind is not stored.
    eng::DateTime GetTimeStamp(const std::string& identifier);
    void SetCooldown(const std::string& identifier, eng::DateTime timestamp);
    void SetCooldownUtcNow(const std::string& identifier) { SetCooldown(identifier, eng::DateTime::UtcNow()); }
    bool IsOnCooldown(const std::string& identifier);
    // Whole seconds left, toward zero: 0 or negative once over; 0 without a record.
    int GetTimeLeftInSecondsOnCooldown(const std::string& identifier);

    // Every name with the later of its two stamps (the device's on a tie).
    static PlayerCooldownTimesModel Merge(const PlayerCooldownTimesModel& primary,
                                          const PlayerCooldownTimesModel& secondary);

private:
    eng::DateTime EndOf(const PlayerCooldownTime& record) const;
    // Not stored: name -> index into cooldownTimes.
    std::unordered_map<std::string, size_t> cachedCooldowntimesDictionary;
};
SP_JSON_FIELDS(PlayerCooldownTimesModel, cooldownTimes)
