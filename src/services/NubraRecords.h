#pragma once
// Plain records the services SDK sends and reads; field names are the JSON keys (their JSON field
// lists are in NubraRecordsJson.h). They live in the namespace nubra, apart from the game's own types
// of the same name (the profile's PlayerCurrencyData).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


namespace nubra {

using SdkText = std::optional<std::string>;

enum class enumAdType { RewardVideo = 0, Interstitial = 1, MoreApps = 2, Unknown = 3 };

// Messages, answers and errors.

struct NubraResponse {
    std::string name;
    std::string type;
    std::string action;
    std::string message;
};

struct NubraErrorMessage {
    int id = 0;
    std::string name;
    std::string message;

    NubraErrorMessage() = default;
    NubraErrorMessage(int id_, std::string name_, std::string message_)
        : id(id_), name(std::move(name_)), message(std::move(message_)) {}
};

struct AdvertisementRewardData {
    std::string currencyName;
    std::string currencyId;
    int reward = 0;
};

struct NubraAdFinishedResponse {
    std::string type;
    std::string reason;
    AdvertisementRewardData reward;
    std::string network;

    // The type text trimmed and lower-cased; anything but the three ad types is logged and Unknown.
    enumAdType GetTypeAsEnum() const;
};

struct AdvertisementRewardEventData {
    AdvertisementRewardData eventData;
};

struct AdvertisementRewardResponse : NubraResponse {
    AdvertisementRewardEventData data;
};

struct NotificationRewardData {
    std::string currencyName;
    int currencyId = 0;
    int reward = 0;
};

struct PushRewardEventData {
    std::optional<NotificationRewardData> eventData;  // absent in a malformed reward
};

struct PushNotificationRewardResponse : NubraResponse {
    std::optional<PushRewardEventData> data;
};

struct RewardObject {
    int id = 0;
    std::string externalId;
    std::string type;
    int amount = 0;
};

struct RewardResponse {
    std::string token;
    std::vector<RewardObject> reward;
    std::string rewardType;
    NubraErrorMessage error;
};

struct ImageContext {
    std::string imageType;
    std::string id;
    std::string imageUrl;
};

struct OtherUsersGameStateData {
    std::map<std::string, std::string> data;
    std::string provider;
};

// Game data: the SDK's catalogue of currencies, items, bundles and shop.

struct NubraCurrencyData {
    int id = 0;
    std::string name;
    int initialValue = 0;
    int type = 0;
    std::string imageUrl;
    std::string displayName;
    std::string displayDescription;
};

struct NubraGachaContent {
    int id = 0;
    std::string type;
    int amount = 0;
    int weight = 0;
    int position = 0;
    std::string imageUrl;
};

using NubraGachaContentList = std::shared_ptr<std::vector<NubraGachaContent>>;

struct NubraItemData {
    int id = 0;
    std::string name;
    int initialValue = 0;
    int type = 0;
    std::string imageUrl;
    std::string displayName;
    std::string displayDescription;
    bool isGacha = false;
    // Shared: a player item made from this record refers to the same list. Null when the SDK sent none.
    NubraGachaContentList content;
};

struct NubraBundlePriceData {
    int currencyId = 0;
    int value = 0;
};

struct NubraBundleItemData {
    int id = 0;
    std::string type;
    int amount = 0;
};

struct NubraBundleData {
    int id = 0;
    std::string name;
    std::vector<NubraBundlePriceData> prices;
    std::vector<NubraBundleItemData> items;
    std::string imageUrl;
    std::string displayName;
    std::string displayDescription;
};

struct NubraShopImageEntry {
    std::string name;
    std::string imageUrl;
};

struct NubraShopEntryData {
    int id = 0;
    std::string type;
    std::string label;
    int position = 0;
    std::vector<NubraShopImageEntry> imageEntries;
};

struct NubraShopTabData {
    std::string name;
    std::vector<NubraShopImageEntry> imageEntries;
    std::vector<NubraShopEntryData> entries;
};

struct NubraGameData {
    std::vector<NubraCurrencyData> currencies;
    std::vector<NubraItemData> items;
    std::vector<NubraBundleData> bundles;
    std::vector<NubraShopTabData> shop;
};

// Player data: the SDK's wallet and inventory.

struct PlayerCurrencyData : NubraCurrencyData {
    int currentBalance = 0;
    int delta = 0;

    PlayerCurrencyData() = default;
    // Copies the seven catalogue fields; balance and delta stay 0.
    explicit PlayerCurrencyData(const NubraCurrencyData& source) : NubraCurrencyData(source) {}
};

struct PlayerItemData : NubraItemData {
    int amount = 0;
    int delta = 0;
    int value = 0;

