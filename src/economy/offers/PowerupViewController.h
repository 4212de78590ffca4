#pragma once
// The powerup screen before a race (least form): a row of powerups bought for diamonds, and the start
// button that switches on what was bought, saves and lets the race go on. At tutorial step 13 it
// moves the tutorial to step 14, where the powerups cost nothing and buying one starts the race.

#include <functional>
#include <string>
#include <vector>

#include "ui_framework/MGViewController.h"

namespace eng {
class Text;
}
struct DataPowerup;

class PowerupViewController : public MGGUI::MGViewController {
public:
    static constexpr int C_defaultDiamondCost = 2;

    struct PowerupContainer {
        std::string powerupIdentifier;
        eng::Ref<eng::SceneObject> root;
        eng::Ref<eng::Text> titleText, diamondCostText;
        eng::Ref<eng::SceneObject> buttonContainer, readyTextContainer;
    };

    std::function<void()> onPowerupSelectedCallback;
    std::vector<PowerupContainer> powerupContainers;
    eng::Ref<eng::Text> textPlayerDiamondsValue;
    eng::Ref<eng::Component> instantBuyDiamondsView;

    bool userHasAlreadyBoughtAPowerup = false;
    bool isVideoAvailable = false;
    std::vector<std::string> defaultPowerups;
    bool shouldRevertPowerupsToDefault = true;

    void SetAdAvailable(bool adAvailable);
    void SetPowerUps(const std::vector<std::string>& powerupIDs);
    // The price of a slot's powerup now: 0 at tutorial step 14, the default for a sheet price of -1.
    int PriceOf(const DataPowerup& row) const;

    void OnBuyDiamondsButtonClicked(int index);
    void OnBuyDiamondsButtonClicked0() { OnBuyDiamondsButtonClicked(0); }
    void OnBuyDiamondsButtonClicked1() { OnBuyDiamondsButtonClicked(1); }
    void OnBuyDiamondsButtonClicked2() { OnBuyDiamondsButtonClicked(2); }
    void OnStartLevelButtonClicked();

    void Back() override;
    void Awake() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;

private:
    void UpdateValues();
    void ApplyPowerupForIndex(int index);
    std::vector<const DataPowerup*> powerupsNeededToActivateOnStart;
};
