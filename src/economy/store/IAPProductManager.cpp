/*
 * Registers the product ids, starts the platform store and carries one purchase at a time from
 * request to answer. Initialize fills the configuration and hands the store a weak reference to
 * this object; the store reports back through OnInitialized or OnInitializeFailed, and Purchase
 * can start once a controller has arrived. A pending purchase is marked by purchasingCallback,
 * with its id in purchasingProductId and TesselIAP::ActivePurchasingIAP. Answer clears all three
 * and passes on the outcome, while purchases delivered by the store enter through ProcessPurchase.
 */
#include "economy/store/IAPProductManager.h"

#include <algorithm>

#include "economy/store/TesselIAP.h"
#include "engine/core/Log.h"
#include "race/GameController.h"

namespace {

constexpr const char* kSource = "IAPProductManager";

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void Debug(const std::string& line) {
    if (GameController::debugMessagesActive) eng::Log::Info(kSource, line);
}

}  // namespace

// Initialize registers these as consumables and the ids of the other lists as non-consumables, so
// moving an id between this list and the others changes its product type.
const std::vector<std::string> IAPProductManager::StoreProducts = {
    "com.veloracoral.diamondpack2", "com.veloracoral.diamondpack3", "com.veloracoral.diamondpack4",
    "com.veloracoral.diamondpack5", "com.veloracoral.diamondpack6", "com.veloracoral.diamondsale2"};
const std::vector<std::string> IAPProductManager::PackProducts = {
    "com.veloracoral.alloutfits", "com.veloracoral.allvehiclepack", "com.veloracoral.alloutfitsvehiclespack",
    "com.veloracoral.armypack",   "com.veloracoral.firepack",       "com.veloracoral.goldpack",
    "com.veloracoral.usapack"};
const std::vector<std::string> IAPProductManager::CharacterProducts = {"com.veloracoral.superhero"};
// The same id also stands in CharacterProducts, so Initialize passes it to AddProduct twice: the
// lists make 17 calls for 16 different ids.
const std::vector<std::string> IAPProductManager::RideProducts = {"com.veloracoral.superhero"};
const std::vector<std::string> IAPProductManager::MiscProducts = {};
// Registered with the store like the others, but GetProducts leaves them out unless includeFake is
// set.
const std::vector<std::string> IAPProductManager::FakeProducts = {"com.veloracoral.allridespacksale",
                                                                  "com.veloracoral.allcharacterssale"};

void IAPProductManager::Initialize() {
    // A repeated call does not add the products again, yet it still starts the store below.
    if (!configured) {
        for (const auto& id : StoreProducts) configuration.AddProduct(id, platform::ProductType::Consumable);
        for (const auto* list : {&PackProducts, &CharacterProducts, &RideProducts, &MiscProducts, &FakeProducts})
            for (const auto& id : *list) configuration.AddProduct(id, platform::ProductType::NonConsumable);
        configured = true;
    }
    Debug("IAPProductManager::Initialize: starting the store with " + std::to_string(configuration.products().size()) +
          " products");
    // weak_from_this gives a usable reference only while a shared_ptr owns this object, so the
    // manager must be created as one.
    platform::StorePurchasing::Initialize(weak_from_this(), configuration);
}

// Looks in the configuration filled by Initialize, so it needs no store controller.
bool IAPProductManager::IsRegistered(const std::string& productId) const {
    const auto& products = configuration.products();
    return std::any_of(products.begin(), products.end(),
                       [&](const platform::ProductDefinition& d) { return d.id == productId; });
}

// The callback tells the early exits apart: nullopt means there is no store controller,
// "already_purchasing" means another purchase is pending. Neither exit touches the pending
// purchase.
void IAPProductManager::Purchase(const std::string& iap, Callback callback) {
    Debug("IAPProductManager::Purchase: " + iap);
    if (!storeController) {
        eng::Log::Error(kSource, "IAPProductManager::Purchase: StoreController == null!");
        if (callback) callback(std::nullopt);
        return;
    }
    if (purchasingCallback) {
        eng::Log::Warn(kSource, "Purchase \"" + iap + "\" called while already processing a purchase!");
        if (callback) callback(std::string("already_purchasing"));
        return;
    }
    // The pending state is complete before InitiatePurchase, so an answer arriving during that
    // call already finds its callback.
    TesselIAP::ActivePurchasingIAP = iap;
    purchasingCallback = std::move(callback);
    purchasingProductId = iap;
    storeController->InitiatePurchase(iap);
}

std::vector<platform::Product> IAPProductManager::GetProducts(bool includeFake) const {
    if (!storeController) return {};
    // This is a copy, so removing the fake products leaves the controller's own list whole.
    std::vector<platform::Product> all = storeController->products();
    if (!includeFake)
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [](const platform::Product& p) { return IsFakeProduct(p.definition.id); }),
                  all.end());
    return all;
}

bool IAPProductManager::IsStoreProduct(const std::string& productId) { return Contains(StoreProducts, productId); }
bool IAPProductManager::IsFakeProduct(const std::string& productId) { return Contains(FakeProducts, productId); }

void IAPProductManager::RestorePurchases(std::function<void(bool)> callback) {
    if (callback) callback(false);
}

void IAPProductManager::OnInitialized(std::shared_ptr<platform::StoreController> controller,
                                      std::shared_ptr<platform::ExtensionProvider> extensions) {
    storeController = std::move(controller);
    extensionProvider = std::move(extensions);
    isInitialized = true;
    Debug("IAPProductManager::OnInitialized");
}

void IAPProductManager::OnInitializeFailed(platform::InitializationFailureReason error) {
    // The flag says the initialisation has finished, so the main menu goes on.
    isInitialized = true;
    eng::Log::Error(kSource, std::string("Tessel IAP initialization failed! Reason: ") + platform::ToString(error));
}

void IAPProductManager::OnPurchaseFailed(const platform::Product& product, platform::PurchaseFailureReason reason) {
    Debug("IAPProductManager::OnPurchaseFailed: " + product.definition.id + " " + platform::ToString(reason));
    // A failure reported while no callback is waiting has nobody to answer and is only logged.
    if (!purchasingCallback) return;
    Answer(platform::ToString(reason));
}

// The callback is moved out and the pending state cleared before it is called, so it may start
// another Purchase without being told "already_purchasing". The explicit nullptr is needed because
// a moved-from std::function is not guaranteed to be empty.
void IAPProductManager::Answer(const std::string& outcome) {
    Callback callback = std::move(purchasingCallback);
    purchasingCallback = nullptr;
    purchasingProductId.clear();
    TesselIAP::ActivePurchasingIAP.clear();
    if (callback) callback(outcome);
}

platform::PurchaseProcessingResult IAPProductManager::ProcessPurchase(const platform::Product& purchasedProduct) {
    return ProcessPurchaseInternal(purchasedProduct);
}
