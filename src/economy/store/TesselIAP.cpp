/*
 * Guards and forwards purchases to a product manager that is created late, by a routine that waits
 * for the game data. The static calls look up the facade and its manager each time and give a
 * plain negative answer while either is absent. A screen's purchase passes through checks, then
 * the shared IsPurchasing flag, then the manager, and comes back through one closing step that
 * undoes the flag and overlay. Outcomes travel as optional strings, where a number means success
 * and other text names a failure.
 */
#include "economy/store/TesselIAP.h"

#include <memory>

#include "app/PopupUtil.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/NumberParse.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"

namespace {

constexpr const char* kSource = "TesselIAP";

// Exists() is asked before Instance(), so callers get null when there is no facade and have to
// handle it.
TesselIAP* Facade() { return TesselIAP::Exists() ? TesselIAP::Instance() : nullptr; }

// Null in two cases: there is no facade, or its InitializeRoutine has not yet got past its waits
// and created the manager.
IAPProductManager* Manager() {
    TesselIAP* f = Facade();
    return f ? f->Products() : nullptr;
}

}  // namespace

void TesselIAP::Start() { ReInitialize(); }

// Does not touch IsPurchasing or show popups; that is PurchaseFromScreen's part. Both early exits
// still answer the callback, because a caller may be holding an overlay open until it hears back.
void TesselIAP::Purchase(const std::string& iap, Callback callback) {
    if (GameController::debugMessagesActive) eng::Log::Info(kSource, "TesselIAP::Purchase: " + iap);
    TesselIAP* facade = Facade();
    if (!facade) {
        if (callback) callback(std::string("not_initialized"));
        return;
    }
    if (!facade->products) {
        if (callback) callback(std::string("PurchasingUnavailable"));
        return;
    }
    facade->products->Purchase(iap, std::move(callback));
}

bool TesselIAP::IsInitialized() {
    IAPProductManager* m = Manager();
    return m && m->IsInitialized();
}

bool TesselIAP::CanMakePayments() {
    IAPProductManager* m = Manager();
    return m && m->CanMakePayments();
}

// Returns a copy of the first match, so the result stays usable after the manager's list changes.
// An unknown id and an uninitialised store give the same empty answer.
std::optional<platform::Product> TesselIAP::GetProductByIAPId(const std::string& packIdIAP) {
    IAPProductManager* m = Manager();
    if (!m || !m->IsInitialized()) return std::nullopt;
    for (const platform::Product& p : m->GetProducts(true))
        if (p.definition.id == packIdIAP) return p;
    return std::nullopt;
}

std::vector<platform::Product> TesselIAP::GetStoreProducts(bool) {
    IAPProductManager* m = Manager();
    std::vector<platform::Product> out;
    if (!m || !m->IsInitialized()) return out;
    for (const platform::Product& p : m->GetProducts(true))
        if (IAPProductManager::IsStoreProduct(p.definition.id)) out.push_back(p);
    return out;
}

std::optional<platform::Product> TesselIAP::GetNoAdsProduct() {
    return GetProductByIAPId(IAPProductManager::NoAdsProduct);
}

// Expects a failure: a successful outcome such as "250" would fall through to "error_generic", so
// test IsSuccess first. No outcome at all and unlisted words such as "not_initialized" also get
// the generic popup.
std::string TesselIAP::ErrorPopupFor(const std::optional<std::string>& msg) {
    if (!msg) return "error_generic";
    if (*msg == "save_failed") return "iap_error_savefailed";
    if (*msg == "PurchasingUnavailable") return "iap_error_purchasingunavailable";
    if (*msg == "ExistingPurchasePending") return "iap_error_existingpurchasepending";
    if (*msg == "ProductUnavailable") return "iap_error_productunavailable";
    // Cancelling was the player's own choice, and a refused second purchase says nothing about the
    // running one, so neither gets a popup.
    if (*msg == "UserCancelled" || *msg == "already_purchasing") return "";
    return "error_generic";
}

void TesselIAP::ShowErrorPopupForMessage(const std::optional<std::string>& msg) {
    std::string popup = ErrorPopupFor(msg);
    if (!popup.empty()) PopupUtil::Show(popup, true, nullptr);
}

// The parsed number is thrown away; only whether it parses matters. "250" is a success, while
// "save_failed" and an empty optional are not.
bool TesselIAP::IsSuccess(const std::optional<std::string>& outcome) {
    int32_t diamonds = 0;
    return outcome && eng::Str::TryParseInt(*outcome, diamonds);
}

