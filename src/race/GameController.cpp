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
#include "race/ServicesWiring.h"
#include "race/Tutorial.h"

std::shared_ptr<ParsedDataSheet> GameController::DataSheet() { return DataManager::DataSheet(); }

::PlayerData* GameController::PlayerData() { return DataManager::PlayerData().get(); }

GameController::GameController() = default;
GameController::~GameController() = default;

VLQuestManager* GameController::QuestManager() {
    return Exists() ? Instance()->questManager.get() : nullptr;
}

void GameController::Awake() {
    if (!questManager) questManager = std::make_unique<VLQuestManager>();
    eng::Time::SetTargetFrameRate(60);
    DataManager* data = DataManager::Instance();
    if (!data) return;
    data->LoadLocalDataSheet([this](bool success) { OnLocalDataSheetLoaded(success); });
}

void GameController::Start() {
    playerDataUpdatedSubscription =
        DataManager::OnUpdatedPlayerData().Subscribe([this] { OnPlayerDataGotUpdated(); }, this);
}

void GameController::OnDestroy() {
    DataManager::OnUpdatedPlayerData().Unsubscribe(playerDataUpdatedSubscription);
    Singleton<GameController>::OnDestroy();
}

void GameController::OnApplicationFocus(bool) { RenewDailyQuestsOnANewDay(); }

void GameController::OnLocalDataSheetLoaded(bool success) {
    if (success && debugMessagesActive) eng::Log::Info("GameController", "local datasheet is loaded");
    // The profile loads whatever the sheet's result; its install waits for a sheet.
    if (DataManager* data = DataManager::Instance())
        data->LoadLocalPlayerData([this](bool loaded) { OnLocalPlayerDataLoaded(loaded); });
}

void GameController::OnLocalPlayerDataLoaded(bool success) {
    if (!success) {
        eng::Log::Error("GameController", "unable to load local playerdata");
        return;
    }
    if (debugMessagesActive) eng::Log::Info("GameController", "local playerdata is loaded");
    RenewDailyQuestsOnANewDay();
}

void GameController::OnPlayerDataGotUpdated() {
    if (!questManager) questManager = std::make_unique<VLQuestManager>();
    if (auto p = DataManager::PlayerData()) questManager->Load(&p->QuestManagerSaveData);
}

void GameController::RenewDailyQuestsOnANewDay() {
    if (questManager && questManager->IsNewQuestDay()) questManager->SetNewDayValuesAndRenewQuests(false);
}

void GameController::SavePlayerData(bool saveOnline, std::function<void(bool)> callback) {
    // Shared by the steps below: whichever answers first answers, and only once.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(callback));
    auto done = [answer](bool ok) {
        auto cb = std::move(*answer);
        *answer = nullptr;
        if (cb) cb(ok);
    };
    if (Tutorial::IsActive() || Tutorial::ShouldPlay) {
        done(false);
        return;
    }
    std::shared_ptr<::PlayerData> profile = DataManager::PlayerData();
    DataManager* data = DataManager::Instance();
    if (!data || !profile) {
        eng::Log::Error("GameController", "no profile to save");
        done(false);
        return;
    }
    if (VLQuestManager* quests = QuestManager()) profile->QuestManagerSaveData = quests->Save();
    bool queued = data->SavePlayerDataLocally(true, [done, saveOnline](bool written) {
        if (!written) {
            done(false);
            return;
        }
        std::shared_ptr<::PlayerData> saved = DataManager::PlayerData();
        DataManager* manager = DataManager::Exists() ? DataManager::Instance() : nullptr;
        if (!saveOnline || !saved || saved->LoginToken.empty() || !manager) {
            done(true);
            return;
        }
        manager->DownloadPlayerData([done](std::shared_ptr<::PlayerData> delivered) { done(delivered != nullptr); });
    });
    if (!queued) done(false);
}

bool GameController::ShouldShowRewardAds() {
    ::PlayerData* p = PlayerData();
    bool paying = p && p->purchasedAnyIAP;
    return (!paying || eng::RemoteSettings::GetBool("IAPPlayersAreAbleToSeeRewardAds")) && !Tutorial::IsActive();
}

void GameController::Install() {
    AppServices& app = AppServices::Get();
    app.createGameController = [] { GameController::Init(); };
    app.gameControllerExists = [] { return GameController::Exists(); };
    app.dataSheetLoaded = [] { return DataManager::DataSheet() != nullptr; };
    app.playerDataLoaded = [] { return DataManager::PlayerData() != nullptr; };
    app.debugMessagesActive = [] { return GameController::debugMessagesActive; };
    app.gameMode = [] {
        return GameController::Exists() ? static_cast<AppGameMode>(GameController::Instance()->gameMode)
                                        : AppGameMode::Normal;
    };
    app.loginToken = []() -> std::optional<std::string> {
        auto p = DataManager::PlayerData();
        if (!p) return std::nullopt;
        return p->LoginToken;
    };
    app.selectedWorldIndex = [] {
        auto p = DataManager::PlayerData();
        return p ? p->selectedWorldIndex : 1;
    };
    DataLinks& links = DataLinks::Get();
    links.tutorialActive = [] { return Tutorial::IsActive(); };
    links.tutorialShouldPlay = [] { return Tutorial::ShouldPlay; };
    DataManager::markTutorialShouldPlay = [] { Tutorial::ShouldPlay = true; };
    ProfileLinks& profile = ProfileLinks::Get();
    profile.savePlayerData = [](bool saveOnline, std::function<void(bool)> callback) {
        GameController::SavePlayerData(saveOnline, std::move(callback));
    };
    profile.questManager = [] { return GameController::QuestManager(); };
    InstallServicesWiring();
}
