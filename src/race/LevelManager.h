#pragma once
// The race director of a race or editor scene. This is its set-up up to the track load: it picks
// the tracks, has the track manager build them and releases the scene switch; the rider, the
// countdown and the race itself come with the rest of the race.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneInitializer.h"
#include "app/SingleSceneSingleton.h"
#include "tracks/SOEndlessLevelTracks.h"
#include "tracks/Track.h"

enum class GameState { Playing = 0, Paused = 1, Finished = 2 };
enum class GameOverReason { None = 0, HitHead = 1, BelowLevel = 2, TimeUp = 3 };

class LevelManager : public SingleSceneSingleton<LevelManager> {
public:
    static constexpr const char* LevelManagerIdentifier = "LevelManager";
    static constexpr const char* LeaderboardIdentifierFormat = "campaign_level_{0}";

    bool isLevelEditor = false;
    ::TrackFileLocation TrackFileLocation = ::TrackFileLocation::InternalFolder;
    std::vector<std::string> TrackNames;
    std::shared_ptr<SOEndlessLevelTracks> testOnlyEndlessTracks;
    eng::Ref<SceneInitializer> sceneInitializer;
    bool IsLevelEditor = false;
    bool IsLevelEditorTesting = false;
    ::GameState GameState = ::GameState::Paused;
    std::optional<std::string> currentCheckpointIdentifier;

    bool IsInMenuScene() const;
    void InitializeAsync(std::vector<std::string> trackNames, bool isCustomLevel, std::function<void()> callback);
    // True once the tracks are built and the scene switch was released.
    bool IsInitialized() const { return initialized_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Registers the director with the tracks' hooks (the editor flags, the low-end test); called at start-up.
    static void InstallTrackHooks();

private:
    eng::Routine StartRoutineSteps();
    eng::Routine InitializeRoutine(std::vector<std::string> trackNames, bool isCustomLevel);
    bool initialized_ = false;
};
