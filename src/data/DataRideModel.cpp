#include "data/DataRideModel.h"

#include "app/IdentifierUtil.h"
#include "data/DataLevelModel.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataRandom.h"
#include "data/DataStoreModels.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"

DataRideModel::DataRideModel(std::vector<DataRide> rows) : rides(std::move(rows)) {
    table_.Build(rides, "Rides");
}

std::vector<const DataRide*> DataRideModel::AvailableRides() const {
    std::vector<const DataRide*> out;
    for (size_t i : table_.Available(rides)) out.push_back(&rides[i]);
    return out;
}

const DataRide* DataRideModel::First() const {
    const auto& a = table_.Available(rides);
    return a.empty() ? nullptr : &rides[a.front()];
}

const DataRide* DataRideModel::GetRideByIdentifier(std::string_view identifier) const {
    // Rides have no prefix test: any identifier is looked up.
    if (identifier.empty()) return nullptr;
    const DataRide* c = table_.Find(rides, identifier);
    if (!c) eng::Log::Errorf("DataRideModel", "Unable to find ride with identifier '{}'!", identifier);
    return c;
}

int32_t DataRideModel::GetDiamondCost(std::string_view identifier) const {
    const DataRide* c = GetRideByIdentifier(identifier);
    return c ? c->diamondCost : 0;
}
std::string DataRideModel::GetSmallImagePath(std::string_view identifier) const {
    const DataRide* c = GetRideByIdentifier(identifier);
    return c ? *c->GetSmallImagePath() : std::string();
}
std::string DataRideModel::GetLargeImagePath(std::string_view identifier) const {
    const DataRide* c = GetRideByIdentifier(identifier);
    return c ? *c->GetLargeImagePath() : std::string();
}
MaterialOverrideType DataRideModel::GetOverrideMaterialForIdentfier(std::string_view identifier) const {
    const DataRide* c = GetRideByIdentifier(identifier);
    return c ? c->materialOverride : MaterialOverrideType::None;
}
bool DataRideModel::IsCompatibleWithGhostShader(std::string_view identifier) const {
    const DataRide* c = GetRideByIdentifier(identifier);
    return c && !c->incompatibleGhost;
}
std::string DataRideModel::GetLocalizedNameForRide(std::string_view identifier) const {
    const DataRide* c = GetRideByIdentifier(identifier);
    return c ? MGLocalization::GetTranslation(*c->GetTranslationKey()) : std::string();
}

std::vector<const DataRide*> DataRideModel::GetRidesByIAP(std::string_view iap) const {
    std::vector<const DataRide*> out;
    for (size_t i : table_.Available(rides))
        if (rides[i].iap == iap) out.push_back(&rides[i]);
    return out;
}
const DataRide* DataRideModel::GetFirstRideByIAP(std::string_view iap) const {
    auto list = GetRidesByIAP(iap);
    return list.empty() ? nullptr : list.front();
}
std::vector<const DataRide*> DataRideModel::GetUnlockedByDefault() const {
    std::vector<const DataRide*> out;
    for (size_t i : table_.Available(rides))
        if (rides[i].goldUnlockLevel == 0) out.push_back(&rides[i]);
    return out;
}
int DataRideModel::GetRideIndexById(std::string_view identifier) const {
    return table_.IndexOf(rides, identifier);
}
std::optional<std::string> DataRideModel::GetRideIdByIndex(int index) const {
    const auto& a = table_.Available(rides);
    if (index < 0 || static_cast<size_t>(index) >= a.size()) return std::nullopt;
    return rides[a[static_cast<size_t>(index)]].identifier;
}

