/*
 * Builds wheels from raw sheet rows and resolves spins in two steps: GetRandomPrizeIndex draws a
 * slot number by weight, and GetReward later turns a wheel identifier and slot number into a
 * reward. Both find the wheel through GetById, a scan in which the first match wins.
 */
#include "data/DataPrizeWheelModel.h"

#include <algorithm>
#include <climits>

#include "data/DataRandom.h"
#include "data/RawDataSheet.h"
#include "engine/core/Log.h"

DataPrizeWheel::DataPrizeWheel(const RawPrizeWheelData& r) : spinIdentifier(r.spinIdentifier) {
    options = {{r.o1Type, r.o1Amount, r.o1Weight}, {r.o2Type, r.o2Amount, r.o2Weight},
               {r.o3Type, r.o3Amount, r.o3Weight}, {r.o4Type, r.o4Amount, r.o4Weight},
               {r.o5Type, r.o5Amount, r.o5Weight}, {r.o6Type, r.o6Amount, r.o6Weight},
               {r.o7Type, r.o7Amount, r.o7Weight}, {r.o8Type, r.o8Amount, r.o8Weight}};
}

const DataPrizeWheel* DataPrizeWheelModel::GetById(std::string_view identifier) const {
    for (const auto& w : data)
        if (w.spinIdentifier == identifier) return &w;
    return nullptr;
}

// Failures also return 0, the same number as a draw of the first slot, so callers can't tell them
// apart by the result.
int DataPrizeWheelModel::GetRandomPrizeIndex(std::string_view identifier) const {
    const DataPrizeWheel* wheel = GetById(identifier);
    if (!wheel) {
        eng::Log::Errorf("DataPrizeWheelModel", "Prizewheel \"{}\" not found!", identifier);
        return 0;
    }
    if (wheel->options.size() != 8) {
        eng::Log::Error("DataPrizeWheelModel", "Need 8 options to calculate index");
        return 0;
    }
    // A negative weight from a broken sheet counts as 0, so every slot's chance stays within [0, 1].
    int64_t total = 0;
    for (const auto& o : wheel->options) total += std::max(0, o.weight);
    int r = DataRandom::Range(0, static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    int64_t running = 0;
    // Weights 5, 0, 15 with r = 5 give running sums 5, 5 and 20, so slot 2 wins. If every weight
    // is 0, r is 0, no sum exceeds it and the loop falls through to slot 0.
    for (int i = 0; i < 8; ++i) {
        running += std::max(0, wheel->options[static_cast<size_t>(i)].weight);
        if (running > r) return i;
    }
    return 0;
}

std::shared_ptr<DataReward> DataPrizeWheelModel::GetReward(const PrizeOption& prizeOption) const {
    const DataPrizeWheel* wheel = GetById(prizeOption.PrizeWheelIdentifier);
    if (!wheel) {
        eng::Log::Errorf("DataPrizeWheelModel", "Prizewheel \"{}\" not found!", prizeOption.PrizeWheelIdentifier);
        return nullptr;
    }
    if (prizeOption.RewardedIndex < 0 || static_cast<size_t>(prizeOption.RewardedIndex) >= wheel->options.size()) {
        eng::Log::Errorf("DataPrizeWheelModel", "Prizewheel index out of range! wheel doesn't have {} options!",
                         prizeOption.RewardedIndex);
        return nullptr;
    }
    // Builds a new reward per call, so ownership of a character or ride is checked now, not when
    // the slot was drawn.
    return std::make_shared<DataReward>(wheel->options[static_cast<size_t>(prizeOption.RewardedIndex)]);
}
