/*
 * Supplies screen labels as text, some fixed and some built on request. The fixed ones are
 * pointers to string literals, which live for the whole run, so a caller may keep them without
 * copying. Results and GameHUD instead join a prefix to the caller's mode text and return a new
 * string that the caller owns. Nothing here keeps state, so there is no order of calls to respect.
 */
#pragma once
// The current-screen names the screens report to analytics (VLEvents::SetCurrentScreen) when they appear.

#include <string>

namespace VLScreenNames {
inline constexpr const char* PackPreview = "Pack Preview";
inline constexpr const char* Paused = "Pause";
inline constexpr const char* PopupReplay = "Replay Popup";
inline constexpr const char* Powerup = "Powerups";
inline constexpr const char* PrizeWheel = "Prize Wheel";
// The identifier and the reported text can differ widely, as here, so look up a reported name by
// its string and not by its constant.
inline constexpr const char* RankingsDisplay = "Normal Level Leaderboard";
inline constexpr const char* RateAppPromo = "Rate App";
inline constexpr const char* ResultsSpecialOffer = "Special Offer Overview";
inline constexpr const char* Reward = "Reward Popup";
inline constexpr const char* RewatchDailyChallenge = "Rewatch Daily Challenge";
inline constexpr const char* LevelSelection = "Level Selection";
inline constexpr const char* MainMenu = "Main Menu";
inline constexpr const char* Missions = "Missions";
inline constexpr const char* IngameDailyChallengeStart = "Daily Challenge Start";
inline constexpr const char* IngameDailyChallengeResults = "Daily Challenge Results";
inline constexpr const char* LevelCreator = "Level Creator";
inline constexpr const char* LevelEditorPromo = "Level Editor Promo";
inline constexpr const char* LevelEditor = "Level Editor";
inline constexpr const char* Store = "Currency Store";
inline constexpr const char* TestComplete = "Test Complete";
inline constexpr const char* CharacterSelection = "Character Selection";
inline constexpr const char* RideSelection = "Ride Selection";
inline constexpr const char* PackSelection = "Pack Selection";
inline constexpr const char* Selection = "Selection";
inline constexpr const char* SelectWorld = "Select World";
inline constexpr const char* Settings = "Settings";
inline constexpr const char* DailyChallengePromo = "Daily Challenge Promo";
inline constexpr const char* DailyChallengeRewardsPopup = "Daily Challenge Rewards";
// The text names the leaderboard, which sets it apart from the start, results, promo and rewards
// labels of the daily challenge.
inline constexpr const char* DailyChallenge = "Daily Challenge Leaderboard";
inline constexpr const char* DailyQuest = "Daily Quest Overview";
// The spaces inside the parentheses are part of the reported text.
inline constexpr const char* GameOverNoLives = "Game Over ( No Lives )";
inline constexpr const char* AppPromo = "App Promo";
inline constexpr const char* ChestReward = "Chest Reward";
inline constexpr const char* DailyBonus = "Daily Bonus";
inline constexpr const char* FreeReward = "Free Reward";

// The results screen and the race HUD add the game-mode text ("Normal", "User Created",
// "Daily Challenge", empty for the bonus mode).
inline std::string Results(const std::string& modeText) { return "Results " + modeText; }
// "Normal" gives "Ingame Normal"; an empty mode text gives "Ingame " with its trailing space kept.
inline std::string GameHUD(const std::string& modeText) { return "Ingame " + modeText; }
}  // namespace VLScreenNames
