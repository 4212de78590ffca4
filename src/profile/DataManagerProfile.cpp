// The profile half of DataManager: load the local profile file (or make a new profile), install it,
// and save it. A save never loses the last good profile: the file is replaced atomically and the
// previous one is kept as a backup; an unreadable file is set aside, never overwritten.

#include <chrono>

#include "app/IOUtil.h"
#include "data/DataCharacterModel.h"
#include "data/DataManager.h"
#include "data/DataRideModel.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/data/JsonRecord.h"
#include "profile/PlayerData.h"
#include "data/DataLinks.h"
#include "services/NubraWalletUtil.h"

namespace {

constexpr const char* kBackupFileName = "PlayerData_backup";
// Profiles are small; anything far larger is not one of ours.
constexpr size_t kMaxProfileBytes = 8u << 20;

std::shared_ptr<PlayerData>& Installed() {
    static std::shared_ptr<PlayerData> profile;
    return profile;
}

std::shared_ptr<PlayerData> ParseProfile(const std::string& text, std::string* error) {
    eng::JsonLimits limits;
    limits.maxBytes = kMaxProfileBytes;
    auto p = std::make_shared<PlayerData>();
    if (!eng::Json::FromJson(text, *p, error, limits)) return nullptr;
    return p;
}

}  // namespace

const std::shared_ptr<PlayerData>& DataManager::PlayerData() { return Installed(); }

void DataManager::SetPlayerData(std::shared_ptr<::PlayerData> p) { Installed() = std::move(p); }

eng::Event<>& DataManager::OnUpdatedPlayerData() {
    static eng::Event<> e;
    return e;
}

std::shared_ptr<PlayerData> DataManager::ReadLocalPlayerDataFile() {
    auto text = IOUtil::LoadText(playerDataLocalFileName, playerDataLocalSubPath);
    if (!text) return nullptr;  // no profile yet
    std::string error;
    if (!text->empty()) {
        if (auto p = ParseProfile(*text, &error)) return p;
    } else {
        error = "the file is empty";
    }
    eng::Log::Errorf("DataManager", "The local player data could not be read ({}); trying the backup", error);
    if (auto backup = IOUtil::LoadText(kBackupFileName, playerDataLocalSubPath); backup && !backup->empty()) {
        std::string backupError;
        if (auto p = ParseProfile(*backup, &backupError)) {
            eng::Log::Warn("DataManager", "Restored the player data from its backup");
            return p;
        }
        eng::Log::Errorf("DataManager", "The player data backup could not be read either ({})", backupError);
    }
    // Keep the unreadable file for a person to look at; a new profile starts beside it.
    auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::string aside = std::string(playerDataLocalFileName) + "_unreadable_" + std::to_string(stamp) + ".txt";
    if (IOUtil::RenameFile(std::string(playerDataLocalFileName) + ".txt", aside, playerDataLocalSubPath, false)) {
        eng::Log::Errorf("DataManager", "The unreadable player data was kept as {}/{}; starting a new profile",
                         playerDataLocalSubPath, aside);
    } else {
        eng::Log::Error("DataManager", "The unreadable player data could not be set aside; starting a new profile");
    }
    return nullptr;
}

eng::RoutineHandle DataManager::LoadLocalPlayerData(std::function<void(bool)> callback) {
    if (loadLocalPlayerDataPending) {
        eng::Log::Error("DataManager", "Already loading local player data!");
        if (callback) callback(false);
        return {};
    }
    loadLocalPlayerDataPending = true;
    loadLocalPlayerDataCallback = std::move(callback);
    loadLocalPlayerDataRoutine = StartRoutine(LoadPlayerDataRoutine(ReadLocalPlayerDataFile()));
    return loadLocalPlayerDataRoutine;
}

eng::Routine DataManager::LoadPlayerDataRoutine(std::shared_ptr<::PlayerData> pData) {
    if (!pData) {
        pData = std::make_shared<::PlayerData>();
        if (markTutorialShouldPlay) markTutorialShouldPlay();
    }
    SetPlayerData(pData);
    while (!DataSheet()) co_await eng::NextFrame{};
    co_await eng::NextFrame{};
    auto sheet = DataSheet();
    if (sheet->Characters)
        for (const DataCharacter* c : sheet->Characters->GetUnlockedByDefault())
            pData->CharacterUnlocks.UnlockCharacter(c->identifier, NubraWalletUtil::Reason_ItemBought, "Default Unlock");
    if (sheet->Rides)
        for (const DataRide* r : sheet->Rides->GetUnlockedByDefault())
            pData->RideUnlocks.UnlockRide(r->identifier, NubraWalletUtil::Reason_ItemBought, "Default Unlock");
    NubraWalletUtil::SendWalletEvent(NubraWalletUtil::Reason_ItemBought);
    if (pData->CharacterSkinSelections.GetSelectedIdentifier().empty() && sheet->Characters) {
        if (const DataCharacter* first = sheet->Characters->First())
            pData->CharacterSkinSelections.SelectSkin(first->identifier);
    }
    if (pData->RideSkinSelections.GetSelectedIdentifier().empty() && sheet->Rides) {
        if (const DataRide* first = sheet->Rides->First()) pData->RideSkinSelections.SelectSkin(first->identifier);
    }
    co_await eng::NextFrame{};
    OnUpdatedPlayerData().Invoke();
    auto callback = std::move(loadLocalPlayerDataCallback);
    loadLocalPlayerDataCallback = nullptr;
    loadLocalPlayerDataPending = false;
    if (callback) callback(true);
}

bool DataManager::SavePlayerDataLocally(bool saveAsync, std::function<void(bool)> asyncCallback) {
    DataLinks& links = DataLinks::Get();
    if (links.tutorialActive() || links.tutorialShouldPlay()) return false;
    auto profile = PlayerData();
    if (!profile) {
        eng::Log::Error("DataManager", "Exception saving player data locally. No player data is installed");
        return false;
    }
    std::string text = eng::Json::ToJson(*profile);
    // The file on disk is the last good save: it becomes the backup before it is replaced.
    if (auto previous = IOUtil::LoadText(playerDataLocalFileName, playerDataLocalSubPath);
        previous && !previous->empty() && ParseProfile(*previous, nullptr)) {
        IOUtil::SaveText(*previous, kBackupFileName, playerDataLocalSubPath);
    }
    if (!saveAsync) return IOUtil::SaveText(text, playerDataLocalFileName, playerDataLocalSubPath);
    IOUtil* io = IOUtil::Instance();
    if (!io) {
        eng::Log::Error("DataManager", "Exception saving player data locally. The file store is gone");
        return false;
    }
    io->SaveTextAsync(text, playerDataLocalFileName, playerDataLocalSubPath, false, std::move(asyncCallback));
    return true;
}

void DataManager::ResetAndSavePlayerDataLocally() {
    SetPlayerData(std::make_shared<::PlayerData>());
    if (logoutOfAllNetworks) logoutOfAllNetworks();
    PlayerData()->didPlayTutorial = true;
    SavePlayerDataLocally(false, nullptr);
}

void DataManager::RestartPendingPlayerDataLoad() {
    if (!loadLocalPlayerDataPending) return;
    auto callback = std::move(loadLocalPlayerDataCallback);
    loadLocalPlayerDataPending = false;
    loadLocalPlayerDataCallback = nullptr;
    LoadLocalPlayerData(std::move(callback));
}