    PlayerItemData() = default;
    // Copies the nine catalogue fields (the content list is shared, not copied); the own fields stay 0.
    explicit PlayerItemData(const NubraItemData& source) : NubraItemData(source) {}
};

struct PlayerDataUpdatedData {
    std::string reason;
    std::vector<PlayerItemData> items;
    std::vector<PlayerCurrencyData> currencies;
};

struct WalletData {
    std::vector<PlayerCurrencyData> currencies;
    int64_t offset = 0;
    std::string logic;
};

struct InventoryData {
    std::vector<PlayerItemData> items;
    int64_t offset = 0;
    std::string logic;
};

// Packages and promotions.

struct PackageItemData {
    std::string id;
    std::string type;
    std::string value;
};

struct PackageData {
    int id = 0;
    std::string packageId;
    std::vector<PackageItemData> items;
    std::string discountLabel;
};

struct NubraPromotionAffectedEntity {
    int id = 0;
    std::string type;
};

struct NubraPromotionExtraEntity {
    int id = 0;
    std::string type;
    int amount = 0;
};

struct NubraPromotionPriceOverride {
    int id = 0;
    std::string type;
    int amount = 0;
};

struct NubraPromotionGameAsset {
    std::string name;
    std::string locale;
    std::string position;
    std::string type;
    std::string value;
};

struct NubraPromotionData {
    int id = 0;
    std::string name;
    int amountPurchased = 0;
    int maxPurchase = 0;
    std::string label;
    int64_t startDate = 0;
    int64_t endDate = 0;
    std::vector<NubraPromotionAffectedEntity> affectedEntities;
    std::vector<NubraPromotionExtraEntity> extraEntities;
    std::vector<NubraPromotionPriceOverride> priceOverride;
    std::vector<NubraPromotionGameAsset> gameAssets;
};

// Tiered events.

struct TieredEventReward {
    int id = 0;
    std::string imageUrl;
    std::string type;
    int amount = 0;
};

struct TieredEventTier {
    int id = 0;
    std::string name;
    int entityId = 0;
    std::string entityType;
    int entityTierStart = 0;
    int entityTierEnd = 0;
    std::string imageUrl;
    std::vector<TieredEventReward> rewards;
};

struct TieredEvent {
    int id = 0;
    std::string name;
    std::string type;
    int64_t startDate = 0;
    int64_t endDate = 0;
    std::string imageUrl;
    std::vector<TieredEventTier> tiers;
};

struct TieredEventProgress {
    int tieredEventId = 0;
    int currentTierId = 0;
    int previousAmount = 0;
    int currentAmount = 0;
    std::vector<int> completedTiers;
    std::vector<int> claimableTiers;
};

struct ShowProgressResponse : TieredEventProgress {
    std::string url;
};

struct TieredEventTierRewardData {
    int id = 0;
    std::vector<TieredEventReward> rewards;
};

struct ClaimRewardData : TieredEventProgress {
    std::vector<TieredEventTierRewardData> tiers;
};

// Keyed by id; in JSON the keys are the ids as decimal texts.
struct TieredEventsOverview {
    std::map<int, TieredEvent> tieredEvents;
    std::map<int, TieredEventProgress> progress;
};

struct TieredEventsResponseData {
    std::vector<TieredEvent> tieredEvents;
    std::vector<TieredEventProgress> progress;
};

// User-data merge.

struct ConflictedGameStateObject {
    std::string access;
    std::string data;
};

struct ConflictedGameState {
    std::vector<ConflictedGameStateObject> gameStates;
};

struct ConflictedPlayerData {
    WalletData wallet;
    InventoryData inventory;
};

struct MetaData {
    int64_t clientTime = 0;
    int timezoneOffset = 0;
    std::string deviceModel;
    int64_t serverTime = 0;
    std::string appVersion;
};

struct MergeConflictData {
    ConflictedPlayerData playerData;
    ConflictedGameState gameState;
    MetaData metaData;
};

struct MergeConflict {
    static constexpr const char* Local = "local";
    static constexpr const char* Remote = "remote";
    static constexpr const char* Merge = "merge";

    MergeConflictData localData;
    MergeConflictData remoteData;
};

// The answer to a runtime permission request.
struct PermissionResponseObject {
    std::string permission;
    bool granted = false;
    bool permanentlyDenied = false;
};

// Written into tracking events: absent texts go out as null.

struct LevelCompleteObjectUsed {
    SdkText objectId;
    SdkText objectType;
    int objectCount = 0;
    std::vector<int> objectTimings;
};

// One wallet change of a tracking event ("type": the currency type's number).
struct TrackingCurrency {
    SdkText name;
    int currentBalance = 0;
    int delta = 0;
    int type = 0;
};

// One inventory change of a tracking event ("type": the item type's number).
struct TrackingItem {
    SdkText name;
    int amount = 0;
    int delta = 0;
    int type = 0;
    SdkText uniqueItemId;
    SdkText uniqueItemIdType;
};

// Ad type text to enum: trimmed, any letter case; Unknown for anything else (no log line).
enumAdType ParseAdType(const std::string& text);
const char* AdTypeName(enumAdType t);

// Reads "true"/"false" in any case around blanks; absent counts as false; nullopt for other texts.
std::optional<bool> ParseSdkBool(const std::optional<std::string>& text);

// A JSON object key read as a decimal int ("-3", "12"); false for anything else.
bool ParseIntKey(std::string_view key, int& out);

}  // namespace nubra

// The records the game used before they moved into the SDK namespace.
using nubra::enumAdType;
using nubra::NubraAdFinishedResponse;
using nubra::NubraErrorMessage;
using nubra::AdTypeName;
using nubra::ParseAdType;
using nubra::ParseSdkBool;
using NubraAdReward = nubra::AdvertisementRewardData;
