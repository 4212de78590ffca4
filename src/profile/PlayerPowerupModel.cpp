/*
 * Holds the stock of each powerup and brings the device's and the server's stocks together.
 * Changes go through AddPowerupCount, which checks the range, updates the stock and, when asked,
 * adds the change to the record's difference sum. Merge relies on that sum: it starts from the
 * server's stock and adds only the device's difference, so changes the server already has are not
 * counted twice.
 */
#include "profile/PlayerPowerupModel.h"

#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/data/DateTime.h"
#include "profile/PlayerCurrencyModel.h"
#include "profile/ProfileLinks.h"
#include "services/NubraWalletUtil.h"

namespace {

constexpr const char* kSource = "PlayerPowerupModel";

}  // namespace

PlayerPowerupData& PlayerPowerupModel::GetById(const std::string& identifier) {
    // The index starts at SIZE_MAX and may be out of date after the list changes, so both the
    // bound and the type are checked before it is used.
    if (latestRetrievedIndex < data.size() && data[latestRetrievedIndex].powerupType == identifier)
        return data[latestRetrievedIndex];
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i].powerupType == identifier) {
            latestRetrievedIndex = i;
            return data[i];
        }
    }
    // Even a plain count query for an unknown type adds a record here, which may move the list in
    // memory and end earlier references.
    data.emplace_back(identifier, 0);
    latestRetrievedIndex = data.size() - 1;
    return data.back();
}

bool PlayerPowerupModel::SelectPowerup(const std::string& identifier) {
    if (identifier == selectedPowerupIdentifier) return false;
    selectedPowerupIdentifier = identifier;
    return true;
}

bool PlayerPowerupModel::AddPowerupCount(const std::string& identifier, int delta, const std::string& reason,
                                         const std::string& location, bool trackDifference, bool saveAutomatically) {
    if (ProfileLinks::DebugMessagesActive())
        eng::Log::Info(kSource, fmt::format("AddPowerupCount '{0}' with delta {1} , reason : {2} , location {3} ",
                                            identifier, delta, reason, location));
    PlayerPowerupData& record = GetById(identifier);
    int64_t current = record.powerupAmount;
    int64_t next = current + delta;
    // Refused before anything is changed or queued: a stock of 5 with a delta of -7 would give -2,
    // so it stays 5.
    if (next < 0 || next > INT_MAX) return false;
    // An untracked change does not survive a merge. With 10 on both sides, a tracked +3 merges to
    // 10 + 3 = 13, while an untracked one leaves the difference at 0 and merges back to 10.
    if (trackDifference)
        record.diffpowerupSinceUpdate = ClampDifference(int64_t{record.diffpowerupSinceUpdate} + (next - current));
    record.powerupAmount = static_cast<int>(next);
    NubraWalletUtil::QueueWalletInventoryEvent(reason, location, identifier, record.powerupAmount, delta,
                                               NubraWalletUtil::TrackingItemType::Consumable);
    // Both branches stamp the record's time; only the first saves the profile.
    if (saveAutomatically) OnPowerupAmountChanged(record, false);
    else record.latestUpdateTimeUTC = eng::DateTime::UtcNow().Ticks();
    return true;
}

void PlayerPowerupModel::OnPowerupAmountChanged(PlayerPowerupData& currentData, bool saveOnline) {
    currentData.latestUpdateTimeUTC = eng::DateTime::UtcNow().Ticks();
    ProfileLinks::SavePlayerData(saveOnline, nullptr);
}

PlayerPowerupModel PlayerPowerupModel::Merge(const PlayerPowerupModel& primary, const PlayerPowerupModel& secondary) {
    // Each side lists every type of the other (with no stock) after its own; a type merges once, with
    // the device's first record of it. Indexed, so a long list from outside merges in one pass.
    std::vector<PlayerPowerupData> device = primary.data;
    std::vector<PlayerPowerupData> server = secondary.data;
    std::unordered_map<std::string, size_t> deviceFirst;
    // emplace ignores later repeats, so the first record of a type is the one that merges.
    for (size_t i = 0; i < device.size(); ++i) deviceFirst.emplace(device[i].powerupType, i);
    std::unordered_set<std::string> serverTypes;
    for (const auto& s : server) serverTypes.insert(s.powerupType);
    for (const auto& s : secondary.data) {
        if (s.powerupType.empty() || deviceFirst.contains(s.powerupType)) continue;
        deviceFirst.emplace(s.powerupType, device.size());
        // Stock and difference are both 0, so a type only the server has keeps the server's amount
        // unchanged.
        device.emplace_back(s.powerupType, 0);
    }
    // A type only the device has starts from a server stock of 0, so just its difference counts: a
    // stock of 5 with a difference of 2 merges to 2.
    for (const auto& d : primary.data)
        if (!d.powerupType.empty() && serverTypes.insert(d.powerupType).second) server.emplace_back(d.powerupType, 0);

    PlayerPowerupModel merged;
    std::unordered_set<std::string> done;
    size_t refused = 0;
    std::string log = "Merging powerups. \n";
    for (const auto& s : server) {
        if (s.powerupType.empty() || !done.insert(s.powerupType).second) continue;
        auto it = deviceFirst.find(s.powerupType);
        if (it == deviceFirst.end()) continue;
        const PlayerPowerupData& d = device[it->second];
        log += fmt::format("{} = {} + {}\n", s.powerupType, s.powerupAmount, d.powerupAmount);
        // For a server stock of 20 and a device stock of 13 with a difference of -2 the result is
        // 18; the device's own 13 plays no part.
        int64_t sum = int64_t{s.powerupAmount} + d.diffpowerupSinceUpdate;
        int amount = ClampAmount(sum);
        // Only a negative server stock or a sum above the int range is refused. A sum below zero
        // from a valid stock is left to ClampAmount.
        if (s.powerupAmount < 0 || sum > INT_MAX) {
            // A stock no honest server holds: the device's stands.
            if (refused++ == 0)
                eng::Log::Warn(kSource, fmt::format("The server's stock of {} ({}) was refused; the device's {} is kept",
                                                    s.powerupType, s.powerupAmount, d.powerupAmount));
            amount = d.powerupAmount;
        }
        PlayerPowerupData& record = merged.data.emplace_back(s.powerupType, amount);
        // Not yet in a copy the server accepted: still the device's to add.
        record.diffpowerupSinceUpdate = d.diffpowerupSinceUpdate;
        NubraWalletUtil::QueueWalletInventoryEvent(NubraWalletUtil::Reason_Merge, NubraWalletUtil::Location_Merge,
                                                   s.powerupType, amount, d.diffpowerupSinceUpdate,
                                                   NubraWalletUtil::TrackingItemType::Consumable);
    }
    // Only the first refusal is logged in detail and the rest are summed up here, so a copy with
    // many bad stocks does not flood the log with warnings.
    if (refused > 1) eng::Log::Warn(kSource, fmt::format("{} of the server's stocks were refused", refused));
    eng::Log::Info(kSource, log);
    return merged;
}
