#pragma once
// One money-bought pack offered in a popup or as a button of the offer bar: its picture, title and
// price (crossed out against an old price, or the limited offer's price with its countdown), either
// with buy buttons or with a preview button that the host answers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "services/ServicesHooks.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}
class PackIcons;
struct DataIAPPack;

class IAPPackView : public eng::Component {
public:
    static constexpr float kTimerRefreshSeconds = 0.2f;

    struct PurchaseButton {
        eng::Ref<eng::SceneObject> button;
        eng::Ref<eng::Text> currentPrice, oldPrice;
        void SetTexts(const std::string& currentPriceText, const std::string& oldPriceText);
        void SetActive(bool active) const;
    };

    bool disableWhenTimerIsOver = false;
    bool useThumbnailImages = false;
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> inEffects, outEffects;
    eng::Ref<eng::Image> imagePack;
    eng::Ref<eng::Text> textPackTitle;
    eng::Ref<eng::SceneObject> objectDiscount;
    PurchaseButton purchaseButtonNormal, purchaseButtonSale;
    eng::Ref<eng::SceneObject> buttonPreview;
    eng::Ref<eng::SceneObject> objectPurchasingOverlay;
    eng::Ref<eng::SceneObject> imageAmountBanner;
    eng::Ref<eng::Text> textAmountBannerValue;
    eng::Ref<MGGUI::MGEffectsGroup> limitedOfferInEffect, limitedOfferOutEffect;
    eng::Ref<eng::Text> textLimitedOfferTimeValue;
    eng::Ref<eng::SceneObject> objectHighlightEffectsContainer;
    eng::Ref<eng::SceneObject> objectRibbonContainer;
    eng::Ref<eng::Text> textRibbon;
    eng::Ref<eng::SceneObject> objectFlavorText;
    eng::Ref<eng::Text> textPackFlavorPartOne;
    eng::Ref<eng::SceneObject> objectAlsoRemovesAds;

    int cellpackIndex = 0;
    float updateTextVisualsRefreshCooldown = 0.0f;
    std::string originLocation;
    std::string clickedCharacterOrRideIdentifier;
    std::string currentPackLimitedOfferKey;
    std::string lastTimeStringSet;
    bool isShowingLimitedOffer = false;
    bool shouldShowPreviewButton = false;
    std::function<void()> onClickedPreview, onClose, onPurchaseCallback;
    PopupEventType popupType = PopupEventType::None;

    IAPPackView() { SetFrameCallbacks(eng::kUpdate); }

    void ShowPurchaseButton(int packId, const std::string& location, const std::string& clickedIdentifier,
                            std::function<void()> onPurchase, std::function<void()> onClosed);
    void ShowPreviewButton(int packId, const std::string& location, const std::string& clickedIdentifier,
                           std::function<void()> onPreview, std::function<void()> onClosed);
    bool IsShowing() const { return isShowing_; }
    void Hide();
    void DeactivateView();

    void OnCloseRequest();
    void OnPreviewPackButtonClick();
    void OnPurchaseButtonClick();
    void OnIAPPurchaseCallback(const std::optional<std::string>& msg, int packId, const std::string& iap);

    void UpdateValues();
    // The product sold now and the one whose price is crossed out ("" for none).
    struct Pricing {
        std::string sell, old;
    };
    static Pricing ProductsOf(const DataIAPPack& pack);
    // The remaining-time text of the offer: "00:00" below an hour, "00:00:00" from an hour on.
    static std::string TimeLeftText(int seconds);
    static std::string FlavorText(const std::string& translation);

    void Update() override;

private:
    void Show(int packId, const std::string& location, const std::string& clickedIdentifier, bool preview);
    void UpdatePricing(const DataIAPPack& pack);
    void TrackClick(const std::string& action) const;
    std::string ShownIap() const;
    eng::Routine ShowRoutine();
    PackIcons* Icons();

    bool isShowing_ = false;
    PackIcons* packIcons_ = nullptr;
    eng::RoutineHandle showRoutine_;
};
