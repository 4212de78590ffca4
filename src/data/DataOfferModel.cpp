/*
 * Turns a requested tier into one priced gift. Tier 1 draws among the model's own rows: their
 * indices are gathered once into giftRewards, and each row's current chance is asked again at
 * every draw, because ownership may have changed since. Tiers 2 and 3 bypass the rows and ask the
 * shared data sheet for the next locked character or ride, priced as a percentage of its diamond
 * cost.
 */
#include "data/DataOfferModel.h"

#include <cmath>

#include "app/IdentifierUtil.h"
#include "data/DataCharacterModel.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "data/DataRandom.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "data/RawDataSheet.h"
#include "engine/core/Log.h"

DataSpecialOfferRow::DataSpecialOfferRow(const RawDataSpecialOfferRow& raw)
    : type(raw.type), amount(raw.amount), chanceTier1(raw.tier1), noAdsCost(raw.costType, raw.costAmount) {}

// Ownership is tested before the tier, so an owned character or ride gives 0 for tiers 2 and 3 as
// well, without the warning.
int32_t DataSpecialOfferRow::GetChanceForType(SpecialOfferTier giftTierType) const {
    DataLinks& links = DataLinks::Get();
    if (IdentifierUtil::IsCharacterId(type) && links.hasUnlockedCharacter(type)) return 0;
    if (IdentifierUtil::IsRideId(type) && links.hasUnlockedRide(type)) return 0;
    if (giftTierType == SpecialOfferTier::Tier2 || giftTierType == SpecialOfferTier::Tier3) {
        eng::Log::Warn("DataSpecialOfferRow",
                       "This method shouldn't be called with Tier 2 & 3 anymore since they will always return a "
                       "locked ride or character!");
        return 0;
    }
    return chanceTier1;
}

// Rebuilds the index from the new rows instead of copying the other model's cache; the flag must
// be cleared first or InitGiftData would return at once.
DataSpecialOfferModel& DataSpecialOfferModel::operator=(const DataSpecialOfferModel& other) {
    data = other.data;
    giftRewards.clear();
    didInitGiftData = false;
    InitGiftData();
    return *this;
}

// Const because it fills mutable caches on demand. An empty table leaves the flag unset, so rows
// loaded after default construction are still indexed at the first draw. Indices are stored rather
// than pointers, which a reallocation of data would invalidate.
void DataSpecialOfferModel::InitGiftData() const {
    if (didInitGiftData || data.empty()) return;
    auto& tier1 = giftRewards[SpecialOfferTier::Tier1];
    tier1.clear();
    for (size_t i = 0; i < data.size(); ++i)
        if (data[i].chanceTier1 != 0) tier1.push_back(i);
    didInitGiftData = true;
}

const DataSpecialOfferRow* DataSpecialOfferModel::GetRandomGiftRow(SpecialOfferTier giftTierType) const {
    InitGiftData();
    auto it = giftRewards.find(giftTierType);
    if (it == giftRewards.end() || it->second.empty()) {
        eng::Log::Error("DataSpecialOfferModel", "Gift not found!");
        return nullptr;
    }
    // Negative weights from a broken sheet count as 0 so the draw stays in range.
    int64_t total = 0;
    for (size_t i : it->second) total += std::max(0, data[i].GetChanceForType(giftTierType));
    if (total <= 0) return nullptr;
    int r = DataRandom::Range(0, static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    int64_t running = 0;
    // Weights 10, 0 and 30 give a total of 40 and r from 0 to 39. With r = 10 the running sums are
    // 10, 10 and 40, so the third row wins; the strict comparison keeps a zero-weight row from
    // being picked.
    for (size_t i : it->second) {
        running += std::max(0, data[i].GetChanceForType(giftTierType));
        if (r < running) return &data[i];
    }
    return nullptr;
}

std::shared_ptr<DataSpecialOffer> DataSpecialOfferModel::GenerateRandomGiftBasedOnTier(
    SpecialOfferTier giftTierType) const {
    InitGiftData();
    // An empty table yields a default offer for every tier, whereas a failed draw yields null.
    if (data.empty()) return std::make_shared<DataSpecialOffer>();
    if (giftTierType == SpecialOfferTier::Tier2 || giftTierType == SpecialOfferTier::Tier3)
        return GetRandomCharacterOrRide(giftTierType);
    if (giftTierType != SpecialOfferTier::Tier1) return nullptr;
    const DataSpecialOfferRow* row = GetRandomGiftRow(SpecialOfferTier::Tier1);
    if (!row) return nullptr;
    return std::make_shared<DataSpecialOffer>(*row);
}

std::shared_ptr<DataSpecialOffer> DataSpecialOfferModel::GetRandomCharacterOrRide(SpecialOfferTier tierType) {
    auto sheet = DataManager::DataSheet();
    if (!sheet || !sheet->Settings) return nullptr;
    std::optional<std::string> id;
    int32_t diamondCost = 0;
    const char* key = nullptr;
    if (tierType == SpecialOfferTier::Tier2 && sheet->Characters) {
        id = sheet->Characters->GetNextLockedCharacterIdentifierForChest();
        if (id) diamondCost = sheet->Characters->GetDiamondCost(*id);
        key = "character_offer_diamonds_percentage";
    } else if (tierType == SpecialOfferTier::Tier3 && sheet->Rides) {
        id = sheet->Rides->GetNextLockedRideIdentifierForChestReward();
        if (id) diamondCost = sheet->Rides->GetDiamondCost(*id);
        key = "ride_offer_diamonds_percentage";
    }
    if (!id || !key) return nullptr;
    // A missing percentage would price the offer from the smallest int: offer it at full price instead.
    int32_t percentage = sheet->Settings->GetIntOr(key, 100);
    if (percentage < 0) {
        eng::Log::Warnf("DataSpecialOfferModel", "Setting '{}' is negative ({}); the offer is priced at 0", key,
                        percentage);
        percentage = 0;
    }
    float price = (static_cast<float>(percentage) / 100.0f) * static_cast<float>(diamondCost);
    auto gift = std::make_shared<DataSpecialOffer>();
    gift->RewardData.otherPrizes = *id;
    // nearbyint follows the current rounding mode, by default ties to even: 25 percent of 50
    // diamonds is 12.5 and becomes 12.
    gift->NoAdsCost = Currency("diamond", static_cast<int32_t>(std::nearbyint(price)));
    return gift;
}
