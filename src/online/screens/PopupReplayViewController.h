#pragma once
// The popup of a listed player's row on the daily-challenge screen: the player's name, character,
// ride and stats, and the choice to race or watch that player's ghost, free, for diamonds or a video.
// It collects the choice and its price; the screen's callbacks decide what follows. A diamond price
// is taken only once the ghost has arrived (TakePendingPayment), so a failed download costs nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "online/screens/DailyChallengeCellData.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
class DataCharacter;
class DataRide;

class PopupReplayViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kRaceSetting = "dailychallenge_race_ghost_diamonds_cost";
    static constexpr const char* kObserveSetting = "dailychallenge_observe_ghost_diamonds_cost";
    static constexpr const char* kRaceReason = "Daily Challenge Race Ghost";
    static constexpr const char* kObserveReason = "Daily Challenge Observe Ghost";

    eng::Ref<eng::SceneObject> raceWithDiamondsButtonObj, raceWithAdsButtonObj, raceFreeButtonObj;
    eng::Ref<eng::SceneObject> observeWithDiamondsButtonObj, observeWithAdsButtonObj, observeFreeButtonObj;
    eng::Ref<eng::SceneObject> characterAndRideParentObj, characterOnlyParentObj;
    eng::Ref<eng::Text> playerNameText, raceDiamondsCostText, observeDiamondsCostText;
    std::vector<eng::Ref<eng::Image>> characterImages;
    eng::Ref<eng::Image> rideImage;
    // Objects holding the selection screen's stat bars (StatBlocksContainer).
    std::vector<eng::Ref<eng::SceneObject>> balanceStats, boostStats, specialStats;
    std::vector<eng::Ref<eng::SceneObject>> accelerationStats, speedStats, strengthStats;
    // The object of the instant-buy popup (IAPInstantBuyCurrencyPopupView); may be unset.
    eng::Ref<eng::SceneObject> instantBuyCurrencyScreen;

    int32_t raceDiamondsCost = 5, observeDiamondsCost = 5;
    bool raceHasAdsSetting = false, observeHasAdsSetting = false;
    std::function<void(bool)> onWillRace, onWillObserve;
    std::function<void()> externalBackButtonAction;
    std::optional<DailyChallengeCellData> cellData;
    std::string loadedCharacterImageName, loadedRideImageName;

    bool isAdAvailable() const { return _isAdAvailable; }
    void setIsAdAvailable(bool value);

    void SetButtonCallbacks(std::function<void(bool)> race, std::function<void(bool)> observe);
    void SetStatData(const DailyChallengeCellData& data);
    void SetAdAvailable(bool available) { setIsAdAvailable(available); }

    void OnClickedRaceForAd();
    void OnClickedRaceForDiamonds();
    void OnClickedRaceForFree();
    void OnClickedObserveForAd();
    void OnClickedObserveForDiamonds();
    void OnClickedObserveForFree();

    // The diamond button's action without the top-screen check: -1 does nothing; too few diamonds offer
    // the instant buy and answer false; enough answer true and leave the price pending.
    void PayWithDiamonds(bool race);
    // The diamonds of the choice just made for diamonds: taken when its ghost arrived (false when the
    // wallet no longer holds them), dropped when it did not. Without one, Take answers true.
    bool TakePendingPayment();
    void DropPendingPayment() { pendingPayment_.reset(); }
    bool HasPendingPayment() const { return pendingPayment_.has_value(); }

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void Back() override;

    void UpdateValues();
    void UpdateCellDataVisuals();

private:
    struct Payment {
        int32_t diamonds;
        std::string reason;
    };
    void UpdateStatVisuals(const DataCharacter* character, const DataRide* ride);

    bool _isAdAvailable = false;
    bool raceDiamondsRefused_ = false, observeDiamondsRefused_ = false;
    std::optional<Payment> pendingPayment_;
};

// The rewatch screen after an observed ghost reached its end: on to the menu, watch again, or race.
class RewatchDailyChallengeViewController : public MGGUI::MGViewController {
public:
    eng::Ref<eng::Text> diamondAmountText;

    void Start() override;
    void ViewDidAppear(bool animated) override;
    void OnClickedNextButton();
    // Next's way back into the menus: the profile's navigation tokens by game mode and try-out.
    void SetNavigationTokens();
    void OnClickedWatchButton();
    void OnClickedRaceButton();
};
