/*
 * Holds the wheels as plain rows that can be built from the raw sheet or listed for JSON. A spin
 * leaves the model as a PrizeOption, which names the wheel and slot instead of pointing at them,
 * so it is resolved against the current table when the reward is fetched.
 */
#pragma once
// Prize wheels: eight weighted slots per wheel, drawn by weight.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataReward.h"
#include "engine/data/JsonRecord.h"

struct RawPrizeWheelData;

struct PrizeWheelOptionData {
    std::string type;
    int32_t amount = 0;
    int32_t weight = 0;
    PrizeWheelOptionData() = default;
    PrizeWheelOptionData(std::string t, int32_t a, int32_t w) : type(std::move(t)), amount(a), weight(w) {}
};

struct DataPrizeWheel {
    std::string spinIdentifier;
    // Order matters: a slot's position is its prize index, and a draw needs exactly eight entries.
    std::vector<PrizeWheelOptionData> options;
    DataPrizeWheel() = default;
    explicit DataPrizeWheel(const RawPrizeWheelData& raw);
};

// A drawn result, as the reward engine queues it.
struct PrizeOption {
    std::string PrizeWheelIdentifier;
    // Zero-based; GetReward rejects values outside the wheel's options.
    int RewardedIndex = 0;
};

class DataPrizeWheelModel {
public:
    std::vector<DataPrizeWheel> data;
    DataPrizeWheelModel() = default;
    explicit DataPrizeWheelModel(std::vector<DataPrizeWheel> rows) : data(std::move(rows)) {}

    // The pointer refers into data and lasts until that vector changes.
    const DataPrizeWheel* GetById(std::string_view identifier) const;
    int GetRandomPrizeIndex(std::string_view identifier) const;
    std::shared_ptr<DataReward> GetReward(const PrizeOption& prizeOption) const;
};

SP_JSON_FIELDS(PrizeWheelOptionData, type, amount, weight)
SP_JSON_FIELDS(DataPrizeWheel, spinIdentifier, options)
SP_JSON_FIELDS(DataPrizeWheelModel, data)
