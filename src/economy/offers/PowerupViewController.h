#pragma once
// The powerup screen before a race: a row of powerups bought for diamonds, one of them free for a
// rewarded video while videos are available, the level's best time, and the start button that
// switches on what was bought, saves and lets the race go on. At tutorial step 13 it moves the
// tutorial to step 14, where the powerups cost nothing and buying one starts the race.

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
struct DataPowerup;
class IAPInstantBuyCurrencyPopupView;
class IAPStoreView;
class SpriteCollectionSO;

class PowerupViewController : public MGGUI::MGViewController {
public:
    static constexpr int C_defaultDiamondCost = 2;
    // randomFreePowerup: not drawn yet, or the free-for-video offer switched off for this appearance.
    static constexpr int kNotDrawn = -1;
    static constexpr int kOfferOff = INT_MIN;
    static constexpr float kVideoInputBlockSeconds = 5.0f;
    static constexpr float kAvailabilityDelaySeconds = 0.2f;

    struct PowerupContainer {
        std::string powerupIdentifier;
        eng::Ref<eng::SceneObject> root;
        eng::Ref<eng::Text> titleText, diamondCostText;
        eng::Ref<eng::SceneObject> buttonWatchVideo;
        eng::Ref<eng::Image> mainImage;
        eng::Ref<eng::SceneObject> buttonContainer, readyTextContainer;
    };

    std::function<void()> onPowerupSelectedCallback;
    std::vector<PowerupContainer> powerupContainers;
    eng::Ref<eng::Text> textPlayerDiamondsValue, textHighscore;
    eng::Ref<eng::SceneObject> inputblockingBlackOverlay;
    eng::Ref<eng::SceneObject> highscoreRootObj;
    eng::Ref<IAPInstantBuyCurrencyPopupView> instantBuyDiamondsView;
    eng::Ref<IAPStoreView> storeIAPPopupView;
    std::shared_ptr<SpriteCollectionSO> spriteCollectionSO;

    int randomFreePowerup = kNotDrawn;
    bool userHasAlreadyBoughtAPowerup = false;
    bool ignoreInput = false;
    float currentCooldownIgnoreInput = 0.0f;
    bool isVideoAvailable = false;
    std::vector<std::string> defaultPowerups;
    bool shouldRevertPowerupsToDefault = true;

    PowerupViewController() { SetFrameCallbacks(eng::kUpdate); }

    void SetAdAvailable(bool adAvailable);
    void SetPowerUps(const std::vector<std::string>& powerupIDs);
    // The price of a slot's powerup now: 0 at tutorial step 14, the default for a sheet price of -1.
    int PriceOf(const DataPowerup& row) const;
    // The sheet's price, with the default for -1.
    static int SheetPriceOf(const DataPowerup& row);
    // The best-time text: "00:00.00" for the unlock time of exactly an hour.
    static std::string BestTimeText(float seconds);
    const std::vector<const DataPowerup*>& PowerupsToActivateOnStart() const { return powerupsNeededToActivateOnStart; }

    void OnBuyDiamondsButtonClicked(int index);
    void OnBuyDiamondsButtonClicked0() { OnBuyDiamondsButtonClicked(0); }
    void OnBuyDiamondsButtonClicked1() { OnBuyDiamondsButtonClicked(1); }
    void OnBuyDiamondsButtonClicked2() { OnBuyDiamondsButtonClicked(2); }
    void OnWatchVideoButtonClicked(int index);
    void OnWatchVideoButtonClicked0() { OnWatchVideoButtonClicked(0); }
    void OnWatchVideoButtonClicked1() { OnWatchVideoButtonClicked(1); }
    void OnWatchVideoButtonClicked2() { OnWatchVideoButtonClicked(2); }
    void OnStartLevelButtonClicked();
    // The answer of a rewarded video shown for a slot.
    void OnVideoAnswer(bool success, int index);

    void Back() override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;

private:
    void UpdateValues();
    void DetermineRandomFreePowerup();
    void ApplyPowerupForIndex(int index, bool hasWatchedAd);
    void SetInputBlocked(bool blocked);
    void RequestAvailability();
    bool OfferOff() const { return randomFreePowerup == kOfferOff; }
    eng::Routine AvailabilityRoutine();
    std::vector<const DataPowerup*> powerupsNeededToActivateOnStart;
};
