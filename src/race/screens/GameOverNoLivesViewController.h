#pragma once
// The game-over screen of a campaign race, a user level or an editor test run: continue from the
// last checkpoint for diamonds or a video, restart (optionally after an interstitial), leave for the
// menu or the store, or return to the level editor.

#include <cstdint>

#include "ui_framework/MGViewController.h"

namespace eng {
class Text;
}

class GameOverNoLivesViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kRetryReason = "Retry Game From Last Checkpoint";
    static constexpr const char* kRetryLocation = "Game Over Out of Lives";

    eng::Ref<eng::Text> restartCheckpointDiamondsCostText, playerDiamondsAmountText;
    eng::Ref<eng::SceneObject> checkpointRestartParentObj, diamondIcon;
    eng::Ref<eng::SceneObject> adRestartToCheckpointButton, menuButton, backButton;
    eng::Ref<eng::Component> instantBuyCurrencyPopup, powerupViewController;

    bool isShowing = false;
    bool backNeedsToGoToMainMenu = true;
    int restartToCheckpointDiamondsCost = 1;
    int lastSetCheckpointDiamondsCost = -1;
    int lastSetPlayerDiamondsAmount = -1;

    bool IsAdAvailable() const { return isAdAvailable; }
    void SetIsAdAvailable(bool available);
    // What the diamond continue charges: the shown price, never below 0.
    int ContinueCharge() const { return restartToCheckpointDiamondsCost > 0 ? restartToCheckpointDiamondsCost : 0; }

    void RestartLevel(bool restartFromBeginning, bool showPowerupScreen);
    void OnRetryButtonClick();
    void OnRetryToBeginningWithInterstitialButtonClick();
    void OnRetryToCheckpointUsingAd();
    void OnRetryToCheckpointUsingDiamonds();
    void OnPopupToStore();
    void OnMenuButtonClick();
    void OnClickedGoToZindara();
    void OnGoBackToLevelEditor();

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void OnApplicationFocus(bool focused) override;

private:
    void UpdateVisuals();
    void AskForVideo();
    eng::Routine AskAgainAfterFocus();
    bool isAdAvailable = false;
};
