#pragma once
// The root screen of the menu scene: its start-up routine, the routing by the navigation tokens a
// race left in the profile, the daily login, the guarded buttons and the start-up version check.

#include <functional>
#include <string>

#include "ui_framework/MGViewController.h"

namespace eng {
class Text;
}
namespace MGGUI {
class MGNavigationController;
}
class SelectionViewController;
class SceneInitializer;
class PlayerStatsViewController;
class LimitedTimeOfferView;
class PromoScreenShower;
struct DataIAPPack;

class MainMenuViewController : public MGGUI::MGViewController {
public:
    static constexpr float kInputBlockSeconds = 5.0f;
    static constexpr float kTutorialSceneWaitSeconds = 10.0f;
    static constexpr const char* kInitializerId = "MainMenuViewController";
    static constexpr const char* kMenuStageScene = "CharacterRideInMenu";

    static inline bool CanShowDailyLogin = false;
    static inline bool ComingFromGame = false;
    // Whether the rider shown in the menu is still being set up; registered by the menu rider.
    static inline std::function<bool()> menuRiderIsWaiting;
    // Fills the daily-challenge screens' hooks into the menus (the stat bars, the main menu's routing).
    static void InstallDailyChallengeScreenLinks();

    eng::Ref<eng::Text> textWatchToEarnRewardValue;
    eng::Ref<eng::SceneObject> buttonWatchToEarn, objectToGooglePlay, objectToGameCenter, objectNewMissions,
        objectInputblockOverlay;
    eng::Ref<SceneInitializer> sceneInitializer;
    // The menu's navigation, whose root this screen makes itself (the scene loads in programs
    // without the menus, where the navigation has no root).
    eng::Ref<MGGUI::MGNavigationController> menuNavigation;
    eng::Ref<MGGUI::MGViewController> levelCreatorTopRatedViewController, levelCreatorNewViewController,
        levelCreatorDownloadViewController, levelCreatorCreateViewController;
    eng::Ref<SelectionViewController> selectionViewController;
    eng::Ref<MGGUI::MGViewController> levelSelectionViewController, settingsViewController, dailyquestViewController,
        storeViewController, tutorialCharacterSelectViewController, dailyChallengeViewController,
        dailyChallengePromoViewcontroller, packPreviewViewController;
    eng::Ref<PlayerStatsViewController> playerStatsViewController;
    eng::Ref<LimitedTimeOfferView> timedPackView;
    eng::Ref<PromoScreenShower> promoscreenShower;

    bool didCheckDailyLoginOnEnter = false;
    bool ignoreButtons = false;
    float currentCooldownIgnoreInput = 0.0f;
    bool shouldShowWatchAdForFreeDiamondsButton = false;
    bool isAdAvailable = false;
    bool shouldNavigateToOtherViewcontrollers = false;
    int cachedWatchToEarnRewardValue = -1;

    MainMenuViewController() { SetFrameCallbacks(eng::kUpdate); }

    void NavigateToOtherViewControllers(bool allowTransitionQueing);
    void PopToRootAndNavigateToOtherViewControllers();
    void ShowPromoType();
    void CheckDailyLogin();
    void OnNewDay();
    void SetIgnoreInput(bool shouldIgnoreInput);
    void UpdateUserValues();
    void UpdateTextValues();
    void UpdateAdAvailability();
    void InitializeAndStartDailyChallenge();

    void OnCharacterSelectButtonClick();
    void OnRideSelectButtonClick();
    void OnPlayButtonClick();
    void OnWorldmapButtonClick();
    void OnDailyChallengeModeButtonClick();
    void OnDailyChallengeLeaderboardButtonClick();
    void OnOpenLevelCreatorButtonClick();
    void OnSettingsButtonClick();
    void OnMissionsButtonClick();
    void OnStoreButtonClick();
    void OnWatchVideoButtonClick();
    void OnWatchedVideoAd(bool success);
    void OnSocialButtonClick() {}
    void OnClickedGoToZindara();

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;

private:
    eng::Routine StartUpRoutine();
    eng::Routine WaitThenUpdateAdAvailability();
    void CheckForTeaseFacebookConnect();
    void ShowTeaseFacebookConnect();
    eng::Routine WaitForSplashScreenRoutine();
    void StartDailyChallengeRace();
    void ShowErrorPopup();
    void ShowAppUpdatePopup();
    // The offer bar goes when a screen opens over the menu; some routes hide it only while it shows.
    void HideOfferBar(bool onlyWhenShowing = false);
    void ShowOfferBar();
    // Pushes a screen that a later issue builds, or logs that it is not there yet.
    void PushOrLog(MGGUI::MGViewController* screen, const char* what);
    bool Guard(const char* button);
    // The pack preview of a promotion after a race.
    void ShowAnimatedPackPromo(const DataIAPPack& pack);
};
