/*
 * Keeps start stamps by name and works out from the data sheet's durations whether a cooldown
 * still runs. The end is not stored but computed at each query, so a changed duration also affects
 * cooldowns already started. Queries and the setter share one lookup with remembered positions.
 * Merging takes the later stamp for a name, once the secondary side's stamps have passed a range
 * check.
 */
#include "profile/PlayerCooldownTimesModel.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "profile/ProfileLinks.h"

PlayerCooldownTime* PlayerCooldownTimesModel::GetById(const std::string& identifier) {
    if (auto it = cachedCooldowntimesDictionary.find(identifier); it != cachedCooldowntimesDictionary.end()) {
        // The remembered index may be stale after the list changed, so both range and name are
        // checked before it is used.
        if (it->second < cooldownTimes.size() && cooldownTimes[it->second].identifier == identifier)
            return &cooldownTimes[it->second];
        cachedCooldowntimesDictionary.erase(it);
    }
    for (size_t i = 0; i < cooldownTimes.size(); ++i) {
        if (cooldownTimes[i].identifier == identifier) {
            cachedCooldowntimesDictionary[identifier] = i;
            return &cooldownTimes[i];
        }
    }
    return nullptr;
}

eng::DateTime PlayerCooldownTimesModel::GetTimeStamp(const std::string& identifier) {
    PlayerCooldownTime* r = GetById(identifier);
    return r ? eng::DateTime(r->timestamp) : eng::DateTime();
}

void PlayerCooldownTimesModel::SetCooldown(const std::string& identifier, eng::DateTime timestamp) {
    if (PlayerCooldownTime* r = GetById(identifier)) r->timestamp = timestamp.Ticks();
    else cooldownTimes.push_back(PlayerCooldownTime{identifier, timestamp.Ticks()});
}

eng::DateTime PlayerCooldownTimesModel::EndOf(const PlayerCooldownTime& record) const {
    auto sheet = ProfileLinks::Sheet();
    // Without a sheet or table the duration is 0 and the end is the stamp itself. With 90 seconds,
    // a stamp of 12:00:00 ends at 12:01:30.
    int64_t seconds = sheet && sheet->CooldownTimes ? sheet->CooldownTimes->GetTimeById(record.identifier).count() : 0;
    return eng::DateTime(record.timestamp).AddTicks(seconds * eng::TimeSpan::TicksPerSecond);
}

bool PlayerCooldownTimesModel::IsOnCooldown(const std::string& identifier) {
    PlayerCooldownTime* r = GetById(identifier);
    return r && eng::DateTime::UtcNow().Ticks() < EndOf(*r).Ticks();
}

int PlayerCooldownTimesModel::GetTimeLeftInSecondsOnCooldown(const std::string& identifier) {
    PlayerCooldownTime* r = GetById(identifier);
    if (!r) return 0;
    double seconds = (EndOf(*r) - eng::DateTime::UtcNow()).TotalSeconds();
    // Clamped first, because casting a double outside int's range is undefined. The cast drops
    // fractions: with 0.9 seconds left this returns 0 while IsOnCooldown is still true.
    return static_cast<int>(std::clamp(seconds, double{INT_MIN}, double{INT_MAX}));
}

PlayerCooldownTimesModel PlayerCooldownTimesModel::Merge(const PlayerCooldownTimesModel& primary,
                                                         const PlayerCooldownTimesModel& secondary) {
    PlayerCooldownTimesModel merged;
    merged.cooldownTimes = primary.cooldownTimes;
    // The day of slack lets local-time stamps through, which can run up to 14 hours ahead of UTC.
    int64_t latest = eng::DateTime::UtcNow().Ticks() + eng::TimeSpan::TicksPerDay;
    std::unordered_map<std::string, size_t> index;
    for (size_t i = 0; i < merged.cooldownTimes.size(); ++i) index.emplace(merged.cooldownTimes[i].identifier, i);
    size_t refused = 0;
    for (const auto& s : secondary.cooldownTimes) {
        // A stamp from outside stays a date.
        int64_t ticks = std::clamp<int64_t>(s.timestamp, 0, eng::DateTime::MaxTicks);
        // One from beyond tomorrow would hold the cooldown for ever: the device's stands.
        if (ticks > latest) {
            // A name the device lacks is then left out altogether and reads as not on cooldown.
            ++refused;
            continue;
        }
        auto it = index.find(s.identifier);
        if (it == index.end()) {
            index.emplace(s.identifier, merged.cooldownTimes.size());
            // Stores the clamped value, not the received one: a stamp of -5 enters as 0.
            merged.cooldownTimes.push_back(PlayerCooldownTime{s.identifier, ticks});
        } else if (ticks > merged.cooldownTimes[it->second].timestamp) {
            merged.cooldownTimes[it->second].timestamp = ticks;
        }
    }
    if (refused > 0)
        eng::Log::Warn("PlayerCooldownTimesModel",
                       fmt::format("{} of the server's cooldowns start more than a day ahead; refused", refused));
    return merged;
}
