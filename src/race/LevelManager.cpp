/*
 * Directs one race scene: it enforces the daily challenge's time limit, turns a menu press or the
 * loss of focus into a pause, and answers questions about score, distance and ghost. Awake
 * publishes the instance and Start launches the start routine; Update and FixedUpdate then poll
 * the clock and the input. Other controllers are looked up on use and may be absent, hence the
 * null tests. InstallTrackHooks hands tracks and services callbacks that find the current level
 * when called.
 */
#include "race/LevelManager.h"

#include "app/LoadSceneLoader.h"
#include "data/DataManager.h"
#include "data/DataSettingsModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/data/Application.h"
#include "race/GameController.h"
#include "race/screens/GameHUDViewController.h"
#include "race/InputController.h"
#include "race/camera/MainCamera.h"
#include "race/rider/PhysicalPlayer.h"
#include "race/rider/Player.h"
#include "race/tutorial/Tutorial.h"
#include "services/NubraAds.h"
#include "services/ServicesHooks.h"
#include "tracks/TrackHooks.h"
#include "tracks/TrackManager.h"

namespace {
constexpr const char* kSrc = "LevelManager";
}

::GameController* LevelManager::GameController() {
    return ::GameController::Exists() ? ::GameController::Instance() : nullptr;
}
::PlayerData* LevelManager::PlayerData() { return ::GameController::PlayerData(); }
std::shared_ptr<ParsedDataSheet> LevelManager::DataSheet() { return ::GameController::DataSheet(); }
::InputController* LevelManager::InputController() {
    return ::InputController::Exists() ? ::InputController::Instance() : nullptr;
}
VLQuestManager* LevelManager::QuestManager() { return ::GameController::QuestManager(); }

float LevelManager::GameTime() const { return scoreManager ? scoreManager->GameTime() : 0.0f; }

int64_t LevelManager::CurrentScore() const { return scoreManager ? scoreManager->NormalScore() : 0; }

IGhostPlayer* LevelManager::Ghost() const { return dynamic_cast<IGhostPlayer*>(GhostPlayer.Get()); }

// While observing, the ghost's distance counts; if there is no ghost, the rider's own is used
// after all, and 0 without a rider.
float LevelManager::FurthestDistance() const {
    ::GameController* gc = GameController();
    if (gc && gc->IsObserving)
        if (IGhostPlayer* ghost = Ghost()) return ghost->FurthestDistance();
    return PhysicalPlayer ? PhysicalPlayer->FurthestDistance : 0.0f;
}

// INT32_MIN marks a limit not read yet. A missing sheet yields the same value, which fails the
// positive test and becomes 180. The result is stored either way, so later calls skip both the
// sheet and the log.
int32_t LevelManager::MaxSecondsForDailyChallenge() {
    if (maxSecondsForDailyChallenge != INT32_MIN) return maxSecondsForDailyChallenge;
    auto sheet = DataSheet();
    int32_t value = sheet && sheet->Settings ? sheet->Settings->GetInt("dailychallenge_max_time_in_seconds") : INT32_MIN;
    // A missing or non-positive limit would end every daily race at once: a safe default stands in.
    constexpr int32_t kDefaultLimit = 180;
    if (value <= 0) {
        eng::Log::Error(kSrc, "The setting \"dailychallenge_max_time_in_seconds\" is missing or not positive; using " +
                                  std::to_string(kDefaultLimit) + " s");
        value = kDefaultLimit;
    }
    maxSecondsForDailyChallenge = value;
    return value;
}

// One track named Menu is enough. An empty list gives false, which is why callers test for
// emptiness separately.
bool LevelManager::IsInMenuScene() const {
    for (const auto& n : TrackNames)
        if (n == "Menu") return true;
    return false;
}

