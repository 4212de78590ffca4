/*
 * Answers questions about the ride table: look-ups, store products, reward picks and whether a
 * ride's stats suit a level. Most methods hand over to the shared base and add only what is
 * special to rides, such as the unlock test. The free-ride walk and the stats test are worked out
 * here and also read player progress from DataLinks and levels from the current data sheet. Found
 * rides are returned as pointers into the rides vector, so they hold only while that vector is
 * unchanged.
 */
#include "data/DataRideModel.h"

#include "app/IdentifierUtil.h"
#include "data/DataLevelModel.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"

// The rows are moved into place before the body runs, because Build makes its index from them. The
// text passed is the table name used in the error for a repeated identifier.
DataRideModel::DataRideModel(std::vector<DataRide> rows) : rides(std::move(rows)) {
    Build("Rides");
}

std::vector<const DataRide*> DataRideModel::AvailableRides() const {
    return Where([](const DataRide&) { return true; });
}

const DataRide* DataRideModel::GetRideByIdentifier(std::string_view identifier) const {
    // Rides have no prefix test: any identifier is looked up.
    if (identifier.empty()) return nullptr;
    const DataRide* c = Find(identifier);
    if (!c) eng::Log::Errorf("DataRideModel", "Unable to find ride with identifier '{}'!", identifier);
    return c;
}

std::string DataRideModel::GetLocalizedNameForRide(std::string_view identifier) const {
    return LocalizedName(identifier);
}

std::vector<const DataRide*> DataRideModel::GetRidesByIAP(std::string_view iap) const {
    return ByIAP(iap);
}
const DataRide* DataRideModel::GetFirstRideByIAP(std::string_view iap) const {
    return FirstByIAP(iap);
}
int DataRideModel::GetRideIndexById(std::string_view identifier) const {
    return IndexOf(identifier);
}
std::optional<std::string> DataRideModel::GetRideIdByIndex(int index) const {
    return IdentifierAt(index);
}

bool DataRideModel::CheckRecommendedStats(std::string_view identifier, int levelIndex, bool allEnough) const {
    DataLinks& links = DataLinks::Get();
    std::string id(identifier);
    // Both arrays keep the order acceleration, speed, strength, which is also the order of stats
    // one to three in DataRide. StatsMeet compares them index by index.
    int stats[3] = {links.rideStatLevel(id, 1), links.rideStatLevel(id, 2), links.rideStatLevel(id, 3)};
    int rec[3] = {0, 0, 0};
    // Without a sheet or its levels the recommendations stay 0, and the allEnough test then passes
    // for every ride.
    auto sheet = DataManager::DataSheet();
    if (sheet && sheet->Levels) {
        rec[0] = sheet->Levels->GetRecommendedAccelerationById(levelIndex);
        rec[1] = sheet->Levels->GetRecommendedSpeedById(levelIndex);
        rec[2] = sheet->Levels->GetRecommendedStrengthById(levelIndex);
    }
    return selectable_detail::StatsMeet(stats, rec, allEnough);
}

std::optional<std::string> DataRideModel::GetNextLockedRideIdentifierForChestReward() const {
    DataLinks& links = DataLinks::Get();
    return NextLockedForChest([&](const std::string& id) { return links.hasUnlockedRide(id); },
                              [](const DataRide&) { return true; });
}

const DataRide* DataRideModel::GetRecommendedRideForDailyChallenge(
    std::string_view currentIdentifier) const {
    DataLinks& links = DataLinks::Get();
    return RecommendedForDailyChallenge(currentIdentifier,
                                        [&](const std::string& id) { return links.hasUnlockedRide(id); });
}

// An identifier that is not a ride id counts as excluded, and the table is not asked about it.
bool DataRideModel::RideIsExcludedFromReward(std::string_view rideIdentifier) const {
    return !IdentifierUtil::IsRideId(rideIdentifier) || ExcludedFromReward(rideIdentifier);
}

std::vector<const DataRide*> DataRideModel::GetRidesById(const std::vector<std::string>& identifiers) const {
    std::vector<const DataRide*> out;
    // An unknown identifier adds a nullptr, so the result keeps the length and order of the input
    // and callers must check each entry.
    for (const auto& id : identifiers) out.push_back(GetRideByIdentifier(id));
    return out;
}

// Starts at the ride recommended for the last unlocked level and walks forward through the
// available rides to the first one that can be given away. Returns nullptr when there is no
// starting ride or the walk runs out.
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
        // The last available ride is left out of the search, which keeps k + 1 in range below.
        // With rides A, B, C and a start at A, the walk can return A or B; once it moves on to C,
        // k stays -1 and the result is nullptr.
        for (size_t i = 0; i + 1 < a.size(); ++i)
            if (rides[a[i]].identifier == current) {
                k = static_cast<int>(i);
                break;
            }
        if (k < 0) return nullptr;
        const DataRide& r = rides[a[static_cast<size_t>(k)]];
        // Passed over are rides already unlocked, barred from rewards, tied to a store product or
        // contained in a pack. Without an IAPPacks table the pack test is dropped.
        bool skip = links.hasUnlockedRide(r.identifier) || r.excludeReward || !r.iap.empty() ||
                    (sheet->IAPPacks && sheet->IAPPacks->ExistsInPack(r.identifier));
        if (!skip) return GetRideByIdentifier(r.identifier);
        current = rides[a[static_cast<size_t>(k) + 1]].identifier;
    }
    return nullptr;
}
