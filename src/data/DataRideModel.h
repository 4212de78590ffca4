#pragma once
// The Rides table: look-ups over the available rides, default unlocks, chest and daily-challenge
// picks, the free-ride walk and the recommended-stats test.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataSelectable.h"
#include "data/DataSelectableTable.h"
#include "engine/data/JsonRecord.h"

class DataRideModel {
public:
    std::vector<DataRide> rides;

    DataRideModel() = default;
    explicit DataRideModel(std::vector<DataRide> rows);  // throws on a repeated available identifier

    std::vector<const DataRide*> AvailableRides() const;
    const DataRide* First() const;
    // No prefix test: absent without a message only for ""; logs a miss.
    const DataRide* GetRideByIdentifier(std::string_view identifier) const;
    bool HasRide(std::string_view identifier) const { return GetRideByIdentifier(identifier) != nullptr; }
    int32_t GetDiamondCost(std::string_view identifier) const;
    std::string GetSmallImagePath(std::string_view identifier) const;
    std::string GetLargeImagePath(std::string_view identifier) const;
    MaterialOverrideType GetOverrideMaterialForIdentfier(std::string_view identifier) const;
    bool IsCompatibleWithGhostShader(std::string_view identifier) const;
    std::string GetLocalizedNameForRide(std::string_view identifier) const;
    std::vector<const DataRide*> GetRidesByIAP(std::string_view iap) const;
    const DataRide* GetFirstRideByIAP(std::string_view iap) const;
    std::vector<const DataRide*> GetUnlockedByDefault() const;
    int GetRideIndexById(std::string_view identifier) const;
    std::optional<std::string> GetRideIdByIndex(int index) const;
    std::vector<const DataRide*> GetRidesById(const std::vector<std::string>& identifiers) const;
    bool CheckRecommendedStats(std::string_view identifier, int levelIndex, bool allEnough) const;
    static bool HasEnough(int rideValue, int recommendedValue);
    std::optional<std::string> GetNextLockedRideIdentifierForChestReward() const;
    const DataRide* GetRecommendedRideForDailyChallenge(std::string_view currentIdentifier) const;
    bool RideIsExcludedFromReward(std::string_view rideIdentifier) const;
    const DataRide* GetNextAvailableFreeRideReward() const;

private:
    mutable selectable_detail::Table<DataRide> table_;
};

SP_JSON_FIELDS(DataRideModel, rides)
