#pragma once
// The full-screen offer of one store pack: its name, how many characters, rides and diamonds it
// gives, its price (old price and countdown while it is on sale) over the 3D preview stage of its
// riders; the player buys it through the store or closes the screen.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/DataStoreModels.h"
#include "economy/offers/IAPPackView.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class CanvasGroup;
class Image;
class Text;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}

class PackPreviewViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kFromGameplay = "Promo Popup ( Coming from gameplay )";
    static constexpr float kCountdownRefreshSeconds = 0.2f;

    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Text> textAlsoRemovesAds, textPackName, textCharacters, textCharactersPlus, textCharactersValue,
        textRides, textRidesPlus, textRidesValue, textDiamondsValue, limitedOfferTimeText;
    eng::Ref<eng::Image> imageDiamond;
    IAPPackView::PurchaseButton buttonPurchaseNormal, buttonPurchaseSale;
    eng::Ref<eng::SceneObject> buttonContinue;
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> saleEffectsOnShow, saleEffectsOnHide;
    eng::Ref<eng::SceneObject> objectPurchasingOverlay;
    eng::Ref<eng::SceneObject> statsPanelObject;
    eng::Ref<MGGUI::MGViewController> playerStatsViewController;
    // A copy: the data sheet may be replaced while the screen shows.
    std::optional<DataIAPPack> pack;
    bool shouldShowLimitedOffer = false;
    bool inputIsBlocked = false;
    bool hasPurchased = false;
    bool didComeFromGameplay = false;
    bool backButtonIsBlocked = false;
    float updateTextVisualsRefreshCooldown = 0.0f;
    int numberOfCharacters = 0, numberOfRides = 0, numberOfDiamonds = 0;
    std::string originLocation;
    std::string selectedIdentifier;
    std::function<void()> externalBackButtonAction;
    eng::Ref<eng::Component> mainMenuBackgroundCamera;

    PackPreviewViewController() { SetFrameCallbacks(eng::kUpdate); }

    bool IsShowing() const { return isShowing_; }
    void SetData(const DataIAPPack* pack, const std::string& originLocation, const std::string& selectedIdentifier);

    void OnPurchasePack();
    void OnNoThanksClicked();
    void Back() override;
    void PlayHideEffects();
    void OnIAPPurchaseCallback(const std::optional<std::string>& msg);

    // Minutes and seconds below an hour, hours, minutes and seconds from an hour on.
    static std::string CountdownText(int seconds);
    // Whether the pack's preview slides its riders down the ramp.
    static bool IsRampPack(const DataIAPPack& pack);

    void Awake() override;
    void Update() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;

private:
    void UpdateValues();
    void UpdatePricing();
    void ShowPreviewMode();
    void RefreshCountdown();
    void TrackPreviewPopupClickEvent(const std::string& action) const;
    eng::Routine FindBackgroundCameraRoutine();
    eng::Routine CloseAfterPurchaseRoutine();

    bool isShowing_ = false;
};
