#pragma once
// What the data-sheet models ask of the profile, the game flow and the device, as hooks the higher
// subsystems fill in at start-up (the profile owner, GameController, the daily challenge).
// Until one registers, each hook answers as an empty new profile or an idle game would;
// DataLinks::Reset() brings every hook back to that stand-in.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/DataEnums.h"

struct DataLinks {
    // Profile (GameController.PlayerData): ownership, stats, selections.
    std::function<bool(const std::string& id)> hasUnlockedCharacter;  // stand-in: false
    std::function<bool(const std::string& id)> hasUnlockedRide;       // stand-in: false
    std::function<int(const std::string& id, int stat)> characterStatLevel;  // stand-in: 0
    std::function<int(const std::string& id, int stat)> rideStatLevel;       // stand-in: 0
    std::function<Sex()> selectedGender;                       // stand-in: Male
    std::function<std::string()> mainSelectedCharacter;        // stand-in: ""
    std::function<std::string()> mainSelectedRide;             // stand-in: ""
    // Level scores and the world map.
    std::function<float(int levelId)> levelFastestTime;        // stand-in: largest float (no record)
    std::function<bool(int levelId)> worldmapLevelUnlocked;    // stand-in: false
    std::function<int()> selectedLevelIndex;                   // stand-in: 1
    std::function<int()> lastUnlockedLevel;                    // stand-in: 1
    // Cooldowns, packs and offers.
    std::function<bool(const std::string& key)> isOnCooldown;                 // stand-in: false
    std::function<double(const std::string& key)> cooldownSecondsLeft;       // stand-in: 0
    std::function<void(const std::string& key)> setCooldownUtcNow;            // stand-in: nothing
    std::function<bool(int packId)> didBuyPackContents;                       // stand-in: false
    std::function<bool(const std::string& iap)> boughtOfferInThisGameVersion;  // stand-in: false
    std::function<void()> resetRateAppState;                                  // stand-in: nothing
    // Experience and leagues.
    std::function<int()> playerLevel;    // stand-in: 1
    std::function<int()> previousLevel;  // stand-in: 1
    std::function<void(const std::string& league)> addPreviousDailyChallengeLeagueUnlockedToday;

    // Game flow (GameController, Tutorial, DailyChallengeController).
    std::function<bool()> tutorialActive;      // stand-in: false
    std::function<bool()> tutorialShouldPlay;  // stand-in: false
    std::function<DailyChallengeLeague()> dailyChallengeLeague;  // stand-in: Bronze
    // GameController.UpdateDataSheetIfOutOfDate; stand-in: DataManager's own version check.
    std::function<void()> updateDataSheetIfOutOfDate;

    // Device and platform.
    std::function<std::string()> appVersion;          // stand-in: "1.0.0"
    std::function<bool()> internetReachable;          // stand-in: true when a server is set
    std::function<std::string()> serverUrl;           // stand-in: the --server option ("" offline)
    std::function<std::optional<std::string>(std::string_view key)> remoteSetting;  // stand-in: none
    // The device's language as the engine names it ("English", "German", "ChineseSimplified", ...);
    // "Unknown" when the engine does not list it. Stand-in: from the LANG environment variable.
    std::function<std::string()> systemLanguage;

    // The device's local date; stand-in: the engine's local clock.
    struct LocalDate {
        int year = 1, month = 1, day = 1;
    };
    std::function<LocalDate()> localDate;

    static DataLinks& Get();
    static void Reset();
};
