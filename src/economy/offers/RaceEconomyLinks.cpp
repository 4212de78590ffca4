/*
 * Fills the race's hook table with lambdas, so race code reaches the reward manager, the powerup
 * screen and the two purchase popups through plain eng::Component pointers. A hook that takes a
 * component casts it to the concrete view and does nothing when the type does not match. Those
 * that hand over a callback report the outcome as a bool, so the caller knows whether the callback
 * was taken. Install has to run before the race calls these hooks.
 */
#include "economy/offers/RaceEconomyLinks.h"

#include "economy/rewards/RewardManager.h"
#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/offers/PowerupViewController.h"
#include "engine/core/Log.h"
#include "race/RaceLinks.h"
#include "race/tutorial/Tutorial.h"

void RaceEconomyLinks::Install() {
    RaceLinks& links = RaceLinks::Get();
    links.economy.Reward = [](RewardSource source, const DataReward& reward, const std::string& location,
                              const std::string& callbackParam, std::function<void()> callback, int depth) {
        // The callback runs even when nothing is granted, so a caller waiting for it to continue
        // its flow is not stuck. The false result tells it that the reward itself was not given.
        if (!RewardManager::Exists()) {
            eng::Log::Error("RaceEconomyLinks", "No reward manager in this scene; the reward at " + location +
                                                    " is not granted");
            if (callback) callback();
            return false;
        }
        RewardManager::Instance()->Reward(source, reward, location, callbackParam, std::move(callback), depth);
        return true;
    };
    links.rewardScreenIsShowing = [] { return RewardManager::Exists() && RewardManager::Instance()->RewardScreenIsShowing(); };
    // On a false result the callback is dropped without being called, so the caller has to go on
    // by itself.
    links.setPowerupSelectedCallback = [](eng::Component* screen, std::function<void()> callback) {
        auto* powerups = dynamic_cast<PowerupViewController*>(screen);
        if (!powerups) return false;
        powerups->onPowerupSelectedCallback = std::move(callback);
        return true;
    };
    links.economy.SetPowerupAdAvailable = [](eng::Component* screen, bool available) {
        if (auto* powerups = dynamic_cast<PowerupViewController*>(screen)) powerups->SetAdAvailable(available);
    };
    links.economy.SetPowerUps = [](eng::Component* screen, const std::vector<std::string>& ids) {
        if (auto* powerups = dynamic_cast<PowerupViewController*>(screen)) powerups->SetPowerUps(ids);
    };
    links.economy.ShowBuyDiamondsPopup = [](eng::Component* popup, int cost, std::function<void()> onClosed) {
        auto* view = dynamic_cast<IAPInstantBuyCurrencyPopupView*>(popup);
        if (!view) return false;
        view->ShowBuyDiamondsPopup(cost, std::move(onClosed));
        return true;
    };
    links.economy.ShowPurchaseButton = [](eng::Component* popup, const std::string& iap, const std::string& location,
                                          bool closeOnClick, std::function<void()> onClose) {
        auto* view = dynamic_cast<IAPStoreView*>(popup);
        if (!view) return false;
        view->ShowPurchaseButton(iap, location, closeOnClick, std::move(onClose));
        return true;
    };
    // Either popup type may arrive through the same pointer, so the casts are tried in turn. A
    // null or unrelated component counts as not showing.
    links.economy.PopupIsShowing = [](eng::Component* popup) {
        if (auto* a = dynamic_cast<IAPInstantBuyCurrencyPopupView*>(popup)) return a->IsShowing();
        if (auto* b = dynamic_cast<IAPStoreView*>(popup)) return b->IsShowing();
        return false;
    };
    // The tutorial asks the race links for the store restart; the economy registered it on Tutorial.
    links.economy.StoreReInitialize = [] {
        // The function is empty until something registers it, and calling an empty std::function
        // throws.
        if (Tutorial::reInitializeStore) Tutorial::reInitializeStore();
    };
    links.economy.HidePopup = [](eng::Component* popup) {
        if (auto* a = dynamic_cast<IAPInstantBuyCurrencyPopupView*>(popup)) a->Hide();
        if (auto* b = dynamic_cast<IAPStoreView*>(popup)) b->Hide();
    };
}