// Recording needs a rider with a recorder and a run that is raced, not watched. Normal and
// user-created races are left out; a daily challenge, for one, is recorded.
bool LevelManager::NeedsToRecordGhost() const {
    ::GameController* gc = GameController();
    if (!PhysicalPlayer || !PhysicalPlayer->Recorder.Get() || !gc || gc->IsObserving) return false;
    return gc->GameMode != GameMode::Normal && gc->GameMode != GameMode::UserCreated;
}

GhostBytes LevelManager::GetGhostData() const {
    IGhostRecorder* recorder = PhysicalPlayer ? PhysicalPlayer->Recorder.Get() : nullptr;
    return recorder ? recorder->GetRecordingBytes() : GhostBytes();
}

void LevelManager::Awake() {
    SetInstance(this);
    if (!TrackNames.empty() && !IsInMenuScene())
        if (SceneInitializer* s = sceneInitializer.Get()) s->WaitForCompletion(LevelManagerIdentifier);
}

void LevelManager::Start() {
    // A scene opened by itself has no game flow controller yet: it is made here, which loads the
    // data sheet and the profile.
    if (!::GameController::Exists()) ::GameController::Init();
    StartRoutine(StartRoutineSteps());
}

void LevelManager::OnDestroy() { SingleSceneSingleton<LevelManager>::OnDestroy(); }

void LevelManager::Update() {
    ::GameController* gc = GameController();
    if (isGameRunning && gc && gc->GameMode == GameMode::DailyChallenge && !gc->IsObserving) {
        int32_t limit = MaxSecondsForDailyChallenge();
        float t = GameTime();
        // With a limit of 180 the countdown starts once past 175 s and the race ends once past
        // 180. The flag keeps later frames from starting the countdown again.
        if (t > static_cast<float>(limit - 5) && !isShowingLastSecondsCountdown) {
            if (gameHUDViewController) gameHUDViewController->PlayLastSecondsCountdown();
            isShowingLastSecondsCountdown = true;
        }
        if (t > static_cast<float>(limit)) OnGameOver(GameOverReason::TimeUp);
    }
    // Input is sampled per frame while paused, so the menu press is polled per frame as well.
    if (::GameController::IsPaused()) CheckMenuPressInput();
}

void LevelManager::FixedUpdate() { CheckMenuPressInput(); }

// The early returns leave the press untouched. A key press vanishes with the next input sample,
// but menuPressedMenu stays set until something clears it, so an on-screen press can still act
// once loading or a tutorial step is over.
void LevelManager::CheckMenuPressInput() {
    if (LoadSceneLoader::IsLoading) return;
    if (Tutorial::IsActive() && (Tutorial::IsShowingAnyStep() || Tutorial::Step() <= 3)) return;
    ::InputController* in = InputController();
    if (!in || !in->isMenuPressed) return;
    GameHUDViewController* hud = gameHUDViewController.Get();
    if (!hud || hud->IsShowingBlockingView()) return;
    // The press is taken once, so a frame with several physics steps opens one pause screen.
    in->isMenuPressed = false;
    // Both flags must go: the next UpdateInput rebuilds isMenuPressed from menuPressedMenu and
    // would report the same press again.
    in->menuPressedMenu = false;
    if (IsLevelEditor)
        GoToLevelEditor();
    else
        ShowPause();
}

void LevelManager::ShowPause() {
    ::GameController::PauseGame();
    StopGame(::GameState::Paused);
    eng::Log::Info(kSrc, "Race paused");
    if (gameHUDViewController) gameHUDViewController->ShowPause();
    // Zeroes the last sampled rider values so that none carries over into the pause; the on-screen
    // direction flags are left alone.
    if (::InputController* in = InputController()) in->ResetInput();
}

void LevelManager::OnApplicationFocus(bool focused) {
    if (focused) return;
    // When an ad has already paused the game, losing focus must not open the pause screen as well.
    if (NubraAds::Exists() && NubraAds::Instance()->GamePausedByAds()) return;
    if (GameState != ::GameState::Playing || TrackNames.empty() || IsInMenuScene()) return;
    if (IsLevelEditor)
        GoToLevelEditor();
    else
        ShowPause();
}

