#pragma once
// The single store offer: one store item (a diamond pack) for money, as a popup over a screen or as
// a button of the offer bar. While the item's limited offer runs it sells the sale product, shows
// the regular price crossed out and counts the offer down.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "economy/store/PurchaseButton.h"
#include "economy/store/StoreProductData.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace eng {
class Text;
class Image;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}
class StoreIcons;

class IAPStoreView : public eng::Component {
public:
    static constexpr float kRefreshSeconds = 0.2f;

    bool disableWhenTimerIsOver = false;
    bool buyOnlyOncePerGameversion = false;
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> inEffects, outEffects;
    eng::Ref<eng::SceneObject> discountObject;
    PurchaseButton purchaseButtonNormal, purchaseButtonSale;
    eng::Ref<MGGUI::MGEffectsGroup> limitedOfferInEffect, limitedOfferOutEffect;
    eng::Ref<eng::Text> textLimitedOfferTimeValue;
    eng::Ref<eng::Image> mainImage;
    eng::Ref<eng::Text> titleText;
    eng::Ref<eng::SceneObject> objectPurchasingOverlay;
    std::shared_ptr<StoreIcons> storeIcons;

    std::string iap, originLocation, originalIap, currentPackLimitedOfferKey;
    bool isShowingLimitedOffer = false;
    bool closeOnButtonClicked = false;
    float updateTextValuesRefreshCooldown = 0.0f;
    std::function<void()> onClose;
    std::optional<StoreProductData> storeProductData;

    IAPStoreView();

    bool IsShowing() const { return isShowing_; }
    void ShowPurchaseButton(const std::string& iap, const std::string& location, bool closeOnButtonClicked,
                            std::function<void()> onClose);
    void Hide();
    void DeactivateView();
    void OnCloseRequest();
    void OnPurchaseButtonClick();
    void OnIAPPurchaseCallback(const std::optional<std::string>& msg);

    // "00:00" below an hour, "00:00:00" from an hour on; negative as zero.
    static std::string FormatTimeLeft(int seconds);

    void Update() override;

private:
    void UpdateValues();
    void UpdatePricing(const DataStoreItem& item);
    eng::Routine ShowRoutine();
    bool KeyRuns(const std::string& key) const;

    bool isShowing_ = false;
    eng::RoutineHandle showRoutine_;
};
