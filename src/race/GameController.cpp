/*
 * Holds the controller's access to profile, data sheet and quests, its pause and time scale, and
 * the one path for saving the profile. A save passes the tutorial check, takes in the quest state,
 * writes locally and only then synchronises online, with one shared answer for every outcome.
 * Install hands these entries to the app, data and profile layers as callbacks, which look up the
 * controller when called rather than when installed.
 */
#include "race/GameController.h"

#include "app/AppServices.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/RemoteSettings.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "profile/VLQuestManager.h"
#include "race/InputController.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/ServicesWiring.h"
#include "race/camera/MainCamera.h"
#include "race/tutorial/Tutorial.h"

namespace {
constexpr const char* kSrc = "GameController";
}

std::shared_ptr<ParsedDataSheet> GameController::DataSheet() { return DataManager::DataSheet(); }

::PlayerData* GameController::PlayerData() { return DataManager::PlayerData().get(); }

GameController::GameController() { SetFrameCallbacks(eng::kUpdate); }
GameController::~GameController() = default;

// The controller owns the manager, so the pointer must not be kept beyond the controller's life.
// It is also null while a controller exists but has not created its manager.
VLQuestManager* GameController::QuestManager() {
    return Exists() ? Instance()->questManager.get() : nullptr;
}

void GameController::UnregisterRewardManager(eng::Component* manager) {
    // If a new manager registers before the old one signs off, the late call from the old one must
    // not clear the new registration.
    if (rewardManager.Get() == manager) rewardManager.Reset();
}

void GameController::PauseGame() {
    isPaused = true;
    eng::Time::SetTimeScale(0.0f);
    if (debugMessagesActive) eng::Log::Info(kSrc, "Pausing game...");
}

// Pauses do not nest: one call undoes any number of PauseGame calls, and the scale becomes 1
// whatever it was before the pause.
void GameController::ResumeGame() {
    isPaused = false;
    eng::Time::SetTimeScale(1.0f);
    if (debugMessagesActive) eng::Log::Info(kSrc, "Resuming game...");
}

void GameController::ResetTimeScale() {
    ResumeGame();
    // A fixed step of 0.01 s means 100 steps per second of game time.
    eng::Time::SetFixedDeltaTime(0.01f);
}

void GameController::SavePlayerData(bool saveOnline, std::function<void(bool)> callback) {
    SavePlayerDataAnswered(saveOnline, [callback = std::move(callback)](PlayerDataSaveAnswer answer) {
        if (callback) callback(answer.Succeeded());
    });
}

void GameController::SavePlayerDataAnswered(bool saveOnline, std::function<void(PlayerDataSaveAnswer)> callback) {
    // Shared by the steps below: whichever answers first answers, and only once.
    auto answer = std::make_shared<std::function<void(PlayerDataSaveAnswer)>>(std::move(callback));
    auto done = [answer](bool written, bool synced) {
        // The callback is taken out and the shared slot emptied before the call, so a second done,
        // even one made from inside the callback, finds nothing to run. The explicit reset matters
        // because a moved-from std::function has no guaranteed state.
        auto cb = std::move(*answer);
        *answer = nullptr;
        if (cb) cb(PlayerDataSaveAnswer{written, synced});
    };
    if (Tutorial::IsActive() || Tutorial::ShouldPlay) {
        done(false, false);
        return;
    }
    std::shared_ptr<::PlayerData> profile = DataManager::PlayerData();
    DataManager* data = DataManager::Exists() ? DataManager::Instance() : nullptr;
    if (!data || !profile) {
        eng::Log::Error(kSrc, "no profile to save");
        done(false, false);
        return;
    }
    if (profile->didPlayTutorial) RaceLinks::Get().setAchievementProgress("VL_TutorialComplete", 100.0, false);
    // Must come before the write, or the file would hold older quest progress. Without a manager
    // the profile keeps the quest data it already has.
    if (VLQuestManager* quests = QuestManager()) profile->QuestManagerSaveData = quests->Save();
    bool queued = data->SavePlayerDataLocally(true, [done, saveOnline](bool written) {
        if (!written) {
            done(false, false);
            return;
        }
        // The write may answer later, so profile and manager are fetched again instead of relying
        // on the ones checked above.
        std::shared_ptr<::PlayerData> saved = DataManager::PlayerData();
        DataManager* manager = DataManager::Exists() ? DataManager::Instance() : nullptr;
        // When no synchronisation is wanted or possible, it counts as done: a logged-out player
        // gets written and synced both true. A synchronisation that delivers no profile gives true
        // and false.
        if (!saveOnline || !saved || saved->LoginToken.empty() || !manager) {
            done(true, true);
            return;
        }
        manager->DownloadPlayerData(
            [done](std::shared_ptr<::PlayerData> delivered) { done(true, delivered != nullptr); });
    });
    // A refused or failed write that never reaches its callback still answers once.
    if (!queued) done(false, false);
}

void GameController::Install() {
    AppServices& app = AppServices::Get();
    app.createGameController = [] { GameController::Init(); };
    app.gameControllerExists = [] { return GameController::Exists(); };
    app.debugMessagesActive = [] { return GameController::debugMessagesActive; };
    app.resetTimeScale = [] { GameController::ResetTimeScale(); };
    app.gameMode = [] {
        // The cast goes by number, so AppGameMode has to keep the values of GameMode: Normal 0,
        // Bonus 1, UserCreated 2, DailyChallenge 3.
        return GameController::Exists() ? static_cast<AppGameMode>(GameController::Instance()->GameMode)
                                        : AppGameMode::Normal;
    };
    app.createInputController = [] { InputController::Init(); };
    app.createTutorial = [] { Tutorial::Init(); };
    app.raceCameraSetCamera = [](eng::Camera* target, float fade, int curve) {
        LevelManager::SetRaceCamera(target, fade, curve);
    };
    app.raceCameraShake = [](float amplitude, float frequency, float attack, float falloff) {
        LevelManager* level = LevelManager::Exists() ? LevelManager::Instance() : nullptr;
        // Outside a race there is no level or camera, and the shake request is dropped.
        if (::MainCamera* camera = level ? level->MainCamera.Get() : nullptr)
            camera->Shake(MainCamera::Shaker(amplitude, frequency, attack, falloff));
    };
    DataLinks& links = DataLinks::Get();
    links.tutorialActive = [] { return Tutorial::IsActive(); };
    links.tutorialShouldPlay = [] { return Tutorial::ShouldPlay; };
    // The sheet can be checked before a controller exists; DataManager's default then does the
    // work.
    links.updateDataSheetIfOutOfDate = [] {
        if (GameController::Exists()) GameController::Instance()->UpdateDataSheetIfOutOfDate();
        else DataManager::DefaultUpdateDataSheetIfOutOfDate();
    };
    links.dailyChallengeLeague = [] { return RaceLinks::Get().dailyChallenge.League(); };
    DataManager::markTutorialShouldPlay = [] { Tutorial::ShouldPlay = true; };
    ProfileLinks& profile = ProfileLinks::Get();
    profile.savePlayerData = [](bool saveOnline, std::function<void(bool)> callback) {
        GameController::SavePlayerData(saveOnline, std::move(callback));
    };
    profile.savePlayerDataAnswered = [](bool saveOnline, std::function<void(PlayerDataSaveAnswer)> callback) {
        GameController::SavePlayerDataAnswered(saveOnline, std::move(callback));
    };
    profile.questManager = [] { return GameController::QuestManager(); };
    InstallServicesWiring();
    LevelManager::InstallTrackHooks();
}