// Returning to the app does nothing here, so a race paused on leaving is not resumed by this
// callback.
void LevelManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    if (GameState != ::GameState::Playing || TrackNames.empty() || IsInMenuScene()) return;
    if (IsLevelEditor)
        GoToLevelEditor();
    else
        ShowPause();
}

void LevelManager::SetRaceCamera(eng::Camera* target, float fade, int curve) {
    if (!Exists()) return;
    if (::MainCamera* camera = Instance()->MainCamera.Get())
        camera->SetCamera(target, fade, static_cast<MainCamera::FadeCurve>(curve));
}

// The callbacks capture nothing and look the level up on each call, so they can be installed
// before any scene exists and stay valid when one level replaces another.
void LevelManager::InstallTrackHooks() {
    TrackHooks& h = TrackHooks::Get();
    h.levelManagerExists = [] { return LevelManager::Exists(); };
    h.isLevelEditor = [] { return LevelManager::Exists() && LevelManager::Instance()->IsLevelEditor; };
    h.isLevelEditorTesting = [] { return LevelManager::Exists() && LevelManager::Instance()->IsLevelEditorTesting; };
    h.isLowEndDevice = [] { return eng::Application::systemMemorySize() <= 2048; };
    h.setEditorCamera = [](eng::Camera* target, float fade) {
        SetRaceCamera(target, fade, static_cast<int>(::MainCamera::FadeCurve::Smooth));
    };
    h.startEditorTest = [] {
        if (LevelManager::Exists()) LevelManager::Instance()->StartGame(false, false);
    };
    h.loadMainMenuScene = [](bool fromMainMenu, bool showLoadingPopup, bool shouldShowAd) {
        if (::GameController::Exists())
            ::GameController::Instance()->LoadMainMenuScene(fromMainMenu, showLoadingPopup, shouldShowAd);
    };
    ServicesHooks& s = ServicesHooks::Get();
    s.levelRunExists = [] { return LevelManager::Exists(); };
    // An empty optional means there is no track, which a plain 0 could not tell apart from a start
    // at x = 0.
    s.trackStartX = []() -> std::optional<float> {
        if (!TrackManager::Exists()) return std::nullopt;
        return TrackManager::Instance()->GetStartingPosition(std::nullopt).x;
    };
    s.riderX = []() -> std::optional<float> {
        if (!LevelManager::Exists()) return std::nullopt;
        LevelManager* level = LevelManager::Instance();
        if (!level->PhysicalPlayer) return std::nullopt;
        return level->PhysicalPlayer->transform()->position().x;
    };
}

// isLevelEditor and IsLevelEditor are two separate fields whose names differ only in the case of
// one letter; the pause and hook code above tests the capitalised one.
ENG_REFLECT {
    eng::Reflect<LevelManager>("LevelManager")
        .Field("isLevelEditor", &LevelManager::isLevelEditor)
        .Field("TrackFileLocation", &LevelManager::TrackFileLocation)
        .Field("TrackNames", &LevelManager::TrackNames)
        .Field("testOnlyEndlessTracks", &LevelManager::testOnlyEndlessTracks)
        .Field("PlayerTemplate", &LevelManager::PlayerTemplate)
        .Field("GhostPlayerTemplate", &LevelManager::GhostPlayerTemplate)
        .Field("sceneInitializer", &LevelManager::sceneInitializer)
        .Field("IsLevelEditor", &LevelManager::IsLevelEditor)
        .Field("scoreManager", &LevelManager::scoreManager)
        .Method("ResumeGame", &LevelManager::ResumeGame)
        .Method("ShowPause", &LevelManager::ShowPause);
    // The tracks ask the director through their hooks; it registers as the program starts.
    LevelManager::InstallTrackHooks();
}
