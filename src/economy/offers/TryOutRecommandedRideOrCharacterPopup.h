#pragma once
// The recommended try-out before a race: the recommended character or ride with its stat gains over
// the player's selection, and one race with it for diamonds, a rewarded video or free. It only takes
// the payment; the caller starts the try-out and the race.

#include <functional>
#include <string>

#include "economy/offers/BoostView.h"

namespace eng {
class Image;
}
class IAPInstantBuyCurrencyPopupView;

class TryOutRecommandedRideOrCharacterPopup : public BoostView {
public:
    static constexpr const char* kReason = "Try-out Button ( Recommended Popup )";

    eng::Ref<eng::Text> subTitleText, diamondsCostText;
    eng::Ref<eng::SceneObject> buyUsingDiamondsButton, buyUsingVideoAdButton, buyForFreeButton;
    eng::Ref<eng::Image> rideImage, characterImage;
    eng::Ref<eng::SceneObject> rideParentObject, characterParentObject;
    StatUpgradeDescription statOneRide, statTwoRide, statThreeRide;
    StatUpgradeDescription statOneCharacter, statTwoCharacter, statThreeCharacter;
    eng::Ref<IAPInstantBuyCurrencyPopupView> instantBuyCurrencyPopup;

    bool hasRideIdentifier = false;
    std::string rideIdentifier, characterIdentifier;
    bool showForcedTryoutPopup = false;
    bool isAdAvailable = false;
    int diamondsCost = 0;
    std::function<void()> hasWatchedAdOrHasPurchasedTryout, hasClickedClose;

    void ShowRide(const std::string& rideId, bool forced, std::function<void()> accept, std::function<void()> close);
    void ShowCharacter(const std::string& characterId, bool forced, std::function<void()> accept,
                       std::function<void()> close);
    void Hide() override;
    void UpdateAdAvailability(bool value);
    void UpdateButtonsAndCalculateDiamondsCost();
    void UpdateLevelValues();

    void OnTryOutWithDiamondsClicked();
    void OnTryOutWithAdClicked();
    void OnTryOutButtonClicked();
    void OnClosedButtonClicked();

    static std::string SelectedCharacterId();
    static std::string SelectedRideId();

private:
    void Open(bool ride, const std::string& identifier, bool forced, std::function<void()> accept,
              std::function<void()> close);
    void UpdatePictureAndSubtitle();
    void AskForAd();
    // A try-out is paid for only while the profile still has one for today.
    static bool TryOutLeftToday();
};
