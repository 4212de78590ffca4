#pragma once
// The game-side, read-only view of the SDK's game-data catalogue, rebuilt whenever the SDK reports
// new game data or promotions.

#include <optional>
#include <string>
#include <vector>

#include "services/NubraGameData.h"
#include "services/NubraRecords.h"

class NubraAndroidTesselImplementation;

namespace Tessel::GameData {

class NubraGameDataHelper {
public:
    // Reads the first catalogue from that SDK instance.
    explicit NubraGameDataHelper(NubraAndroidTesselImplementation& sdk);

    std::vector<Currency> Currencies;
    std::vector<Item> Items;
    std::vector<Bundle> Bundles;
    std::optional<GameData::Shop> Shop;  // absent until the first successful load

    // Loads the catalogue again; false when the SDK gave nothing usable (the view keeps what it had).
    bool RefreshData(NubraAndroidTesselImplementation& sdk);
    // The facade's handler of "NubraGameDataAvailable" and "PromotionsAvailable".
    void NubraGameDataHandler();
    // Reloads from the facade's SDK instance, without the information line on an empty answer.
    bool UpdateNubraGameData();

    // Replaces the view's content from the SDK's records (an absent list is an empty one).
    void AddDataToHelper(const std::vector<nubra::NubraCurrencyData>& currencies,
                         const std::vector<nubra::NubraItemData>& items,
                         const std::vector<nubra::NubraBundleData>& bundles,
                         const std::vector<nubra::NubraShopTabData>& shop);

    // First match in list order; names compare exactly (case-sensitive) and an empty name never
    // matches. The pointers stay valid until the next load.
    const Currency* GetCurrency(int currencyId) const;
    const Currency* GetCurrency(const std::string& name) const;
    const Item* GetItem(int itemId) const;
    const Item* GetItem(const std::string& name) const;
    const Bundle* GetBundle(int bundleId) const;
    const Bundle* GetBundle(const std::string& name) const;
    // First item that matches and is a gacha; earlier matches that are not gachas are passed over.
    const Item* GetGacha(const std::string& name) const;
    const Item* GetGacha(int gachaId) const;
    std::vector<Item> GetAllGachas() const;

    // How many loads were asked for (constructor and reloads), for the debug console and tests.
    int updates() const { return updates_; }

private:
    int updates_ = 0;
    bool Load(NubraAndroidTesselImplementation& sdk, bool reportEmpty);
};

}  // namespace Tessel::GameData
