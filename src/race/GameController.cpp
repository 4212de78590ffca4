#include "race/GameController.h"

#include "app/AppServices.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "profile/PlayerData.h"
#include "race/ServicesWiring.h"
#include "race/Tutorial.h"

std::shared_ptr<ParsedDataSheet> GameController::DataSheet() { return DataManager::DataSheet(); }

::PlayerData* GameController::PlayerData() { return DataManager::PlayerData().get(); }

void GameController::Awake() {
    eng::Time::SetTargetFrameRate(60);
    DataManager* data = DataManager::Instance();
    if (!data) return;
    data->LoadLocalDataSheet([this](bool success) { OnLocalDataSheetLoaded(success); });
}

void GameController::OnLocalDataSheetLoaded(bool success) {
    if (success && debugMessagesActive) eng::Log::Info("GameController", "local datasheet is loaded");
    // The profile loads whatever the sheet's result; its install waits for a sheet.
    if (DataManager* data = DataManager::Instance()) data->LoadLocalPlayerData(nullptr);
}

void GameController::SavePlayerData(bool saveOnline, std::function<void(bool)> callback) {
    auto done = [callback](bool ok) {
        if (callback) callback(ok);
    };
    if (Tutorial::IsActive() || Tutorial::ShouldPlay) {
        done(false);
        return;
    }
    DataManager* data = DataManager::Instance();
    if (!data || !DataManager::PlayerData()) {
        eng::Log::Error("GameController", "no profile to save");
        done(false);
        return;
    }
    bool queued = data->SavePlayerDataLocally(true, [done](bool written) {
        // Online synchronisation joins here once the server half of the profile exists.
        done(written);
    });
    if (!queued) done(false);
}

void GameController::Install() {
    AppServices& app = AppServices::Get();
    app.createGameController = [] { GameController::Init(); };
    app.gameControllerExists = [] { return GameController::Exists(); };
    app.debugMessagesActive = [] { return GameController::debugMessagesActive; };
    app.gameMode = [] {
        return GameController::Exists() ? static_cast<AppGameMode>(GameController::Instance()->gameMode)
                                        : AppGameMode::Normal;
    };
    DataLinks& links = DataLinks::Get();
    links.tutorialActive = [] { return Tutorial::IsActive(); };
    links.tutorialShouldPlay = [] { return Tutorial::ShouldPlay; };
    DataManager::markTutorialShouldPlay = [] { Tutorial::ShouldPlay = true; };
    ::PlayerData::savePlayerDataHook = [](bool saveOnline) { GameController::SavePlayerData(saveOnline, nullptr); };
    InstallServicesWiring();
}
