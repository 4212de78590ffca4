/*
 * Ties the SDK records to JSON objects, so that a whole tree, such as the game data with its items
 * and their gacha contents, is written or read as one value. Each list names direct members only,
 * and nested records are handled through their own lists. The map codec at the end serves the two
 * id-keyed maps of TieredEventsOverview: writing turns each id into text, and reading parses it
 * back with nubra::ParseIntKey and gives up at the first bad key or value.
 */
#pragma once
// JSON field lists of the SDK records (the keys are the field names) and the codec of their one
// unusual field kind: maps keyed by int (shared lists use the engine's shared-value codec).

#include <map>
#include <memory>
#include <string>

#include "engine/data/JsonRecord.h"
#include "services/NubraRecords.h"

namespace nubra {

// A DERIVED line names the record, its base, and then just the members the record adds:
// PlayerItemData lists amount, delta and value and takes id, name and the others from
// NubraItemData. Since the keys are the member names, renaming a member in the struct also changes
// the JSON exchanged with the SDK, and a new member has to be added here as well as in the struct.
SP_JSON_FIELDS(NubraResponse, name, type, action, message)
SP_JSON_FIELDS(NubraErrorMessage, id, name, message)
SP_JSON_FIELDS(AdvertisementRewardData, currencyName, currencyId, reward)
SP_JSON_FIELDS(NubraAdFinishedResponse, type, reason, reward, network)
SP_JSON_FIELDS(AdvertisementRewardEventData, eventData)
SP_JSON_FIELDS_DERIVED(AdvertisementRewardResponse, NubraResponse, data)
SP_JSON_FIELDS(NotificationRewardData, currencyName, currencyId, reward)
SP_JSON_FIELDS(PushRewardEventData, eventData)
SP_JSON_FIELDS_DERIVED(PushNotificationRewardResponse, NubraResponse, data)
SP_JSON_FIELDS(RewardObject, id, externalId, type, amount)
SP_JSON_FIELDS(RewardResponse, token, reward, rewardType, error)
SP_JSON_FIELDS(ImageContext, imageType, id, imageUrl)
SP_JSON_FIELDS(OtherUsersGameStateData, data, provider)
SP_JSON_FIELDS(NubraCurrencyData, id, name, initialValue, type, imageUrl, displayName, displayDescription)
SP_JSON_FIELDS(NubraGachaContent, id, type, amount, weight, position, imageUrl)
SP_JSON_FIELDS(NubraItemData, id, name, initialValue, type, imageUrl, displayName, displayDescription, isGacha,
               content)
SP_JSON_FIELDS(NubraBundlePriceData, currencyId, value)
SP_JSON_FIELDS(NubraBundleItemData, id, type, amount)
SP_JSON_FIELDS(NubraBundleData, id, name, prices, items, imageUrl, displayName, displayDescription)
SP_JSON_FIELDS(NubraShopImageEntry, name, imageUrl)
SP_JSON_FIELDS(NubraShopEntryData, id, type, label, position, imageEntries)
SP_JSON_FIELDS(NubraShopTabData, name, imageEntries, entries)
SP_JSON_FIELDS(NubraGameData, currencies, items, bundles, shop)
SP_JSON_FIELDS_DERIVED(PlayerCurrencyData, NubraCurrencyData, currentBalance, delta)
SP_JSON_FIELDS_DERIVED(PlayerItemData, NubraItemData, amount, delta, value)
SP_JSON_FIELDS(PlayerDataUpdatedData, reason, items, currencies)
SP_JSON_FIELDS(WalletData, currencies, offset, logic)
SP_JSON_FIELDS(InventoryData, items, offset, logic)
SP_JSON_FIELDS(PackageItemData, id, type, value)
SP_JSON_FIELDS(PackageData, id, packageId, items, discountLabel)
SP_JSON_FIELDS(NubraPromotionAffectedEntity, id, type)
SP_JSON_FIELDS(NubraPromotionExtraEntity, id, type, amount)
SP_JSON_FIELDS(NubraPromotionPriceOverride, id, type, amount)
SP_JSON_FIELDS(NubraPromotionGameAsset, name, locale, position, type, value)
SP_JSON_FIELDS(NubraPromotionData, id, name, amountPurchased, maxPurchase, label, startDate, endDate,
               affectedEntities, extraEntities, priceOverride, gameAssets)
SP_JSON_FIELDS(TieredEventReward, id, imageUrl, type, amount)
SP_JSON_FIELDS(TieredEventTier, id, name, entityId, entityType, entityTierStart, entityTierEnd, imageUrl, rewards)
SP_JSON_FIELDS(TieredEvent, id, name, type, startDate, endDate, imageUrl, tiers)
SP_JSON_FIELDS(TieredEventProgress, tieredEventId, currentTierId, previousAmount, currentAmount, completedTiers,
               claimableTiers)
SP_JSON_FIELDS_DERIVED(ShowProgressResponse, TieredEventProgress, url)
SP_JSON_FIELDS(TieredEventTierRewardData, id, rewards)
SP_JSON_FIELDS_DERIVED(ClaimRewardData, TieredEventProgress, tiers)
SP_JSON_FIELDS(TieredEventsOverview, tieredEvents, progress)
SP_JSON_FIELDS(TieredEventsResponseData, tieredEvents, progress)
SP_JSON_FIELDS(ConflictedGameStateObject, access, data)
SP_JSON_FIELDS(ConflictedGameState, gameStates)
SP_JSON_FIELDS(ConflictedPlayerData, wallet, inventory)
SP_JSON_FIELDS(MetaData, clientTime, timezoneOffset, deviceModel, serverTime, appVersion)
SP_JSON_FIELDS(MergeConflictData, playerData, gameState, metaData)
SP_JSON_FIELDS(MergeConflict, localData, remoteData)
SP_JSON_FIELDS(PermissionResponseObject, permission, granted, permanentlyDenied)
SP_JSON_FIELDS(LevelCompleteObjectUsed, objectId, objectType, objectCount, objectTimings)
SP_JSON_FIELDS(TrackingCurrency, name, currentBalance, delta, type)
SP_JSON_FIELDS(TrackingItem, name, amount, delta, type, uniqueItemId, uniqueItemIdType)

}  // namespace nubra

