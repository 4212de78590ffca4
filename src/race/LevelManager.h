#pragma once
// The race director of a race or editor scene: it picks the tracks of the game mode, loads the
// in-race interface scene, has the track manager build the tracks, spawns the rider and the ghost,
// runs the countdown and owns the race state. Track components, the rider and the display report to
// it, and it ends the race: the win at the finish line, the game over, the daily challenge's finish,
// the end of an observed replay and the retry.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneInitializer.h"
#include "app/SingleSceneSingleton.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/SceneFile.h"
#include "race/ghosts/GhostInterfaces.h"
#include "race/ScoreManager.h"
#include "tracks/SOEndlessLevelTracks.h"
#include "tracks/Track.h"

class PhysicalPlayer;
class Player;
class MainCamera;
class GameHUDViewController;
class GameController;
class InputController;
class ParsedDataSheet;
class PlayerData;
class VLQuestManager;
namespace eng {
class Camera;
}

enum class GameState { Playing = 0, Paused = 1, Finished = 2 };
enum class GameOverReason { None = 0, HitHead = 1, BelowLevel = 2, TimeUp = 3 };

class LevelManager : public SingleSceneSingleton<LevelManager> {
public:
    static constexpr const char* LevelManagerIdentifier = "LevelManager";
    static constexpr const char* LeaderboardIdentifierFormat = "campaign_level_{0}";

    LevelManager() { SetFrameCallbacks(eng::kUpdate | eng::kFixedUpdate); }

    // Fields, in the order the game declares them.
    bool isLevelEditor = false;
    ::TrackFileLocation TrackFileLocation = ::TrackFileLocation::InternalFolder;
    std::vector<std::string> TrackNames;
    std::shared_ptr<SOEndlessLevelTracks> testOnlyEndlessTracks;
    std::shared_ptr<eng::TemplateAsset> PlayerTemplate;
    std::shared_ptr<eng::TemplateAsset> GhostPlayerTemplate;
    eng::Ref<SceneInitializer> sceneInitializer;
    bool IsLevelEditor = false;
    bool IsLevelEditorTesting = false;
    eng::Ref<ScoreManager> scoreManager;
    ::GameState GameState = ::GameState::Paused;
    eng::Ref<::PhysicalPlayer> PhysicalPlayer;
    // The ghost's object; its rider is the IGhostPlayer on it.
    eng::Ref<eng::Component> GhostPlayer;
    eng::Ref<::GameHUDViewController> gameHUDViewController;
    eng::Ref<::MainCamera> MainCamera;
    std::optional<std::string> currentCheckpointIdentifier;
    std::vector<std::string> endlessCheckpointIdentifiersReached;
    eng::Event<bool> onCoinMaterialsUpdate;
    bool coinDoublerIsActive = false;
    bool shieldIsActive = false;
    bool isShowingLastSecondsCountdown = false;
    eng::Vector3 endlessLatestCheckpointPosition{0.0f};
    eng::Quaternion endlessLatestCheckpointRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::optional<GhostBytes> cachedGhostData;
    eng::Ref<Player> playerInstance;
    bool isGameRunning = false;
    bool didWinNonDailyChallengeGame = false;
    int32_t Retries = 0;
    int32_t maxSecondsForDailyChallenge = INT32_MIN;
    eng::RoutineHandle currentActiveRoutine;

    // Read-only views.
    float GameTime() const;
    int64_t CurrentScore() const;
    bool CoinDoublerIsActive() const { return coinDoublerIsActive; }
    int32_t MaxSecondsForDailyChallenge();
    float FurthestDistance() const;
    IGhostPlayer* Ghost() const;
    static ::GameController* GameController();
    static ::PlayerData* PlayerData();
    static std::shared_ptr<ParsedDataSheet> DataSheet();
    static ::InputController* InputController();
    static VLQuestManager* QuestManager();

    // Set-up and start.
    void StartGame(bool checkForStartScreen, bool isComingFromPauseScreen);
    void ResumeGame() { StartGame(false, false); }
    void StopGame(::GameState newGameState);
    void InitializeAsync(std::vector<std::string> trackNames, bool isCustomLevel, std::function<void()> callback);
    void SpawnPlayerAndGhost();
    bool NeedsToRecordGhost() const;
    void OnCountdownFinished();
    void ShowPause();
    void CheckMenuPressInput();
    void GoToLevelEditor();
    bool IsInMenuScene() const;
    // True once the tracks are built and the scene switch was released.
    bool IsInitialized() const { return initialized_; }

    // Race events.
    void OnItemPickedUp(const std::string& pickupIdentifier);
    void OnObstacleDestroyed(const std::string& identifier);
    void OnPlayerDidStunt(const std::string& identifier);
    void OnPowerupUsed(const std::string& powerupIdentifier, bool clearSelectedPowerupIdentifierOnNull);
    void SetScoreDoublerActive(bool enabled);
    void SetShieldActive(bool enabled);
    void SetCheckPoint(const std::optional<std::string>& checkpointId, const eng::Vector3& checkpointPos,
                       const eng::Quaternion& checkpointRot);
    void StartBetterUIFlow(int index);

    // End of race.
    bool OnGameOver(GameOverReason reason);
    void OnWinGame();
    void OnFinishedObserverMatch();
    void ResetGame(bool restartFromBeginning, bool checkPowerups, bool shouldCountRetries);
    ScoreManager::ScoreCollection GetScoreCollection() const;
    void InsertGhostData(GhostBytes ghostByteData) { cachedGhostData = std::move(ghostByteData); }
    GhostBytes GetGhostData() const;
    void EarnGoldAndUpdateQuestProgress(int goldAmount);
    void EarnDiamondsAndUpdateQuestProgress(int diamondsAmount);
    // The star value of a won race: the race time (campaign) or the retries (user-created).
    float StarValue(const ScoreManager::ScoreCollection& summary) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    // The race camera's cut through the app shell's hook (curve: Linear 0 .. Smooth 3).
    static void SetRaceCamera(eng::Camera* target, float fade, int curve);
    // Registers the director with the tracks' and the services' hooks; called at start-up.
    static void InstallTrackHooks();

private:
    eng::Routine StartRoutineSteps();
    eng::Routine InitializeRoutine(std::vector<std::string> trackNames, bool isCustomLevel);
    eng::Routine ShowStartScreenWhenReady(bool showPowerupScreen, bool showDailyChallengeScreen);
    eng::Routine WaitForTutorialStep3(std::function<void()> callback);
    eng::Routine ShowEditorWhenReady();
    eng::Routine WinRoutine();
    eng::Routine ResetRoutine(bool restartFromBeginning, bool checkPowerups);
    eng::Routine BetterRideRoutine(int index);
    eng::Routine ReturnToMenuRoutine();
    void ReleaseSceneSwitch();
    static constexpr float kGhostReadySeconds = 10.0f;
    void PlayCountdown();
    void RunEndlessFinish();
    void GiveEndlessModeRewards();
    bool DisplayReady() const;
    // A rider whose pieces (fallbacks included) could not be loaded: logged, and the race goes back
    // to the menu rather than waiting for ever.
    void OnRiderAssemblyFailed();
    bool initialized_ = false;
    bool returningToMenu_ = false;
};
