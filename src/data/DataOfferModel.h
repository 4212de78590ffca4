#pragma once
// The gifts of the special offer after a race: weighted tier-1 rows, and the next locked character
// (tier 2) or ride (tier 3) for a share of its diamond price.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DataEnums.h"
#include "data/DataReward.h"
#include "engine/data/JsonRecord.h"

struct RawDataSpecialOfferRow;

struct DataSpecialOfferRow {
    std::string type;
    int32_t amount = 0;
    int32_t chanceTier1 = 0;
    Currency noAdsCost;

    DataSpecialOfferRow() = default;
    explicit DataSpecialOfferRow(const RawDataSpecialOfferRow& raw);
    // 0 for an owned character or ride; tiers 2 and 3 have no weights.
    int32_t GetChanceForType(SpecialOfferTier giftTierType) const;
};

struct DataSpecialOffer {
    DataReward RewardData;
    Currency NoAdsCost;
    DataSpecialOffer() = default;
    explicit DataSpecialOffer(const DataSpecialOfferRow& row) : RewardData(row), NoAdsCost(row.noAdsCost) {}
};

class DataSpecialOfferModel {
public:
    std::vector<DataSpecialOfferRow> data;

    DataSpecialOfferModel() { InitGiftData(); }
    explicit DataSpecialOfferModel(std::vector<DataSpecialOfferRow> rows) : data(std::move(rows)) { InitGiftData(); }
    DataSpecialOfferModel(const DataSpecialOfferModel& other) : data(other.data) { InitGiftData(); }
    DataSpecialOfferModel& operator=(const DataSpecialOfferModel& other);

    void InitGiftData() const;
    const DataSpecialOfferRow* GetRandomGiftRow(SpecialOfferTier giftTierType) const;
    // None when no gift can be made (no drawable tier-1 row, no locked character or ride).
    std::shared_ptr<DataSpecialOffer> GenerateRandomGiftBasedOnTier(SpecialOfferTier giftTierType) const;
    static std::shared_ptr<DataSpecialOffer> GetRandomCharacterOrRide(SpecialOfferTier tierType);

private:
    mutable std::map<SpecialOfferTier, std::vector<size_t>> giftRewards;
    mutable bool didInitGiftData = false;
};

SP_JSON_FIELDS(DataSpecialOfferRow, type, amount, chanceTier1, noAdsCost)
SP_JSON_FIELDS(DataSpecialOfferModel, data)
