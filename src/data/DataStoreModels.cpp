/*
 * Answers which packs can be offered and what they contain, by joining pack rows with the rewards,
 * characters and rides of the loaded sheet and with the player's state from DataLinks. The
 * contents methods go from a pack id through GetById to packRewardKey, and with that key into the
 * Rewards table. The offer lists filter the rows through PassesOfferTests. The sheet or one of its
 * tables may be absent, and the lookups then fall back to null, zero, false or None.
 */
#include "data/DataStoreModels.h"

#include "app/Constants.h"
#include "data/DataCharacterModel.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"

// The first matching row wins, and the pointer refers into data, so it is valid only while that
// vector is unchanged.
const DataStoreItem* DataStoreItemModel::GetStoreItemByIAP(std::string_view iap) const {
    for (const auto& s : data)
        if (s.iap == iap) return &s;
    return nullptr;
}

// An unknown key is logged and gives an empty text, so callers must test for that before using the
// result as a product id.
std::string DataStoreItemModel::GetStoreIAPByLimitedOffeyKey(std::string_view limitedOfferKey) const {
    for (const auto& s : data)
        if (s.limitedOfferKey == limitedOfferKey) return s.iap;
    eng::Log::Warnf("DataStoreItemModel",
                    "Tried to get store item with limitedOfferKey '{}' , however this was not found in the datasheet! "
                    "Please make sure the limitedOffeyKey collumn has been set correctly!",
                    limitedOfferKey);
    return "";
}

const DataIAPPack* DataIAPPackModel::GetById(int currentPackId) const {
    auto it = cachedPacksDictionary.find(currentPackId);
    if (it != cachedPacksDictionary.end()) return &data[it->second];
    // The map starts empty and is filled here, one id at a time as each is first asked for. An id
    // that is not found is not remembered, so asking for it again scans all rows again.
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i].id == currentPackId) {
            cachedPacksDictionary.emplace(currentPackId, i);
            return &data[i];
        }
    }
    return nullptr;
}

std::optional<std::string> DataIAPPackModel::PackTypeToString(PackType type) {
    // These words are compared exactly with the category of the rows in GetActivePacksIdsForTypes,
    // so changing one here without the sheet would hide the packs of that type. A value outside
    // the listed cases leaves the switch and gives none.
    switch (type) {
        case PackType::Character: return std::string("character");
        case PackType::Ride: return std::string("ride");
        case PackType::CharacterRide: return std::string("character_ride");
        case PackType::Other: return std::string("other");
    }
    return std::nullopt;
}

bool DataIAPPackModel::PackIsOnCooldown(const DataIAPPack& pack) const {
    // A pack without an offer key has no cooldown to ask for, so DataLinks is not consulted.
    if (pack.limitedOfferKey.empty()) return false;
    return DataLinks::Get().isOnCooldown(pack.limitedOfferKey);
}

const std::vector<SingleReward>* DataIAPPackModel::GetPackContents(int packid) const {
    const DataIAPPack* pack = GetById(packid);
    if (!pack) {
        eng::Log::Error("DataIAPPackModel", "No pack was found for packid " + std::to_string(packid));
        return nullptr;
    }
    auto sheet = DataManager::DataSheet();
    if (!sheet || !sheet->Rewards) return nullptr;
    // The list belongs to the sheet's reward table, not to the caller, and the pointer is of use
    // only while that sheet stays loaded.
    return sheet->Rewards->GetSingleRewardCollectionById(pack->packRewardKey);
}

int DataIAPPackModel::GetPackContentCount(int packId) const {
    const auto* contents = GetPackContents(packId);
    if (!contents) {
        eng::Log::Info("DataIAPPackModel", "No contents have been found for packid " + std::to_string(packId));
        return 0;
    }
    auto sheet = DataManager::DataSheet();
    int count = 0;
    for (const auto& item : *contents) {
        // An entry for all characters or all rides counts as many items as are available at this
        // moment. Two plain rewards and an all-rides entry with 10 available rides give 2 + 10 =
        // 12; if the table is absent, that entry adds 0.
        if (item.rewardValue == Constants::C_REWARD_ALLCHARACTERS)
            count += sheet && sheet->Characters ? static_cast<int>(sheet->Characters->AvailableCharacters().size()) : 0;
        else if (item.rewardValue == Constants::C_REWARD_ALLRIDES)
            count += sheet && sheet->Rides ? static_cast<int>(sheet->Rides->AvailableRides().size()) : 0;
        else
            ++count;
    }
    return count;
}

MaterialOverrideType DataIAPPackModel::GetOverrideMaterialTypeForFirstRideInPack(int packid) const {
    const auto* contents = GetPackContents(packid);
    if (!contents || contents->empty()) return MaterialOverrideType::None;
    auto sheet = DataManager::DataSheet();
    const SingleReward& first = contents->front();
    // "CH_ALL" and "RI_ALL" stand for every outfit or vehicle: no single material to look up.
    if (first.rewardValue == "CH_ALL" || first.rewardValue == "RI_ALL") return MaterialOverrideType::None;
    // Only the first reward is looked at, and its type decides which table is searched. A
    // character in first place is looked up as well, with its own materialOverride; other types
    // give None.
    if (first.rewardType == Constants::C_CHARACTER) {
        const DataCharacter* c = sheet && sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(first.rewardValue)
                                                            : nullptr;
        return c ? c->materialOverride : MaterialOverrideType::None;
    }
    if (first.rewardType == Constants::C_RIDE)
        return sheet && sheet->Rides ? sheet->Rides->GetOverrideMaterialForIdentfier(first.rewardValue)
                                     : MaterialOverrideType::None;
    return MaterialOverrideType::None;
}

