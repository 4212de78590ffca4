#pragma once
// What the data-sheet models ask of the profile, the game flow and the device, as hooks the higher
// subsystems fill in at start-up (the profile owner, GameController, the daily challenge).
// Until one registers, each hook answers as an empty new profile or an idle game would, and the
// device's facts come from the engine; DataLinks::Reset() brings every hook back to that stand-in.
// Facts the services read as well (the selected level, the selected character's sex) have their one
// hook in AppServices, below both; SelectedLevelIndex() and SelectedGender() read them.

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
    std::function<std::string()> mainSelectedCharacter;        // stand-in: ""
    std::function<std::string()> mainSelectedRide;             // stand-in: ""
    // Level scores and the world map.
    std::function<float(int levelId)> levelFastestTime;        // stand-in: largest float (no record)
    std::function<bool(int levelId)> worldmapLevelUnlocked;    // stand-in: false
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
    std::function<std::string()> appVersion;          // stand-in: the engine's application version
    // Stand-in: the engine reports the internet reachable and a server is set (without one the
    // game plays offline).
    std::function<bool()> internetReachable;
    std::function<std::string()> serverUrl;           // stand-in: the --server option ("" offline)
    // Stand-in: the engine's remote-settings service; none when it has no value for the key.
    std::function<std::optional<std::string>(std::string_view key)> remoteSetting;
    // The device's language as the engine names it ("English", "German", "ChineseSimplified", ...);
    // "Unknown" when the engine does not list it. Stand-in: the engine's system language.
    std::function<std::string()> systemLanguage;

    // The device's local date; stand-in: the engine's local clock.
    struct LocalDate {
        int year = 1, month = 1, day = 1;
    };
    std::function<LocalDate()> localDate;

    static DataLinks& Get();
    static void Reset();

    // The profile's selected level (0 without a profile) and the main selected character's sex
    // (Male when it is not a character of the sheet), from their hooks in AppServices.
    static int SelectedLevelIndex();
    static Sex SelectedGender();
};
