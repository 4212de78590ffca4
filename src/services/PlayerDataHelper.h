#pragma once
// The game-side view of the SDK-held wallet and inventory: reloaded whenever the SDK reports a
// change; change requests are forwarded to the SDK, which applies them and reports back.

#include <optional>
#include <string>
#include <vector>

#include "services/NubraPlayerData.h"
#include "services/NubraRecords.h"

class NubraAndroidTesselImplementation;

namespace Tessel::PlayerData {

class PlayerDataHelper {
public:
    // Reads the first wallet and inventory from that SDK instance.
    explicit PlayerDataHelper(NubraAndroidTesselImplementation& sdk);

    std::optional<PlayerData::Wallet> Wallet;        // absent until the first successful load
    std::optional<PlayerData::Inventory> Inventory;  // likewise

    // Reload from the facade's SDK instance ("UserDataMergeSuccessful", "UserDataAvailable" and
    // "PlayerDataUpdated"); false when nothing changed.
    bool UpdatePlayerData();
    bool PlayerDataUpdatedHandler() { return UpdatePlayerData(); }

    // Replaces both containers from the SDK's records (an absent list is an empty one).
    void AddDataToHelper(const std::vector<nubra::PlayerCurrencyData>& walletCurrencies,
                         const std::vector<nubra::PlayerItemData>& inventoryItems);

    bool InventoryHasItem(int itemId) const;
    // -1 without data or without such an entry.
    int GetCurrencyBalance(int currencyId) const;
    int GetItemAmount(int itemId) const;
    std::vector<PlayerItem> GetGachas() const;

    static void BuyBundle(int bundleId, const OptText& reason, const OptText& location,
                          const OptText& reasonDetails = std::nullopt, const OptText& transactionId = std::nullopt);
    static void OpenGacha(int gachaId, const OptText& reason, const OptText& location,
                          const OptText& reasonDetails = std::nullopt);

    // How many loads were asked for (constructor and reloads), for the debug console and tests.
    int updates() const { return updates_; }

private:
    int updates_ = 0;
    bool Load(NubraAndroidTesselImplementation& sdk);
};

}  // namespace Tessel::PlayerData
