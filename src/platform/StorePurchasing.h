#pragma once
// The device's store purchasing service as the game uses it: products registered by id and type, an
// initialisation answered once through a listener, purchases started by id, delivered purchases that
// the game answers Pending (keep it, deliver it again later) or Complete and confirms later, failures
// with a reason, and per product its localized price text, decimal price and description.
// Every answer reaches the listener on the main thread. The desktop build's store is DesktopStore.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
enum class InitializationFailureReason { PurchasingUnavailable = 0, NoProductsAvailable = 1, AppNotKnown = 2 };
enum class PurchaseFailureReason {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};
enum class PurchaseProcessingResult { Complete = 0, Pending = 1 };

// The reasons' names ("UserCancelled"), and back; nullopt for a text that names none.
const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);
std::optional<InitializationFailureReason> InitializationFailureReasonFromString(std::string_view name);
std::optional<PurchaseFailureReason> PurchaseFailureReasonFromString(std::string_view name);
inline constexpr PurchaseFailureReason kAllPurchaseFailureReasons[] = {
    PurchaseFailureReason::PurchasingUnavailable, PurchaseFailureReason::ExistingPurchasePending,
    PurchaseFailureReason::ProductUnavailable,    PurchaseFailureReason::SignatureInvalid,
    PurchaseFailureReason::UserCancelled,         PurchaseFailureReason::PaymentDeclined,
    PurchaseFailureReason::DuplicateTransaction,  PurchaseFailureReason::Unknown};

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localizedPriceString;  // with the currency sign ("$0.99")
    double localizedPrice = 0.0;       // the same as a number (0.99)
    std::string localizedTitle;
    std::string localizedDescription;
    std::string isoCurrencyCode;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = false;
    // Of the purchase being delivered; empty on a product that is not being delivered.
    std::string transactionID;
    // The store's purchase record of that purchase (JSON text).
    std::string receipt;
    bool hasReceipt() const { return !receipt.empty(); }
};

// The products to register, in order; an id added again keeps its first registration.
class ConfigurationBuilder {
public:
    ConfigurationBuilder& AddProduct(const std::string& id, ProductType type);
    const std::vector<ProductDefinition>& products() const { return products_; }

private:
    std::vector<ProductDefinition> products_;
};

// Handed over by a successful initialisation: lists the products, starts and confirms purchases.
class StoreController {
public:
    virtual ~StoreController() = default;
    // Registered products in registration order, with their store data.
    virtual std::vector<Product> products() const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    // Confirms the purchase `product.transactionID` names; a purchase answered Pending stays
    // undelivered to the store's books until this.
    virtual void ConfirmPendingPurchase(const Product& product) = 0;
};

// Store-specific extras; the game uses none.
class ExtensionProvider {
public:
    virtual ~ExtensionProvider() = default;
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason error) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product& purchasedProduct) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized(std::shared_ptr<StoreController> controller,
                               std::shared_ptr<ExtensionProvider> extensions) = 0;
};

class StorePurchasing {
public:
    // Starts the store with these products. The listener is answered exactly once (initialised or
    // failed), later; then the store delivers the purchases it still holds unconfirmed. It is held
    // weakly: a listener that is gone by then hears nothing.
    static void Initialize(std::weak_ptr<StoreListener> listener, const ConfigurationBuilder& builder);
};

}  // namespace platform
