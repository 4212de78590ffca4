#pragma once
// The Rides table: look-ups over the available rides, default unlocks, chest and daily-challenge
// picks, the free-ride walk and the recommended-stats test.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataSelectable.h"
#include "data/SelectableModel.h"
#include "engine/data/JsonRecord.h"

class DataRideModel : public SelectableModel<DataRideModel, DataRide> {
public:
    std::vector<DataRide> rides;

    DataRideModel() = default;
    explicit DataRideModel(std::vector<DataRide> rows);  // throws on a repeated available identifier

    std::vector<const DataRide*> AvailableRides() const;
    // No prefix test: absent without a message only for ""; logs a miss.
    const DataRide* GetRideByIdentifier(std::string_view identifier) const;
    bool HasRide(std::string_view identifier) const { return GetRideByIdentifier(identifier) != nullptr; }
    std::string GetLocalizedNameForRide(std::string_view identifier) const;
    std::vector<const DataRide*> GetRidesByIAP(std::string_view iap) const;
    const DataRide* GetFirstRideByIAP(std::string_view iap) const;
    int GetRideIndexById(std::string_view identifier) const;
    std::optional<std::string> GetRideIdByIndex(int index) const;
    std::vector<const DataRide*> GetRidesById(const std::vector<std::string>& identifiers) const;
    bool CheckRecommendedStats(std::string_view identifier, int levelIndex, bool allEnough) const;
    std::optional<std::string> GetNextLockedRideIdentifierForChestReward() const;
    const DataRide* GetRecommendedRideForDailyChallenge(std::string_view currentIdentifier) const;
    bool RideIsExcludedFromReward(std::string_view rideIdentifier) const;
    const DataRide* GetNextAvailableFreeRideReward() const;

    const std::vector<DataRide>& Rows() const { return rides; }
    const DataRide* Lookup(std::string_view identifier) const { return GetRideByIdentifier(identifier); }
};

SP_JSON_FIELDS(DataRideModel, rides)
