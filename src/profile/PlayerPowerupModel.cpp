#include "profile/PlayerPowerupModel.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/data/DateTime.h"
#include "profile/PlayerCurrencyModel.h"
#include "profile/ProfileLinks.h"
#include "services/NubraWalletUtil.h"

namespace {

constexpr const char* kSource = "PlayerPowerupModel";

bool Contains(const std::vector<PlayerPowerupData>& list, const std::string& identifier) {
    for (const auto& r : list)
        if (r.powerupType == identifier) return true;
    return false;
}

}  // namespace

PlayerPowerupData& PlayerPowerupModel::GetById(const std::string& identifier) {
    if (latestRetrievedIndex < data.size() && data[latestRetrievedIndex].powerupType == identifier)
        return data[latestRetrievedIndex];
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i].powerupType == identifier) {
            latestRetrievedIndex = i;
            return data[i];
        }
    }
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
    if (next < 0 || next > INT_MAX) return false;
    if (trackDifference)
        record.diffpowerupSinceUpdate = ClampDifference(int64_t{record.diffpowerupSinceUpdate} + (next - current));
    record.powerupAmount = static_cast<int>(next);
    NubraWalletUtil::QueueWalletInventoryEvent(reason, location, identifier, record.powerupAmount, delta,
                                               NubraWalletUtil::TrackingItemType::Consumable);
    if (saveAutomatically) OnPowerupAmountChanged(record, false);
    else record.latestUpdateTimeUTC = eng::DateTime::UtcNow().Ticks();
    return true;
}

void PlayerPowerupModel::OnPowerupAmountChanged(PlayerPowerupData& currentData, bool saveOnline) {
    currentData.latestUpdateTimeUTC = eng::DateTime::UtcNow().Ticks();
    ProfileLinks::SavePlayerData(saveOnline, nullptr);
}

PlayerPowerupModel PlayerPowerupModel::Merge(const PlayerPowerupModel& primary, const PlayerPowerupModel& secondary) {
    std::vector<PlayerPowerupData> device = primary.data;
    std::vector<PlayerPowerupData> server = secondary.data;
    for (const auto& s : secondary.data)
        if (!s.powerupType.empty() && !Contains(device, s.powerupType)) device.emplace_back(s.powerupType, 0);
    for (const auto& d : primary.data)
        if (!d.powerupType.empty() && !Contains(server, d.powerupType)) server.emplace_back(d.powerupType, 0);

    PlayerPowerupModel merged;
    std::string log = "Merging powerups. \n";
    for (const auto& s : server) {
        if (s.powerupType.empty() || Contains(merged.data, s.powerupType)) continue;
        for (const auto& d : device) {
            if (d.powerupType != s.powerupType) continue;
            log += fmt::format("{} = {} + {}\n", s.powerupType, s.powerupAmount, d.powerupAmount);
            int amount = ClampAmount(int64_t{ClampAmount(s.powerupAmount)} + d.diffpowerupSinceUpdate);
            PlayerPowerupData& record = merged.data.emplace_back(s.powerupType, amount);
            // Not yet in a copy the server accepted: still the device's to add.
            record.diffpowerupSinceUpdate = d.diffpowerupSinceUpdate;
            NubraWalletUtil::QueueWalletInventoryEvent(NubraWalletUtil::Reason_Merge, NubraWalletUtil::Location_Merge,
                                                       s.powerupType, amount, d.diffpowerupSinceUpdate,
                                                       NubraWalletUtil::TrackingItemType::Consumable);
            break;  // the device's first record of the identifier
        }
    }
    eng::Log::Info(kSource, log);
    return merged;
}
