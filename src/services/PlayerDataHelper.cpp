/*
 * Keeps a local copy of the player's wallet and inventory and answers lookups from it. The
 * constructor and UpdatePlayerData both go through Load, which fetches the two texts from the SDK,
 * parses both and only then hands the records to AddDataToHelper, so a failure in either text
 * leaves the earlier containers in place. Bundle purchases and gacha openings are passed straight
 * to the SDK and do not touch the copy here.
 */
#include "services/PlayerDataHelper.h"

#include "engine/core/Log.h"
#include "services/Nubra.h"
#include "services/NubraAndroidTesselImplementation.h"
#include "services/NubraRecordLists.h"
#include "services/NubraRecordsJson.h"

namespace Tessel::PlayerData {
namespace {
constexpr const char* kSource = "NubraPlayerData";

// The record list of a wallet or inventory answer; an answer that parses to nothing gives an absent
// list, so that container becomes empty.
template <typename R>
std::vector<R> ContainerList(const nlohmann::ordered_json& root, const char* key) {
    if (root.is_null()) return {};
    return ReadRecords<R>(ArrayMember(root, key, kSource), std::string("$.") + key, kSource);
}

// Text that is not JSON, or JSON that is not an object, is no wallet or inventory at all.
bool ParseContainer(const std::string& text, nlohmann::ordered_json& out, const char* what) {
    if (!ParseSdkJson(text, out, kSource)) return false;
    if (out.is_null() || out.is_object()) return true;
    eng::Log::Errorf(kSource, "SDK {} is not a JSON object; player data kept", what);
    return false;
}
}  // namespace

// The result of this first load is dropped: when it fails, both containers stay absent and the
// lookups return false, -1 or an empty list.
PlayerDataHelper::PlayerDataHelper(NubraAndroidTesselImplementation& sdk) { Load(sdk); }

bool PlayerDataHelper::UpdatePlayerData() { return Load(Nubra::Instance()); }

bool PlayerDataHelper::Load(NubraAndroidTesselImplementation& sdk) {
    // Counted before anything can fail, so unsuccessful loads are included.
    ++updates_;
    std::optional<std::string> wallet = sdk.GetWalletFromSdk();
    std::optional<std::string> inventory = sdk.GetInvetoryFromSdk();
    if (!wallet || !inventory) return false;
    nlohmann::ordered_json walletTree, inventoryTree;
    if (!ParseContainer(*wallet, walletTree, "wallet") || !ParseContainer(*inventory, inventoryTree, "inventory"))
        return false;
    // Reached only when both trees are usable; a JSON null has passed ParseContainer and becomes
    // an empty list here.
    AddDataToHelper(ContainerList<nubra::PlayerCurrencyData>(walletTree, "currencies"),
                    ContainerList<nubra::PlayerItemData>(inventoryTree, "items"));
    return true;
}

void PlayerDataHelper::AddDataToHelper(const std::vector<nubra::PlayerCurrencyData>& walletCurrencies,
                                       const std::vector<nubra::PlayerItemData>& inventoryItems) {
    std::vector<PlayerCurrency> currencies;
    currencies.reserve(walletCurrencies.size());
    for (const auto& c : walletCurrencies) currencies.emplace_back(c);
    std::vector<PlayerItem> items;
    items.reserve(inventoryItems.size());
    for (const auto& i : inventoryItems) items.emplace_back(i);
    // Both lists are complete before either container is replaced. emplace destroys the old
    // container, so references and pointers to its entries end here.
    Wallet.emplace(std::move(currencies));
    Inventory.emplace(std::move(items));
}

// An entry is enough; its amount is not looked at, so an item listed with amount 0 still counts.
bool PlayerDataHelper::InventoryHasItem(int itemId) const {
    if (!Inventory) return false;
    for (const PlayerItem& i : Inventory->Items())
        if (i.Id() == itemId) return true;
    return false;
}

// The first entry with the id wins. A result of 0 comes from a real entry, so test for -1 before
// calculating with it.
int PlayerDataHelper::GetCurrencyBalance(int currencyId) const {
    if (!Wallet) return -1;
    for (const PlayerCurrency& c : Wallet->Currencies())
        if (c.Id() == currencyId) return c.CurrentBalance();
    return -1;
}

int PlayerDataHelper::GetItemAmount(int itemId) const {
    if (!Inventory) return -1;
    for (const PlayerItem& i : Inventory->Items())
        if (i.Id() == itemId) return i.Amount();
    return -1;
}

// Returns copies, which stay usable after a reload has replaced Inventory.
std::vector<PlayerItem> PlayerDataHelper::GetGachas() const {
    std::vector<PlayerItem> out;
    if (!Inventory) return out;
    for (const PlayerItem& i : Inventory->Items())
        if (i.IsGacha()) out.push_back(i);
    return out;
}

void PlayerDataHelper::BuyBundle(int bundleId, const OptText& reason, const OptText& location,
                                 const OptText& reasonDetails, const OptText& transactionId) {
    Nubra::Instance().BuyBundle(bundleId, reason, location, reasonDetails, transactionId);
}

void PlayerDataHelper::OpenGacha(int gachaId, const OptText& reason, const OptText& location,
                                 const OptText& reasonDetails) {
    Nubra::Instance().OpenGacha(gachaId, reason, location, reasonDetails);
}

}  // namespace Tessel::PlayerData
