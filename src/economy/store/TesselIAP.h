#pragma once
// The purchase facade: the one entry for every screen that sells for money. It starts the store
// service with the game's catalogue once the data sheet and the profile are loaded (never while the
// tutorial runs or is due), starts purchases, turns failure words into error popups, keeps the
// app-wide purchase-in-progress flag and runs the online saves after a purchase. Lives for the run.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "economy/store/IAPProductManager.h"
#include "engine/core/Routine.h"

class TesselIAP : public Singleton<TesselIAP> {
public:
    using Callback = IAPProductManager::Callback;
    static constexpr float kOnlineSaveRetrySeconds = 5.0f;

    // Set by a selling screen just before it starts a purchase, cleared when the purchase answers.
    static inline bool IsPurchasing = false;
    // The product of the purchase started last; "" for none.
    static inline std::string ActivePurchasingIAP;

    // Starts the purchase of `iap`; `callback` is answered exactly once with the outcome: the
    // decimal number of diamonds granted, "save_failed", "already_purchasing", a store failure
    // reason, "not_initialized", "PurchasingUnavailable", a delivery's failure word, or none.
    static void Purchase(const std::string& iap, Callback callback);
    static bool IsInitialized();
    static bool CanMakePayments();
    // Registered products (hidden ones included); none before a successful initialisation.
    static std::optional<platform::Product> GetProductByIAPId(const std::string& packIdIAP);
    // The diamond products in the store's order (never the hidden ones).
    static std::vector<platform::Product> GetStoreProducts(bool includeFake);
    static std::optional<platform::Product> GetNoAdsProduct();
    // The popup of a failure word ("" for none), and showing it.
    static std::string ErrorPopupFor(const std::optional<std::string>& msg);
    static void ShowErrorPopupForMessage(const std::optional<std::string>& msg);
    // An outcome counts as success exactly when it is a whole number.
    static bool IsSuccess(const std::optional<std::string>& outcome);

    // The selling screens' one way to buy: refused while a purchase runs ("Already purchasing!");
    // an empty product id or a store that is not ready restarts the store and shows
    // "error_nointernet"; otherwise the flag is set, the overlay shown, the purchase started, and
    // on its answer the overlay hidden, the flag cleared and any failure shown. A purchase refused
    // as "already_purchasing" leaves the running one's flag and overlay alone.
    static void PurchaseFromScreen(const std::string& iap, std::function<void(bool show)> overlay, Callback onOutcome);

    void ReInitialize();
    void RestorePurchases(std::function<void(bool)> callback);
    // The online save after a purchase: at once, then up to C_IAP_RETRIES more times, 5 s apart,
    // while the player is logged in.
    void SaveOnlineIAP();
    IAPProductManager* Products() const { return products.get(); }

    void Start() override;

private:
    eng::Routine InitializeRoutine();
    eng::Routine SaveOnlineIAPRoutine(int retries);

    eng::RoutineHandle initializeRoutine;
    std::shared_ptr<IAPProductManager> products;
};
