// Fuzzes the purchase record a delivery reads: any bytes give the purchases it lists (each with a
// product and a transaction, bounded) or a clear refusal; and a delivery carrying such a record is
// either granted whole or neither granted nor confirmed, never a crash.
#include <cstddef>
#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzQuiet.h"
#include "data/DataManager.h"
#include "data/DataStoreModels.h"
#include "data/ParsedDataSheet.h"
#include "economy/store/IAPProductManager.h"
#include "economy/store/IAPPurchaseRecord.h"
#include "engine/data/Files.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"

namespace {

// A sheet selling one diamond product, a manager with the game's catalogue, and saves that fail at
// once (so every grant is taken back again).
std::shared_ptr<IAPProductManager> Prepare() {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "sp_fuzz_purchase_record";
    std::filesystem::create_directories(folder);
    eng::Files::SetDataFolder(folder.string());
    auto sheet = std::make_shared<ParsedDataSheet>();
    DataStoreItem item;
    item.category = "diamonds";
    item.value = 80;
    item.iap = "com.veloracoral.diamondpack2";
    sheet->StoreItems = std::make_shared<DataStoreItemModel>(std::vector<DataStoreItem>{item});
    DataManager::SetDataSheet(sheet);
    DataManager::SetPlayerData(std::make_shared<PlayerData>());
    ProfileLinks::Get().savePlayerData = [](bool, std::function<void(bool)> answer) {
        if (answer) answer(false);
    };
    auto manager = std::make_shared<IAPProductManager>();
    manager->Initialize();  // registers the catalogue; the store's answer never comes here
    return manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::shared_ptr<IAPProductManager> manager = Prepare();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto record = IAPPurchaseRecord::Parse(text, &error);
    if (!record) {
        if (error.empty()) __builtin_trap();
    } else {
        if (record->purchases.size() > IAPPurchaseRecord::kMaxPurchases) __builtin_trap();
        for (const auto& e : record->purchases) {
            if (e.productId.empty() || e.transactionId.empty() || e.originalTransactionId.empty()) __builtin_trap();
            if (e.productId.size() > IAPPurchaseRecord::kMaxTextLength) __builtin_trap();
        }
    }
    // The same record handed over with a delivery of the one product the sheet sells.
    platform::Product product;
    product.definition = {"com.veloracoral.diamondpack2", platform::ProductType::Consumable};
    product.transactionID = "T.fuzz";
    product.receipt = std::string(text);
    PlayerData& profile = *DataManager::PlayerData();
    int before = profile.Currencies.currencyData.diamondAmount;
    // Granted and, the save failing, taken back whole; or refused. Never confirmed, never kept.
    if (manager->ProcessPurchase(product) != platform::PurchaseProcessingResult::Pending) __builtin_trap();
    if (manager->HasDeliveriesInFlight()) __builtin_trap();
    if (profile.Currencies.currencyData.diamondAmount != before) __builtin_trap();
    if (!profile.settledPurchaseTransactions.empty()) __builtin_trap();
    return 0;
}
