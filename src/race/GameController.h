#pragma once
// App-wide game flow controller: the game mode of the race being started or played, the start of a
// race from the menus and the way back, the track names of the mode, pause and time scale, and the
// one entry for saving the profile. It also runs the app-wide services that need an object which
// outlives every scene (load chain, quests, ad eligibility, random seed, shader time, new version,
// data-sheet update, skin reload, world map, level rating). It outlives scene changes.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/DateTime.h"

class ParsedDataSheet;
class RewardManager;
class PlayerData;
class VLQuestManager;
class DataManager;
class Tutorial;
struct PlayerDataSaveAnswer;

enum class GameMode { Normal = 0, Bonus = 1, UserCreated = 2, DailyChallenge = 3 };

class GameController : public Singleton<GameController> {
public:
    using SkinReloadHandler = std::function<void()>;

    // Fields, in the order the game declares them.
    eng::Event<> onSkinShouldReload;
    // The current scene's reward manager (the economy registers it when it wakes).
    eng::Ref<eng::Component> rewardManager;
    bool IsShowingWorldMap = false;
    bool IsObserving = false;
    ::GameMode GameMode = ::GameMode::Normal;
    bool playerHasRacedEnoughLevelsToShowAds = false;
    std::optional<std::vector<std::string>> downloadedEndlessTrackData;
    int nrOfRacesNeededToEnableAds = 0;
    int hoursUntilDailyQuestClaimYourRewardNotificationTriggers = 6;
    bool iapPlayersAreAbleToSeeRewardAds = false;
    eng::RoutineHandle willShowWorldmapRoutine, willHideWorldmapRoutine;
    std::map<int, std::vector<std::string>> loadedEndlessLevels;

    static inline bool debugMessagesActive = false;
    static inline bool didCacheRandomSeed = false;
    static inline int cachedRandomSeed = -1;

    // Read-only views every Part reads the profile and the sheet through.
    static std::shared_ptr<ParsedDataSheet> DataSheet();
    static ::PlayerData* PlayerData();
    // The one daily-quest manager; none while no controller exists.
    static VLQuestManager* QuestManager();
    // The registered reward manager; null when the scene has none.
    eng::Component* Rewards() const { return rewardManager.Get(); }
    void RegisterRewardManager(eng::Component* manager) { rewardManager = manager; }
    // Clears the registration only when it still names this manager.
    void UnregisterRewardManager(eng::Component* manager);

    // Start of a race ---------------------------------------------------------------------
    void InitializeNormalGameMode() { GameMode = ::GameMode::Normal; }
    void InitializeUserCreatedGameMode() { GameMode = ::GameMode::UserCreated; }
    void InitializeDailyChallengeGameMode() { GameMode = ::GameMode::DailyChallenge; }
    void StartCampaignGameFromMenu() { StartCampaignGameInternal(true); }
    void StartCampaignGameFromGame() { StartCampaignGameInternal(false); }
    void StartObserverWithGameMode(::GameMode mode);
    void SetObserverMode(bool isObserving) { IsObserving = isObserving; }
    void LoadGameScene(bool fromMainMenu, bool showLoadingPopup, bool shouldIncrementNumberOfTimesStartedGameMode);
    void LoadEndlessScene(bool fromMainMenu, bool showLoadingPopup);
    void LoadUserCreatedScene(bool fromMainMenu, bool showLoadingPopup);
    void LoadGameEditorScene(bool fromMainMenu, bool showLoadingPopup);
    void IncrementNumberOfTimesStartedGameMode();
    // "Normal", "User Created", "Daily Challenge"; "" for Bonus.
    std::string GetGameModeString() const;
    static std::string GetGameModeString(::GameMode mode);

    // Track names for the race director --------------------------------------------------
    std::string GetPlayerSelectedTrackResourceName() const;
    std::vector<std::string> GetTracksForEndless();
    void SetEndlessTrackData(std::vector<std::string> trackData) { downloadedEndlessTrackData = std::move(trackData); }
    std::vector<std::string> GetRandomizedTracksForEndlessGame();