void TesselIAP::PurchaseFromScreen(const std::string& iap, std::function<void(bool)> overlay, Callback onOutcome) {
    if (IsPurchasing) {
        eng::Log::Error(kSource, "Already purchasing!");
        return;
    }
    // Nothing has been started at this point, so the overlay and onOutcome are not called.
    if (iap.empty() || !IsInitialized()) {
        if (TesselIAP* f = Facade()) f->ReInitialize();
        PopupUtil::Show("error_nointernet", true, nullptr);
        return;
    }
    // Another screen's purchase still waits for its answer: that one keeps its flag and overlay.
    if (IAPProductManager* m = Manager(); m && m->IsAwaitingPurchase()) {
        eng::Log::Error(kSource, "Already purchasing!");
        if (onOutcome) onOutcome(std::string("already_purchasing"));
        return;
    }
    IsPurchasing = true;
    // Captures its callbacks by value because the answer can arrive after this function has
    // returned.
    auto finish = [overlay, onOutcome](const std::optional<std::string>& outcome) {
        if (overlay) overlay(false);
        // Cleared before the popup and onOutcome, so a handler that starts another purchase from
        // there is not refused by the old flag.
        IsPurchasing = false;
        if (!IsSuccess(outcome)) {
            eng::Log::Error(kSource, "OnPurchaseCallback: " + outcome.value_or("null"));
            ShowErrorPopupForMessage(outcome);
        }
        if (onOutcome) onOutcome(outcome);
    };
    // Goes through finish although nothing was sent, so that the flag set just above is cleared
    // and the screen gets its outcome.
    if (!CanMakePayments()) {
        finish(std::string("PurchasingUnavailable"));
        return;
    }
    if (overlay) overlay(true);
    Purchase(iap, finish);
}

// Does nothing while the tutorial is active or due, so the store stays uninitialised until a later
// call, such as the one PurchaseFromScreen makes.
void TesselIAP::ReInitialize() {
    if (Tutorial::IsActive() || Tutorial::ShouldPlay) return;
    // Stops an earlier routine that may still be waiting, so that two of them do not initialise
    // the manager.
    if (initializeRoutine) StopRoutine(initializeRoutine);
    initializeRoutine = StartRoutine(InitializeRoutine());
}

eng::Routine TesselIAP::InitializeRoutine() {
    // Until the profile's load has finished: a delivery saved before the daily quests were read from
    // the profile would write them over.
    while (!GameController::DataSheet() || !GameController::PlayerData() ||
           (DataManager::Exists() && DataManager::Instance()->IsLoadingLocalPlayerData()))
        co_await eng::NextFrame{};
    // Checked again because the tutorial may have become active or due during the wait.
    if (Tutorial::IsActive() || Tutorial::ShouldPlay) co_return;
    // A restart keeps the existing manager and only initialises it again, so pointers handed out
    // by Products() stay valid.
    if (!products) products = std::make_shared<IAPProductManager>();
    products->Initialize();
}

void TesselIAP::RestorePurchases(std::function<void(bool)> callback) {
    if (products && products->IsInitialized()) {
        products->RestorePurchases(std::move(callback));
        return;
    }
    if (callback) callback(false);
}

void TesselIAP::SaveOnlineIAP() { StartRoutine(SaveOnlineIAPRoutine(IAPProductManager::C_IAP_RETRIES)); }

// `retries` counts the attempts left after the current one: starting from 2, saves run with 2, 1
// and 0 left, three in all, and -1 ends the loop.
eng::Routine TesselIAP::SaveOnlineIAPRoutine(int retries) {
    for (bool first = true;; first = false) {
        if (!first) co_await eng::WaitRealSeconds{kOnlineSaveRetrySeconds};
        // Fetched anew on each pass, since the profile may be gone or logged out after the wait.
        PlayerData* profile = ProfileLinks::Profile();
        if (!profile || profile->LoginToken.empty() || retries < 0) co_return;
        // -1 means no answer yet, 0 failed and 1 saved. The value is shared with the callback so
        // that a late answer still has somewhere to write if this routine has been stopped.
        auto answer = std::make_shared<int>(-1);
        ProfileLinks::SavePlayerData(true, [answer](bool ok) { *answer = ok ? 1 : 0; });
        while (*answer < 0) co_await eng::NextFrame{};
        if (GameController::debugMessagesActive)
            eng::Log::Info(kSource, fmt::format("SaveOnlineIAP: {} with {} retries left", *answer ? "saved" : "failed",
                                                retries));
        if (*answer == 1) co_return;
        --retries;
    }
}

ENG_REFLECT { eng::Reflect<TesselIAP>("TesselIAP"); }
