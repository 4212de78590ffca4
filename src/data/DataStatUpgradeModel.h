#pragma once
// Stat levels: the price of reaching each level and what a stat does at it.

#include <climits>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/data/JsonRecord.h"

struct RawDataStatUpgrade;

class DataStatUpgrade {
public:
    struct StatEffect {
        float descriptiveValue1 = 0, value1 = 0, descriptiveValue2 = 0, value2 = 0;
        StatEffect() = default;
        StatEffect(float val1, float desc1, float val2, float desc2)
            : descriptiveValue1(desc1), value1(val1), descriptiveValue2(desc2), value2(val2) {}
    };

    int32_t upgradeStep = 0;
    int32_t diamondCost = 0;
    int32_t goldCost = 0;
    StatEffect ch_statEffect_1, ch_statEffect_2, ch_statEffect_3;
    StatEffect ri_statEffect_1, ri_statEffect_2, ri_statEffect_3;

    DataStatUpgrade() = default;
    explicit DataStatUpgrade(const RawDataStatUpgrade& raw);
    // Stats 1 to 3 of a character or a ride; absent for any other number.
    const StatEffect* GetStatEffect(bool isCharacter, int statNumber) const;
};

class DataStatUpgradeModel {
public:
    std::vector<DataStatUpgrade> data;

    DataStatUpgradeModel() = default;
    explicit DataStatUpgradeModel(std::vector<DataStatUpgrade> rows);  // throws on a repeated step

    const DataStatUpgrade* GetStatUpgradeDataByUpgradeStep(int upgradeStep) const;
    const DataStatUpgrade* GetStatUpgradeForLevel(int level) const { return GetStatUpgradeDataByUpgradeStep(level); }
    // The largest int for a step without a row: never affordable.
    int32_t GetGoldCostForUpgrade(int upgradeCount) const;
    int32_t GetDiamondCostForUpgrade(int upgradeCount) const;

private:
    mutable std::unordered_map<int, size_t> cachedDataStatUpgradesDict;
};

SP_JSON_FIELDS(DataStatUpgrade::StatEffect, descriptiveValue1, value1, descriptiveValue2, value2)
SP_JSON_FIELDS(DataStatUpgrade, upgradeStep, diamondCost, goldCost, ch_statEffect_1, ch_statEffect_2, ch_statEffect_3,
               ri_statEffect_1, ri_statEffect_2, ri_statEffect_3)
SP_JSON_FIELDS(DataStatUpgradeModel, data)