    // Return to the menu -----------------------------------------------------------------
    void LoadMainMenuScene(bool fromMainMenu, bool showLoadingPopup, bool shouldShowAd);
    void NavigateToMainMenuFromGame();
    void SetNavigationToSelectionScreenAfterTryout(const std::string& currentTryingOutIdentifier);

    // Pause and time ---------------------------------------------------------------------
    static bool IsPaused() { return isPaused; }
    static void SetIsPaused(bool paused) { isPaused = paused; }
    static void PauseGame();
    static void ResumeGame();
    static void ResetTimeScale();

    // Saving -----------------------------------------------------------------------------
    // Refused (false) while the tutorial runs or is pending; otherwise the quest state goes into the
    // profile, the profile is written locally and, when that worked, `saveOnline` is set and the
    // player is logged in, synchronised with the server (the answer: whether that delivered a
    // profile). Else the answer is the write's result. The callback, when given, is called once.
    static void SavePlayerData(bool saveOnline, std::function<void(bool)> callback);
    // The same save, answered with whether the file was written and whether the synchronisation ended.
    static void SavePlayerDataAnswered(bool saveOnline, std::function<void(PlayerDataSaveAnswer)> callback);

    // App-wide services ------------------------------------------------------------------
    static bool ShouldShowRewardAds();
    static bool ShouldShowInterstitials();
    bool MayShowPromosOrPopups();
    static bool PlayerHasRacedEnoughToShowAds();
    static bool IsLowEndDevice();
    static void ResetRandomSeed();
    // The seed of a clock reading: every part of the time counts, not only its milliseconds.
    static int SeedFromClock(int64_t localTicks);
    // Whether a claim-your-reward reminder `hours` after `utcNow` still falls on the same UTC date.
    static bool ClaimReminderFallsToday(eng::DateTime utcNow, int hours);
    void UpdateDataSheetIfOutOfDate();
    void CheckIfUserHasNewGameVersion();
    void RateCurrentLevel(bool IsRatedUp);
    void RaiseSkinReloadEvent();
    void ShowWorldmapView();
    void HideWorldmapView();
    void RenewDailyQuestsOnANewDay();
    void ScheduleDailyQuestsNotifications();
    void GivePlayerFreeTurboIfAvailable();
    void ForceUserHasNewGameVersionCheat();
    void ResetPlayerData();
#ifndef NDEBUG
    // Developer operations; release builds have none.
    void ResetServerPlayerData();
    void TestServerCall(const std::string& subUrlPath);
#endif

    // Registers the controller with the app shell's start-up and the profile's save entry.
    static void Install();


    GameController();
    ~GameController() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Scene-switch steps, reachable for tests.
    void SwitchScenes(const std::vector<std::string>& loadScenes, bool fromMainMenu, bool showLoadingPopup);
    void OnSceneSwitched(const std::string& activeSceneName);
    void OnScenesHaveBeenLoaded(const std::vector<std::string>& loadedScenes);
    void InternalLoadMainMenu(bool fromMainMenu, bool showLoadingPopup);

private:
    void StartCampaignGameInternal(bool fromMenu);
    void OnLocalDataSheetLoaded(bool success);
    void OnLocalPlayerDataLoaded(bool success);
    void OnPlayerDataGotUpdated();
    void OnRemoteSettingsUpdate();
    void OnSkinShouldReload();
    void OnUserHasNewGameVersion();
    void OnDataSheetVersionAndIdentifierRetrieved(int onlineVersion, const std::string& onlineIdentifier);
    // Both world-map changes: the five containers shown as a world map (true) or as the menu rider.
    bool ApplyWorldmap(bool show);
    eng::Routine WorldmapRoutine(bool show);
    eng::Routine RateLevelRoutine(bool isRatedUp);

    static inline bool isPaused = false;
    std::unique_ptr<VLQuestManager> questManager;
    eng::Event<>::Id playerDataUpdatedSubscription = 0;
    eng::Event<>::Id remoteSettingsSubscription = 0;
    eng::Event<>::Id skinReloadSubscription = 0;
    eng::Event<const std::vector<std::string>&>::Id scenesLoadedSubscription = 0;
    bool subscribedToScenesLoaded = false;
};
