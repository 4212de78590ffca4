#pragma once
// What the race asks of the subsystems above it (the daily challenge, leaderboards and achievements,
// the economy's reward screens and powerup screen, the menus' flags), as hooks those subsystems fill
// in at start-up. Until one registers, each hook answers as a game without that subsystem would;
// RaceLinks::Reset() brings them back.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/DataEnums.h"
#include "data/DataReward.h"
#include "services/ServicesHooks.h"

namespace eng {
class Component;
}
namespace MGGUI {
class MGViewController;
}

struct RaceLinks {
    // DailyChallengeController (the app-wide daily challenge).
    struct DailyChallenge {
        std::function<DailyChallengeLeague()> League;  // stand-in: Bronze
        // The opponent's ghost recording for the next race; stand-in: none.
        std::function<std::optional<std::vector<unsigned char>>()> GhostData;
        std::function<void()> FinishRace;                 // stand-in: nothing
        std::function<void()> ClearDownloadedGhostCache;  // stand-in: nothing
        // InsertEndlessTrackForSelectedDailyChallengeRace(): the selected race's tracks to the game flow
        // and its piece order to the track manager. Stand-in: nothing.
        std::function<void()> InsertEndlessTrackForSelectedDailyChallengeRace;
    } dailyChallenge;

    // LeaderboardController.SubmitScoreRoutine(levelIndex, score, callback): the callback gets the
    // error text, empty on success. Stand-in: no leaderboard, answered with "no_internet".
    std::function<void(int levelIndex, float score, std::function<void(const std::string& error)>)> submitLevelScore;

    // AchievementUtil.SetAchievementProgress(identifier, progress, forceSignIn, callback); stand-in: none.
    std::function<void(const std::string& identifier, double progress, bool forceSignIn)> setAchievementProgress;

    // RewardManager.RewardScreenIsShowing of the scene's reward manager; stand-in: false.
    std::function<bool()> rewardScreenIsShowing;
    // PowerupViewController.onPowerupSelectedCallback on the given powerup screen; stand-in: the
    // screen cannot take it (false), so the caller runs the callback itself.
    std::function<bool(eng::Component* powerupScreen, std::function<void()> callback)> setPowerupSelectedCallback;

    // The race screens' ways into the economy (the scene's reward manager, the powerup screen, the two
    // purchase popups and the store facade). Stand-ins: no reward manager (the grant is logged and the
    // callback runs), the screens and popups cannot be reached (false: the caller goes on without them).
    struct Economy {
        // RewardManager.Reward(source, reward, location, callbackParam, callback, depth).
        std::function<bool(RewardSource, const DataReward&, const std::string& location, const std::string& callbackParam,
                           std::function<void()> callback, int depth)>
            Reward;
        std::function<void(eng::Component* powerupScreen, bool adAvailable)> SetPowerupAdAvailable;
        std::function<void(eng::Component* powerupScreen, const std::vector<std::string>& powerupIDs)> SetPowerUps;
        // IAPInstantBuyCurrencyPopupView.ShowBuyDiamondsPopup(cost, onClosed); false when it could not open.
        std::function<bool(eng::Component* popup, int costOfProduct, std::function<void()> onPopupClosed)>
            ShowBuyDiamondsPopup;
        // IAPStoreView.ShowPurchaseButton(iap, location, closeOnButtonClicked, onClose).
        std::function<bool(eng::Component* view, const std::string& iap, const std::string& location,
                           bool closeOnButtonClicked, std::function<void()> onClose)>
            ShowPurchaseButton;
        // IsShowing and Hide of either popup.
        std::function<bool(eng::Component* popup)> PopupIsShowing;
        std::function<void(eng::Component* popup)> HidePopup;
        // TesselIAP.ReInitialize().
        std::function<void()> StoreReInitialize;
    } economy;

    // SettingsViewController.EnableBackButton(enable) on the given settings screen; stand-in: nothing.
    std::function<void(MGGUI::MGViewController* settings, bool enableBackButton)> enableSettingsBackButton;

    // The online screens the race display drives. Stand-ins: nothing to drive.
    struct Online {
        // GhostIndicator.ShowIndicator / HideIndicator / SetGhostTarget.
        std::function<void(eng::Component* indicator, bool show)> ShowGhostIndicator;
        std::function<void(eng::Component* indicator, eng::Component* ghost)> SetGhostTarget;
        // IngameDailyChallengeViewController: OnClickedStartButtonCallback and SetIsResultsScreen.
        std::function<bool(eng::Component* screen, bool isResultsScreen, std::function<void()> onClickedStartButton)>
            PrepareDailyChallengeScreen;
        // The platform's leaderboard screen, signing in first when needed (SocialAuth).
        std::function<void()> ShowPlatformLeaderboard;
    } online;

    // The menu flags the game flow sets when it loads the menu scene: PlayerStatsViewController
    // .CanPlayTransition, MainMenuViewController.CanShowDailyLogin and .ComingFromGame. Stand-in:
    // kept in `menuFlags` for the menus to read.
    struct MenuFlags {
        bool CanPlayTransition = false;
        bool CanShowDailyLogin = false;
        bool ComingFromGame = false;
    } menuFlags;
    std::function<void(bool canPlayTransition, bool canShowDailyLogin, bool comingFromGame)> setMenuFlags;

    // The tutorial's store restart once its scene is gone: the economy's store facade.
    void storeReInitialize() const {
        if (economy.StoreReInitialize) economy.StoreReInitialize();
    }

    static RaceLinks& Get();
    static void Reset();
};
