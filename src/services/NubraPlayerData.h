/*
 * Holds read-only copies of the player's currencies and items, each a catalogue entry extended
 * with the player's own numbers. The two containers take a finished list by value and hand it out
 * by const reference; they have no way to edit it. Their Add and Subtract are static and forward
 * to the SDK singleton, so a request needs no container and leaves the existing ones as they were.
 * To show new balances, a new container has to be built from newer SDK records.
 */
#pragma once
// The SDK-held wallet and inventory of the player (not the profile's PlayerData): balances and stock
// as the SDK last reported them, and change requests forwarded to the SDK.

#include <optional>
#include <string>
#include <vector>

#include "services/NubraGameData.h"

namespace Tessel::PlayerData {

using OptText = std::optional<std::string>;

// A catalogue currency plus the player's balance and delta, so it can be used wherever a
// GameData::Currency is read.
class PlayerCurrency : public GameData::Currency {
public:
    // The entry is taken by value and moved into the base; a caller that is done with its own
    // entry can move it in to avoid a copy.
    PlayerCurrency(GameData::CatalogueEntry entry, int currentBalance, int delta)
        : Currency(std::move(entry)), currentBalance_(currentBalance), delta_(delta) {}
    // The cast shows the record as its catalogue part, so the base constructor reads the shared
    // fields and only the two player numbers are read here. Both are copied as they stand: the
    // delta is not added to the balance.
    explicit PlayerCurrency(const nubra::PlayerCurrencyData& s)
        : Currency(static_cast<const nubra::NubraCurrencyData&>(s)), currentBalance_(s.currentBalance),
          delta_(s.delta) {}
    int CurrentBalance() const { return currentBalance_; }
    int Delta() const { return delta_; }

private:
    int currentBalance_, delta_;
};

// A catalogue item plus the owned amount and a value. Slicing applies as with any derived class:
// copying one into a GameData::Item by value drops both numbers.
class PlayerItem : public GameData::Item {
public:
    // Here too, entry and content are moved into the base, while amount and value are stored
    // without a range check.
    PlayerItem(GameData::CatalogueEntry entry, bool isGacha, std::vector<GameData::GachaContent> content, int amount,
               int value)
        : Item(std::move(entry), isGacha, std::move(content)), amount_(amount), value_(value) {}
    // The item's delta is not kept.
    explicit PlayerItem(const nubra::PlayerItemData& s)
        : Item(static_cast<const nubra::NubraItemData&>(s)), amount_(s.amount), value_(s.value) {}
    int Amount() const { return amount_; }
    int Value() const { return value_; }

private:
    int amount_, value_;
};

// Change requests go to the SDK only; the view changes when the SDK reports "PlayerDataUpdated".
class Wallet {
public:
    // Takes ownership of the list. Order and duplicates are kept as given, since nothing sorts or
    // merges the currencies.
    explicit Wallet(std::vector<PlayerCurrency> currencies) : currencies_(std::move(currencies)) {}
    // The reference is valid only while this wallet lives; copy the list to keep it longer than
    // the snapshot.
    const std::vector<PlayerCurrency>& Currencies() const { return currencies_; }

    // Reason and location have no default, so each caller must state them, if only as
    // std::nullopt. An absent text and an empty one stay different values all the way to the SDK
    // call.
    static void Add(int currencyId, int amount, const OptText& reason, const OptText& location,
                    const OptText& reasonDetails = std::nullopt, const OptText& transactionId = std::nullopt);
    static void Subtract(int currencyId, int amount, const OptText& reason, const OptText& location,
                         const OptText& reasonDetails = std::nullopt, const OptText& transactionId = std::nullopt);

private:
    std::vector<PlayerCurrency> currencies_;
};

// Built like Wallet, with the same split between the held snapshot and static requests.
class Inventory {
public:
    explicit Inventory(std::vector<PlayerItem> items) : items_(std::move(items)) {}
    const std::vector<PlayerItem>& Items() const { return items_; }

    static void Add(int itemId, int amount, const OptText& reason, const OptText& location,
                    const OptText& reasonDetails = std::nullopt, const OptText& transactionId = std::nullopt);
    static void Subtract(int itemId, int amount, const OptText& reason, const OptText& location,
                         const OptText& reasonDetails = std::nullopt, const OptText& transactionId = std::nullopt);

private:
    std::vector<PlayerItem> items_;
};

// The SDK's standard reason texts for wallet and inventory changes.
struct PlayerDataUpdateReasons {
    // Being static inline, each text is one object for the whole program and needs no definition
    // in a .cpp file. Wallet and Inventory pass a reason on unchanged, so an edit to a text here
    // also changes what the SDK receives.
    static inline const std::string RewardAds = "Reward Ads";
    static inline const std::string ItemBought = "Item Bought";
    static inline const std::string ItemSold = "Item Sold";
    static inline const std::string EventReward = "Event Reward";
    static inline const std::string LoginReward = "Login Reward";
    static inline const std::string IAP = "IAP";
    static inline const std::string PlayerLevelUp = "Player Level Up";
    static inline const std::string LevelComplete = "Level Complete";
    static inline const std::string ItemUpgrade = "Item Upgrade";
    static inline const std::string BonusFeatures = "Bonus Features";
    static inline const std::string Trade = "Trade";
    static inline const std::string ClientServerMismatch = "Client-Server Mismatch";
    static inline const std::string ItemPickedUp = "Item Picked Up";
    static inline const std::string ServerUpdate = "Server Update";
    // Some texts differ from their member names, as here, so the name cannot stand in for the
    // text.
    static inline const std::string DailyBonus = "Daily Bonus From Client";
    static inline const std::string Rush = "Rush";
    static inline const std::string Gift = "Gift";
    static inline const std::string Cancel = "Cancel";
    static inline const std::string Collection = "Collection";
    static inline const std::string Reset = "Reset";
    static inline const std::string InitialValue = "Initial Value";
    static inline const std::string Deeplink = "Deeplink From Client";
    static inline const std::string PushNotification = "Push Notification From Client";
    static inline const std::string LiveEvent = "Live Event From Client";
    static inline const std::string OpenGacha = "Open Gacha";
    static inline const std::string DebugTest = "Debug test";
    static inline const std::string TierReward = "Tiered Reward From Client";
};

}  // namespace Tessel::PlayerData
