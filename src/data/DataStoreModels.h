/*
 * Holds plain rows that are mapped to JSON field by field, and two models that own vectors of them
 * and search them. The row pointers they hand out refer into those vectors, so they are valid only
 * until data changes or the model is destroyed. The pack methods also read the loaded sheet and
 * the player's state, so their answers can change between calls while the rows stay the same.
 */
#pragma once
// What the store sells: store items with their limited offers, and the money-bought packs with the
// rules for which of them are offered now.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/DataEnums.h"
#include "data/DataReward.h"
#include "engine/data/JsonRecord.h"

struct DataStoreItem {
    int32_t id = 0;
    std::string category, name;
    int32_t value = 0;
    std::optional<std::string> description;  // never filled from the sheet
    int32_t costDiamonds = 0, costGold = 0;
    std::string iap, limitedOfferIap, limitedOfferKey, discount;
};

class DataStoreItemModel {
public:
    std::vector<DataStoreItem> data;
    DataStoreItemModel() = default;
    explicit DataStoreItemModel(std::vector<DataStoreItem> rows) : data(std::move(rows)) {}
    const DataStoreItem* GetStoreItemByIAP(std::string_view iap) const;
    std::string GetStoreIAPByLimitedOffeyKey(std::string_view limitedOfferKey) const;
};

struct DataIAPPack {
    int32_t id = 0;
    // category is matched against the words of PackTypeToString, and packRewardKey names the
    // Rewards row that holds the contents.
    std::string category, titleKey, iap, iapOldPrice, packRewardKey;
    bool genderSpecificReward = false, display = false, excludeFreeAward = false, shouldShowBanner = false;
    // Either may be empty. limitedOfferKey is also the name under which DataLinks is asked for the
    // cooldown.
    std::string limitedOfferKey, limitedOfferIap;
    // disableIfTimeIsOver matters only if the field that marks the pack as limited is filled.
    bool disableIfTimeIsOver = false, highlightCell = false;
    // In genderSpecific, "male" or "female" in lower case restricts the pack; empty text means no
    // restriction.
    std::string genderSpecific, flavorTextKey, ribbonTextKey;
    bool showAnimatedPreview = false;
};

class DataIAPPackModel {
public:
    std::vector<DataIAPPack> data;
    DataIAPPackModel() = default;
    // Repeated ids are not refused here; GetById gives the first row with the id.
    explicit DataIAPPackModel(std::vector<DataIAPPack> rows) : data(std::move(rows)) {}

    const DataIAPPack* GetById(int currentPackId) const;
    static std::optional<std::string> PackTypeToString(PackType type);
    bool PackIsOnCooldown(const DataIAPPack& pack) const;
    // Shared item list of the pack's Rewards row; none (logged) for a pack id without a row.
    const std::vector<SingleReward>* GetPackContents(int packid) const;
    int GetPackContentCount(int packId) const;
    MaterialOverrideType GetOverrideMaterialTypeForFirstRideInPack(int packid) const;
    MaterialOverrideType GetMaterialOverride(int id) const;
    // Only builds the text, "PACK_7" for 7, without checking that such a pack exists.
    static std::string GetPackRewardString(int packId) { return "PACK_" + std::to_string(packId); }
    int GetPackIdByLimitedOfferKey(std::string_view limitedOfferKey) const;
    // Unlike the overload without an id, this one does not look at excludeFreeAward.
    bool ExistsInPack(int packId, std::string_view identifier) const;
    bool ExistsInPack(std::string_view identifier) const;
    std::vector<int> GetAllActivePacksIds() const;
    std::vector<int> GetActivePacksIdsForTypes(const std::vector<PackType>& packTypes) const;
    std::vector<int> GetActivePacksIdsForType(PackType packType) const { return GetActivePacksIdsForTypes({packType}); }
    bool IsCorrectGender(const DataIAPPack& pack) const;

private:
    bool PassesOfferTests(const DataIAPPack& pack, bool limitedByProduct) const;
    // Mutable so that the const GetById can fill it. It maps an id to a position in data, so rows
    // must not be moved or removed after the first lookup.
    mutable std::unordered_map<int, size_t> cachedPacksDictionary;
};

SP_JSON_FIELDS(DataStoreItem, id, category, name, value, description, costDiamonds, costGold, iap, limitedOfferIap,
               limitedOfferKey, discount)
SP_JSON_FIELDS(DataStoreItemModel, data)
SP_JSON_FIELDS(DataIAPPack, id, category, titleKey, iap, iapOldPrice, packRewardKey, genderSpecificReward, display,
               excludeFreeAward, shouldShowBanner, limitedOfferKey, limitedOfferIap, disableIfTimeIsOver,
               highlightCell, genderSpecific, flavorTextKey, ribbonTextKey, showAnimatedPreview)
SP_JSON_FIELDS(DataIAPPackModel, data)
