#include "race/LevelManager.h"

#include "app/LoadSceneLoader.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/Application.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "tracks/RaycastHitExtension.h"
#include "tracks/TrackHooks.h"
#include "tracks/TrackManager.h"

namespace {
constexpr const char* kSrc = "LevelManager";

// The campaign level the profile selected: "Level_{world}_{level}".
std::string SelectedTrackResourceName() {
    auto p = DataManager::PlayerData();
    int world = p ? p->selectedWorldIndex : 1;
    int level = p ? p->selectedLevelIndex : 1;
    return "Level_" + std::to_string(world) + "_" + std::to_string(level);
}
}  // namespace

bool LevelManager::IsInMenuScene() const {
    for (const auto& n : TrackNames)
        if (n == "Menu") return true;
    return false;
}

void LevelManager::Awake() {
    SetInstance(this);
    if (!TrackNames.empty() && !IsInMenuScene())
        if (SceneInitializer* s = sceneInitializer.Get()) s->WaitForCompletion(LevelManagerIdentifier);
}

void LevelManager::Start() {
    // A scene opened by itself has no game flow controller yet: it is made here, which loads the
    // data sheet and the profile.
    if (!GameController::Exists()) GameController::Init();
    StartRoutine(StartRoutineSteps());
}

void LevelManager::OnDestroy() { SingleSceneSingleton<LevelManager>::OnDestroy(); }

eng::Routine LevelManager::StartRoutineSteps() {
    while (!DataManager::PlayerData() || !DataManager::DataSheet()) co_await eng::NextFrame{};
    if (isLevelEditor && GameController::Exists()) GameController::Instance()->gameMode = GameMode::UserCreated;
    if (TrackNames.empty() || IsInMenuScene()) co_return;
    GameMode mode = GameController::Exists() ? GameController::Instance()->gameMode : GameMode::Normal;
    auto profile = DataManager::PlayerData();
    if (!IsLevelEditor && mode != GameMode::UserCreated) {
        if (LoadSceneLoader::IsLoadingFromOtherScene) {
            if (mode != GameMode::DailyChallenge) TrackNames = {SelectedTrackResourceName()};
        } else if (testOnlyEndlessTracks) {
            TrackNames = testOnlyEndlessTracks->GetPoolsTracksInRandomOrder(10);
        }
        TrackFileLocation = ::TrackFileLocation::InternalFolder;
    } else if (IsLevelEditor && profile) {
        if (LoadSceneLoader::IsLoadingFromOtherScene) {
            std::string name = profile->selectedLocalTrackName.empty() ? "TEMPLATE" : profile->selectedLocalTrackName;
            TrackNames = {name};
            if (GameController::debugMessagesActive) eng::Log::Info(kSrc, "Loading user-made track: " + name);
        }
        TrackFileLocation = ::TrackFileLocation::LocalFolder;
    } else if (mode == GameMode::UserCreated && profile && !profile->selectedLocalTrackName.empty() &&
               profile->userCreatedSource == NavigateToType::LevelCreator_Create) {
        TrackNames = {profile->selectedLocalTrackName};
        TrackFileLocation = ::TrackFileLocation::LocalFolder;
    }
    InitializeAsync(TrackNames, TrackFileLocation == ::TrackFileLocation::LocalFolder, nullptr);
}

void LevelManager::InitializeAsync(std::vector<std::string> trackNames, bool isCustomLevel, std::function<void()>) {
    StartRoutine(InitializeRoutine(std::move(trackNames), isCustomLevel));
}

eng::Routine LevelManager::InitializeRoutine(std::vector<std::string> trackNames, bool isCustomLevel) {
    ExtensionMethods::RaycastHitExtension::ClearMeshCache();
    co_await eng::NextFrame{};
    while (!DataManager::PlayerData()) co_await eng::NextFrame{};
    TrackManager* manager = TrackManager::Exists() ? TrackManager::Instance() : nullptr;
    if (!manager) {
        eng::Log::Error(kSrc, "the scene has no TrackManager to build its tracks");
        co_return;
    }
    auto list = std::make_shared<std::vector<TrackLoadData>>();
    for (const auto& name : trackNames)
        list->emplace_back(name, isCustomLevel ? ::TrackFileLocation::LocalFolder : ::TrackFileLocation::InternalFolder);
    eng::RoutineHandle load = manager->LoadAllASync(list);
    co_await load;
    if (GameController::Exists() && GameController::Instance()->gameMode == GameMode::DailyChallenge) {
        auto endless = manager->InitializeEndlessModeRoutine();
        co_await std::move(endless);
    }
    initialized_ = true;
    if (SceneInitializer* s = sceneInitializer.Get()) s->Complete(LevelManagerIdentifier);
}

void LevelManager::InstallTrackHooks() {
    TrackHooks& h = TrackHooks::Get();
    h.levelManagerExists = [] { return LevelManager::Exists(); };
    h.isLevelEditor = [] { return LevelManager::Exists() && LevelManager::Instance()->IsLevelEditor; };
    h.isLevelEditorTesting = [] { return LevelManager::Exists() && LevelManager::Instance()->IsLevelEditorTesting; };
    h.isLowEndDevice = [] { return eng::Application::systemMemorySize() <= 2048; };
}

ENG_REFLECT {
    eng::Reflect<LevelManager>("LevelManager")
        .Field("isLevelEditor", &LevelManager::isLevelEditor)
        .Field("TrackFileLocation", &LevelManager::TrackFileLocation)
        .Field("TrackNames", &LevelManager::TrackNames)
        .Field("testOnlyEndlessTracks", &LevelManager::testOnlyEndlessTracks)
        .Field("sceneInitializer", &LevelManager::sceneInitializer)
        .Field("IsLevelEditor", &LevelManager::IsLevelEditor);
    // The tracks ask the director through their hooks; it registers as the program starts.
    LevelManager::InstallTrackHooks();
}