namespace eng {

// Maps keyed by int, as objects whose keys are decimal texts.
template <typename T>
struct JsonCodec<std::map<int, T>> {
    // std::map iterates in ascending numeric order, so ids 10, 2 and -1 come out as "-1", "2",
    // "10" whatever the order of insertion. An empty map gives "{}".
    static void Write(JsonWriter& w, const std::map<int, T>& m) {
        w.Raw('{');
        bool first = true;
        for (const auto& [k, item] : m) {
            // The comma goes before each entry but the first, which leaves none trailing before
            // the closing brace.
            if (!first) w.Raw(',');
            first = false;
            w.Key(std::to_string(k));
            json_detail::Write(w, item);
        }
        w.Raw('}');
    }
    static bool Read(JsonReader& r, std::map<int, T>& m);
};

// Replaces the contents of m rather than merging into them. The map is filled as the members are
// read, so after a failure it holds the entries that came before the bad one; callers should use
// it only when the result is true.
template <typename T>
bool JsonCodec<std::map<int, T>>::Read(JsonReader& r, std::map<int, T>& m) {
    if (!r.BeginObject()) return false;
    m.clear();
    bool first = true;
    std::string_view key;
    while (r.NextMember(first, key)) {
        int k = 0;
        // One key that is not a plain int, such as "abc" or "1.5", fails the whole map instead of
        // being skipped.
        if (!nubra::ParseIntKey(key, k)) return r.Fail("object key is not a decimal integer");
        T item{};
        // The comma operator runs PrependKey first and then returns false. Adding the id as each
        // level returns lets the error name the entry that failed, not just the innermost member.
        if (!json_detail::Read(r, item)) return json_detail::PrependKey(r, std::to_string(k)), false;
        // Assignment lets a later duplicate win. Keys are compared as numbers, so "7" and "07"
        // land in the same entry.
        m[k] = std::move(item);
    }
    // The loop also stops when NextMember returns false, so the reader's own state decides whether
    // the object was read to its end.
    return r.Ok();
}

}  // namespace eng
