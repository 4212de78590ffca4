#pragma once
// What the shell uses of the later subsystems (localization, data sheet, profile, game flow,
// services SDK, store, social, ads, menus), as hooks those subsystems fill in when they start.
// Until a subsystem registers, the stand-in behaviour noted on each hook keeps the start-up
// running end to end; AppServices::Reset() brings every hook back to its stand-in.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Same numbers as the game-flow controller's enumeration.
enum class AppGameMode { Normal = 0, Bonus = 1, UserCreated = 2, DailyChallenge = 3 };
enum class AppDailyChallengeState { None = -1, NotYetStarted = 0, LoadingRace = 1, Racing = 2, CompletedRace = 3,
                                    CompletedAllRaces = 4 };
enum class AppSocialNetwork { Facebook = 0, None = 1 };

namespace eng {
class Camera;
}

struct AppServices {
    // Start-up creation steps, one per service, in the order the start-up calls them.
    // Stand-in: each logs that the real service is not built yet and does nothing more.
    std::function<void()> createLocalization;
    std::function<bool()> localizationInitialized;  // stand-in: true
    std::function<void()> initializeSdk;
    std::function<bool()> sdkChecksPrivacyPolicy;  // stand-in: false
    // Subscribes to the SDK's privacy-policy status; the handler may run at once (a stored answer).
    // Gives the id that unsubscribePrivacyPolicyStatus takes.
    std::function<int(std::function<void(bool)>)> subscribePrivacyPolicyStatus;
    std::function<void(int)> unsubscribePrivacyPolicyStatus;
    std::function<void()> createStore;
    std::function<void()> enableAnalytics;
    std::function<void()> createSocialNetworkWrapper;
    std::function<void()> createSocialAchievements;
    std::function<void()> createSocialLeaderboards;
    std::function<void()> createLeaderboardController;
    std::function<void()> createTutorial;
    std::function<void()> createGameController;  // stand-in: marks sheet and profile loaded
    std::function<void()> createAds;
    std::function<void()> createInputController;
    std::function<void()> createDailyChallengeController;

    // Game flow.
    std::function<bool()> dataSheetLoaded;   // GameController.DataSheet present
    std::function<bool()> playerDataLoaded;  // GameController.PlayerData present
    std::function<bool()> debugMessagesActive;  // stand-in: false
    std::function<void()> resetTimeScale;        // stand-in: time scale 1, fixed step 0.01
    std::function<bool()> gameControllerExists;
    std::function<AppGameMode()> gameMode;

    // Profile (GameController.PlayerData), registered by the profile. Facts that the services and the
    // data sheet both read live here, below both, so that each has one source.
    // The profile's login token; nullopt while no profile exists.
    std::function<std::optional<std::string>()> loginToken;
    std::function<int()> selectedWorldIndex;  // stand-in: 1
    std::function<int()> selectedLevelIndex;  // stand-in: 0, as a new profile has it
    // The main selected character is male, or is not a character of the data sheet; stand-in: true.
    std::function<bool()> selectedCharacterIsMale;
    // DataSettingsModel.GetInt of the sheet's settings; stand-in: int minimum (a missing key).
    std::function<int(std::string_view key)> settingsGetInt;

    // Localization; stand-in: the key itself ("" for an empty key, or when asked for "").
    std::function<std::string(const std::string& key, bool emptyStringIfNotExists)> getTranslation;

    // Social and daily challenge.
    std::function<bool(AppSocialNetwork)> isLoggingInToNetwork;  // stand-in: false
    std::function<void(AppSocialNetwork)> logoutOfNetwork;
    std::function<void(bool forced, std::function<void(bool)> callback)> authenticate;  // stand-in: false at once
    std::function<void()> loadAchievements;
    std::function<AppDailyChallengeState()> dailyChallengeState;
    std::function<double()> challengeTimeSpanSeconds;  // stand-in: 24 h

    // Menus: the splash lets the player-stats widget and the daily login go.
    std::function<void()> releaseMenuFlags;

    // Race camera director (LevelManager.MainCamera); stand-in: nothing, as outside a race.
    // curve: Linear 0, EaseIn 1, EaseOut 2, Smooth 3.
    std::function<void(eng::Camera* target, float fade, int curve)> raceCameraSetCamera;
    // A shake with the amplitude and frequency on all three axes.
    std::function<void(float amplitude, float frequency, float attack, float falloff)> raceCameraShake;

    // Audio toolkit: music and effects by name (the engine's audio system unless replaced).
    std::function<void(const std::string&)> playMusic;
    std::function<void()> stopMusic;
    std::function<void(const std::string&)> playEffect;
    std::function<void(const std::string&)> stopEffect;

    static AppServices& Get();
    static void Reset();
};