MaterialOverrideType DataIAPPackModel::GetMaterialOverride(int id) const {
    const DataIAPPack* pack = GetById(id);
    // Decided by the text of the reward key alone: C_NEON may stand anywhere in it, and the
    // Rewards table is not consulted.
    return pack && pack->packRewardKey.find(Constants::C_NEON) != std::string::npos ? MaterialOverrideType::NEON
                                                                                      : MaterialOverrideType::None;
}

// Rows are tried in sheet order and the first match wins; -1 stands for no pack and is logged as a
// warning.
int DataIAPPackModel::GetPackIdByLimitedOfferKey(std::string_view limitedOfferKey) const {
    for (const auto& p : data)
        if (p.limitedOfferKey == limitedOfferKey) return p.id;
    eng::Log::Warnf("DataIAPPackModel",
                    "Tried to get pack with limitedOfferKey '{}' , however this was not found in the datasheet! Please "
                    "make sure the limitedOffeyKey collumn has been set correctly!",
                    limitedOfferKey);
    return -1;
}

bool DataIAPPackModel::ExistsInPack(int packId, std::string_view identifier) const {
    const DataIAPPack* pack = GetById(packId);
    if (!pack || pack->packRewardKey.empty()) return false;
    auto sheet = DataManager::DataSheet();
    const DataRewards* row = sheet && sheet->Rewards ? sheet->Rewards->GetById(pack->packRewardKey) : nullptr;
    return row && row->rewardData.HasOtherPrize(identifier);
}

bool DataIAPPackModel::ExistsInPack(std::string_view identifier) const {
    auto sheet = DataManager::DataSheet();
    for (const auto& p : data) {
        if (p.excludeFreeAward) continue;
        if (p.packRewardKey.empty()) return false;
        const DataRewards* row = sheet && sheet->Rewards ? sheet->Rewards->GetById(p.packRewardKey) : nullptr;
        if (row && row->rewardData.HasOtherPrize(identifier)) return true;
    }
    return false;
}

bool DataIAPPackModel::PassesOfferTests(const DataIAPPack& pack, bool limitedByProduct) const {
    DataLinks& links = DataLinks::Get();
    if (!pack.display) return false;
    // The flag chooses only which field marks the pack as limited; the cooldown is looked up by
    // limitedOfferKey either way. For a limited pack with disableIfTimeIsOver, a running cooldown
    // means the offer is still open, so the pack is dropped once isOnCooldown answers false.
    const std::string& limitedField = limitedByProduct ? pack.limitedOfferIap : pack.limitedOfferKey;
    if (pack.disableIfTimeIsOver && !limitedField.empty() && !links.isOnCooldown(pack.limitedOfferKey)) return false;
    if (links.didBuyPackContents(pack.id)) return false;
    if (!pack.genderSpecific.empty()) {
        auto sheet = DataManager::DataSheet();
        const std::string selected = links.mainSelectedCharacter();
        const DataCharacter* c = sheet && sheet->Characters ? sheet->Characters->GetCharacterByIdentifier(selected)
                                                            : nullptr;
        // If the selected character is not found, or its sex is neither Male nor Female, the pack
        // passes. IsCorrectGender answers false in both cases, so the two are not interchangeable.
        if (c) {
            if (c->sex == Sex::Male && pack.genderSpecific != "male") return false;
            if (c->sex == Sex::Female && pack.genderSpecific != "female") return false;
        }
    }
    return true;
}

std::vector<int> DataIAPPackModel::GetAllActivePacksIds() const {
    std::vector<int> ids;
    for (const auto& p : data)
        if (PassesOfferTests(p, false)) ids.push_back(p.id);
    return ids;
}

std::vector<int> DataIAPPackModel::GetActivePacksIdsForTypes(const std::vector<PackType>& packTypes) const {
    std::vector<std::string> words;
    // A type without a word is left out; if no words remain, no row matches and the result is
    // empty.
    for (PackType t : packTypes)
        if (auto w = PackTypeToString(t)) words.push_back(*w);
    std::vector<int> ids;
    for (const auto& p : data) {
        bool typeMatches = false;
        // The matches are gathered in one flag, so a type that is passed twice does not list its
        // packs twice.
        for (const auto& w : words) typeMatches = typeMatches || p.category == w;
        // Here limitedOfferIap marks a pack as limited, while GetAllActivePacksIds goes by
        // limitedOfferKey, so the two lists can differ for the same pack.
        if (typeMatches && PassesOfferTests(p, true)) ids.push_back(p.id);
    }
    return ids;
}

bool DataIAPPackModel::IsCorrectGender(const DataIAPPack& pack) const {
    if (pack.genderSpecific.empty()) return true;
    auto sheet = DataManager::DataSheet();
    const DataCharacter* c = sheet && sheet->Characters
                                 ? sheet->Characters->GetCharacterByIdentifier(DataLinks::Get().mainSelectedCharacter())
                                 : nullptr;
    // Reached only for a pack with a gender restriction: without a known character it cannot be
    // met.
    if (!c) return false;
    return (c->sex == Sex::Male && pack.genderSpecific == "male") ||
           (c->sex == Sex::Female && pack.genderSpecific == "female");
}
