#pragma once
// The purchase facade's worker: holds the game's fixed product catalogue, is the store service's
// listener, starts purchases, and grants, saves and confirms what the store delivers. A delivered
// purchase is confirmed only once its goods are saved, and a ledger of settled transactions in the
// profile keeps any purchase from being granted twice, whatever crashes in between.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/data/DateTime.h"
#include "platform/StorePurchasing.h"

struct IAPDelivery;

class IAPProductManager : public platform::StoreListener, public std::enable_shared_from_this<IAPProductManager> {
public:
    // One outcome text per purchase; none while the store has handed over no controller.
    using Callback = std::function<void(const std::optional<std::string>&)>;

    static const std::vector<std::string> StoreProducts;
    static const std::vector<std::string> PackProducts;
    static const std::vector<std::string> CharacterProducts;
    static const std::vector<std::string> RideProducts;
    static const std::vector<std::string> MiscProducts;
    static const std::vector<std::string> FakeProducts;
    static constexpr const char* NoAdsProduct = "com.veloracoral.noads";
    static constexpr int C_IAP_RETRIES = 3;

    // Failure words of deliveries that grant nothing (the selling screens show "error_generic").
    static constexpr const char* kInvalidPurchase = "invalid_purchase";
    static constexpr const char* kUnknownProduct = "unknown_product";

    void Initialize();
    void Purchase(const std::string& iap, Callback callback);
    std::vector<platform::Product> GetProducts(bool includeFake) const;
    static bool IsStoreProduct(const std::string& productId);
    static bool IsFakeProduct(const std::string& productId);
    bool CanMakePayments() const { return true; }
    bool IsInitialized() const { return isInitialized; }
    void RestorePurchases(std::function<void(bool)> callback);
    // A purchase's callback waits for its outcome.
    bool IsAwaitingPurchase() const { return static_cast<bool>(purchasingCallback); }
    bool IsRegistered(const std::string& productId) const;
    // Deliveries granted whose local save has not answered yet.
    bool HasDeliveriesInFlight() const { return !transactionsInFlight.empty(); }
    const std::shared_ptr<platform::StoreController>& StoreController() const { return storeController; }

    // Listener.
    void OnInitializeFailed(platform::InitializationFailureReason error) override;
    platform::PurchaseProcessingResult ProcessPurchase(const platform::Product& purchasedProduct) override;
    void OnPurchaseFailed(const platform::Product& product, platform::PurchaseFailureReason reason) override;
    void OnInitialized(std::shared_ptr<platform::StoreController> controller,
                       std::shared_ptr<platform::ExtensionProvider> extensions) override;

    // Confirms this delivery's purchases to the store (after the local save).
    void ConfirmPurchase(const IAPDelivery& delivery);

private:
    // IAPPurchaseDelivery.cpp.
    platform::PurchaseProcessingResult ProcessPurchaseInternal(const platform::Product& purchasedProduct);
    void OnLocalSave(const std::shared_ptr<IAPDelivery>& delivery, bool success);
    // A delivery that grants nothing: logged, reported, answered with the word, left unconfirmed.
    platform::PurchaseProcessingResult Refuse(const platform::Product& product, const char* word,
                                              const std::string& why);
    bool IsPlayersPurchase(const platform::Product& product) const;
    void Answer(const std::string& outcome);

    bool configured = false;
    platform::ConfigurationBuilder configuration;
    std::shared_ptr<platform::StoreController> storeController;
    std::shared_ptr<platform::ExtensionProvider> extensionProvider;
    bool isInitialized = false;
    Callback purchasingCallback;
    // The product of the purchase the callback waits for.
    std::string purchasingProductId;
    // Transactions delivered in this run (a purchase's own delivery brings a new one), and those whose
    // local save is still outstanding.
    std::set<std::string> deliveredTransactions;
    std::set<std::string> transactionsInFlight;
};
