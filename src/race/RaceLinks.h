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

namespace eng {
class Component;
}

struct RaceLinks {
    // DailyChallengeController (the app-wide daily challenge).
    struct DailyChallenge {
        std::function<DailyChallengeLeague()> League;  // stand-in: Bronze
        // The opponent's ghost recording for the next race; stand-in: none.
        std::function<std::optional<std::vector<unsigned char>>()> GhostData;
        std::function<void()> FinishRace;                 // stand-in: nothing
        std::function<void()> ClearDownloadedGhostCache;  // stand-in: nothing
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

    // The menu flags the game flow sets when it loads the menu scene: PlayerStatsViewController
    // .CanPlayTransition, MainMenuViewController.CanShowDailyLogin and .ComingFromGame. Stand-in:
    // kept in `menuFlags` for the menus to read.
    struct MenuFlags {
        bool CanPlayTransition = false;
        bool CanShowDailyLogin = false;
        bool ComingFromGame = false;
    } menuFlags;
    std::function<void(bool canPlayTransition, bool canShowDailyLogin, bool comingFromGame)> setMenuFlags;

    static RaceLinks& Get();
    static void Reset();
};
