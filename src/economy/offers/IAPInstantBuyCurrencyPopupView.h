#pragma once
// The not-enough-currency popup: missing gold bought with diamonds (100 gold a diamond) or a video,
// or missing diamonds bought with the first diamond pack of the store table that covers the price.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "economy/store/PurchaseButton.h"
#include "economy/store/StoreProductData.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class Text;
class Image;
class Sprite;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}
class StoreIcons;

class IAPInstantBuyCurrencyPopupView : public eng::Component {
public:
    static constexpr int kGoldPerDiamond = 100;

    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> inEffects, outEffects;
    eng::Ref<eng::Text> titleText, descriptionText;
    eng::Ref<eng::SceneObject> containerBuyWithMoney;
    PurchaseButton buttonBuyWithMoney, buttonBuyWithDiscount;
    eng::Ref<eng::Text> diamondAmountSubText;
    eng::Ref<eng::SceneObject> containerBuyWithDiamonds;
    eng::Ref<eng::Text> goldAmountSubText, diamondAmountInButtonText;
    eng::Ref<eng::SceneObject> buyWithAdsButton, objectPurchasingOverlay;
    eng::Ref<eng::Image> mainImage;
    std::shared_ptr<eng::Sprite> goldSprite;
    std::shared_ptr<StoreIcons> storeIcons;

    std::optional<StoreProductData> diamondProduct;
    std::function<void(int)> onNotEnoughDiamonds;
    std::function<void()> onAdRewardReceived, onPopupClosed;
    int amountOfDiamondsToBuyGold = 0;
    int amountOfGoldToBuy = 0;
    bool isBuyingGold = false;

    bool IsShowing() const { return isShowing_; }
    void ShowBuyGoldPopup(int costOfProduct, bool needsToShowAds, std::function<void(int)> onNotEnoughDiamonds,
                          std::function<void()> onRewardAdCompleted, std::function<void()> onPopupClosed);
    void ShowBuyDiamondsPopup(int costOfProduct, std::function<void()> onPopupClosed);
    void Hide();
    void DeactivateView();
    void SetIsAdsAvailable(bool value);
    void ShowPurchaseOverlay();
    void HidePurchaseOverlay();

    void OnPurchaseGoldButtonClick();
    void OnPurchaseDiamondsButtonClick();
    void OnWatchAdForGold();
    void OnIAPPurchaseCallback(const std::string& iap, const std::optional<std::string>& msg);

    // Diamonds that buy the gold: a started hundred costs a whole diamond.
    static int DiamondsForGold(int gold);
    // The first "diamonds" store item, in sheet order, that gives at least `diamonds`; none without.
    static const DataStoreItem* GetNearestDiamondPack(int diamonds);
    // The full price (gold or diamonds) the last request was to cover.
    int shownCost() const { return shownCost_; }

private:
    eng::Routine ShowRoutine();
    eng::Routine LoadDiamondProductForCost(int diamondCostOfProduct);
    void UpdateTextAndImages();
    void Close();
    void StartShow();

    bool isShowing_ = false;
    bool closed_ = false;  // set by a close while a show request runs
    int shownCost_ = 0;
    eng::RoutineHandle showRoutine_, loadRoutine_;
};
