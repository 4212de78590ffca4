/*
 * Turns raw upgrade rows into records and finds them by step number. The model's map holds
 * positions in data rather than pointers, so it stays right when the model is copied or moved, but
 * the rows must keep their places once the map is filled.
 */
#include "data/DataStatUpgradeModel.h"

#include "data/DataSheetBuildError.h"
#include "data/RawDataSheet.h"

// StatEffect takes each value before its visual counterpart, though its fields are declared the
// other way round: a balance1 of 5 with a balance1Visual of 50 gives value1 = 5 and
// descriptiveValue1 = 50. Only ch_statEffect_2 fills the second pair.
DataStatUpgrade::DataStatUpgrade(const RawDataStatUpgrade& raw)
    : upgradeStep(raw.upgradeStep),
      diamondCost(raw.diamondCost),
      goldCost(raw.goldCost),
      ch_statEffect_1(raw.balance1, raw.balance1Visual, 0, 0),
      ch_statEffect_2(raw.boost1, raw.boost1Visual, raw.boost2, raw.boost2Visual),
      ch_statEffect_3(raw.special1, raw.special1Visual, 0, 0),
      ri_statEffect_1(raw.acceleration1, raw.acceleration1Visual, 0, 0),
      ri_statEffect_2(raw.speed1, raw.speed1Visual, 0, 0),
      ri_statEffect_3(raw.strength1, raw.strength1Visual, 0, 0) {}

// The pointer refers into this record and must not outlive it.
const DataStatUpgrade::StatEffect* DataStatUpgrade::GetStatEffect(bool isCharacter, int statNumber) const {
    switch (statNumber) {
        case 1: return isCharacter ? &ch_statEffect_1 : &ri_statEffect_1;
        case 2: return isCharacter ? &ch_statEffect_2 : &ri_statEffect_2;
        case 3: return isCharacter ? &ch_statEffect_3 : &ri_statEffect_3;
        default: return nullptr;
    }
}

DataStatUpgradeModel::DataStatUpgradeModel(std::vector<DataStatUpgrade> rows) : data(std::move(rows)) {
    for (size_t i = 0; i < data.size(); ++i)
        if (!cachedDataStatUpgradesDict.emplace(data[i].upgradeStep, i).second)
            throw DataSheetBuildError("StatUpgrades: the step " + std::to_string(data[i].upgradeStep) +
                                      " occurs twice");
}

const DataStatUpgrade* DataStatUpgradeModel::GetStatUpgradeDataByUpgradeStep(int upgradeStep) const {
    auto it = cachedDataStatUpgradesDict.find(upgradeStep);
    if (it != cachedDataStatUpgradesDict.end()) return &data[it->second];
    // Reached when the map lacks the step, as after data was filled without the row constructor; a
    // hit is stored for later calls.
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i].upgradeStep == upgradeStep) {
            cachedDataStatUpgradesDict.emplace(upgradeStep, i);
            return &data[i];
        }
    }
    return nullptr;
}

int32_t DataStatUpgradeModel::GetGoldCostForUpgrade(int upgradeCount) const {
    const DataStatUpgrade* s = GetStatUpgradeDataByUpgradeStep(upgradeCount);
    return s ? s->goldCost : INT32_MAX;
}

int32_t DataStatUpgradeModel::GetDiamondCostForUpgrade(int upgradeCount) const {
    const DataStatUpgrade* s = GetStatUpgradeDataByUpgradeStep(upgradeCount);
    return s ? s->diamondCost : INT32_MAX;
}