bool DataRideModel::CheckRecommendedStats(std::string_view identifier, int levelIndex, bool allEnough) const {
    DataLinks& links = DataLinks::Get();
    std::string id(identifier);
    int stats[3] = {links.rideStatLevel(id, 1), links.rideStatLevel(id, 2), links.rideStatLevel(id, 3)};
    int rec[3] = {0, 0, 0};
    auto sheet = DataManager::DataSheet();
    if (sheet && sheet->Levels) {
        rec[0] = sheet->Levels->GetRecommendedAccelerationById(levelIndex);
        rec[1] = sheet->Levels->GetRecommendedSpeedById(levelIndex);
        rec[2] = sheet->Levels->GetRecommendedStrengthById(levelIndex);
    }
    return selectable_detail::StatsMeet(stats, rec, allEnough);
}

bool DataRideModel::HasEnough(int rideValue, int recommendedValue) {
    return recommendedValue <= 0 || rideValue >= std::min(recommendedValue, 20);
}

std::optional<std::string> DataRideModel::GetNextLockedRideIdentifierForChestReward() const {
    DataLinks& links = DataLinks::Get();
    for (size_t i : table_.Available(rides)) {
        const DataRide& c = rides[i];
        if (c.excludeReward || !c.iap.empty() || c.cellPackIndex != -1) continue;
        if (links.hasUnlockedRide(c.identifier)) continue;
        return c.identifier;
    }
    return std::nullopt;
}

const DataRide* DataRideModel::GetRecommendedRideForDailyChallenge(
    std::string_view currentIdentifier) const {
    DataLinks& links = DataLinks::Get();
    std::vector<const DataRide*> candidates;
    for (size_t i : table_.Available(rides)) {
        const DataRide& c = rides[i];
        if ((!c.excludeReward && !links.hasUnlockedRide(c.identifier)) || c.identifier == currentIdentifier)
            candidates.push_back(&c);
    }
    if (candidates.empty()) return nullptr;
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (candidates[k]->identifier != currentIdentifier) continue;
        int drawn = DataRandom::Range(static_cast<int>(k) + 1, static_cast<int>(candidates.size()));
        return static_cast<size_t>(drawn) < candidates.size() ? candidates[static_cast<size_t>(drawn)] : candidates[k];
    }
    return candidates.back();
}

bool DataRideModel::RideIsExcludedFromReward(std::string_view rideIdentifier) const {
    if (!IdentifierUtil::IsRideId(rideIdentifier)) return true;
    const DataRide* c = GetRideByIdentifier(rideIdentifier);
    // An identifier without a row is never given away.
    if (!c) return true;
    return c->excludeReward || !c->iap.empty();
}

std::vector<const DataRide*> DataRideModel::GetRidesById(const std::vector<std::string>& identifiers) const {
    std::vector<const DataRide*> out;
    for (const auto& id : identifiers) out.push_back(GetRideByIdentifier(id));
    return out;
}

const DataRide* DataRideModel::GetNextAvailableFreeRideReward() const {
    auto sheet = DataManager::DataSheet();
    if (!sheet || !sheet->Levels) return nullptr;
    DataLinks& links = DataLinks::Get();
    auto start = sheet->Levels->GetRecommendedRideById(links.lastUnlockedLevel());
    if (!start || start->empty()) return nullptr;
    const auto& a = table_.Available(rides);
    if (a.empty()) return GetRideByIdentifier(*start);
    std::string current = *start;
    // Each step moves one ride on, so the walk ends within the table's length.
    for (size_t guard = 0; guard <= a.size(); ++guard) {
        int k = -1;
        for (size_t i = 0; i + 1 < a.size(); ++i)
            if (rides[a[i]].identifier == current) {
                k = static_cast<int>(i);
                break;
            }
        if (k < 0) return nullptr;
        const DataRide& r = rides[a[static_cast<size_t>(k)]];
        bool skip = links.hasUnlockedRide(r.identifier) || r.excludeReward || !r.iap.empty() ||
                    (sheet->IAPPacks && sheet->IAPPacks->ExistsInPack(r.identifier));
        if (!skip) return GetRideByIdentifier(r.identifier);
        current = rides[a[static_cast<size_t>(k) + 1]].identifier;
    }
    return nullptr;
}
