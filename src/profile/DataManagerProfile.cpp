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
#include "profile/PlayerDataJson.h"
#include "data/DataLinks.h"
#include "services/NubraWalletUtil.h"

namespace {

constexpr const char* kBackupFileName = "PlayerData_backup";
constexpr const char* kSource = "DataManager";

// The single slot for the installed profile, empty until the first SetPlayerData. Being a
// function-local static, it is created on first use.
std::shared_ptr<PlayerData>& Installed() {
    static std::shared_ptr<PlayerData> profile;
    return profile;
}

// Separates two failures that both return null: `present` is false when there was no file to load,
// and true with `error` passed to the parser when the text was there but could not be parsed.
std::shared_ptr<PlayerData> ReadProfileFile(const char* name, bool* present, std::string* error) {
    auto text = IOUtil::LoadText(name, DataManager::playerDataLocalSubPath);
    *present = text.has_value();
    if (!text) return nullptr;
    return ParsePlayerDataText(*text, error);
}

// An unreadable file is kept for a person to look at, under a name no save writes to.
void SetAside(const char* name) {
    auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::string base = std::string(name) + "_unreadable_" + std::to_string(stamp);
    // Never over an earlier one: two in the same millisecond get a number.
    for (int n = 0; n < 100; ++n) {
        // For a stamp of 1700000000000 the first name ends in "_unreadable_1700000000000.txt", the
        // next in "_unreadable_1700000000000_1.txt".
        std::string aside = n == 0 ? base + ".txt" : base + "_" + std::to_string(n) + ".txt";
        if (IOUtil::FileExists(aside, std::string(DataManager::playerDataLocalSubPath) + "/")) continue;
        if (IOUtil::RenameFile(std::string(name) + ".txt", aside, DataManager::playerDataLocalSubPath, false)) {
            eng::Log::Errorf(kSource, "The unreadable player data was kept as {}/{}",
                             DataManager::playerDataLocalSubPath, aside);
            return;
        }
        // A failed rename ends the search; further numbers are tried just for names already taken.
        break;
    }
    eng::Log::Error(kSource, "The unreadable player data could not be set aside");
}

}  // namespace

// Returns a reference to the slot itself, so a later SetPlayerData changes what the caller sees.
// Copy the pointer to hold on to one profile, as SavePlayerDataLocally does.
const std::shared_ptr<PlayerData>& DataManager::PlayerData() { return Installed(); }

// Inside DataManager the name PlayerData means the accessor above, so the class has to be written
// ::PlayerData.
void DataManager::SetPlayerData(std::shared_ptr<::PlayerData> p) { Installed() = std::move(p); }

eng::Event<>& DataManager::OnUpdatedPlayerData() {
    static eng::Event<> e;
    return e;
}

// Tries the main file, then the backup. Null means that neither gave a profile, and
// InstallPlayerData then creates one. A missing main file and an unreadable one are handled apart,
// since the unreadable one must first be moved out of the way.
std::shared_ptr<PlayerData> DataManager::ReadLocalPlayerDataFile() {
    bool mainPresent = false, backupPresent = false;
    std::string error, backupError;
    if (auto p = ReadProfileFile(playerDataLocalFileName, &mainPresent, &error)) return p;
    auto backup = ReadProfileFile(kBackupFileName, &backupPresent, &backupError);
    if (!mainPresent) {
        if (!backup) return nullptr;  // no profile yet
        eng::Log::Warn(kSource, "The player data file is missing; restored the player data from its backup");
        return backup;
    }
    eng::Log::Errorf(kSource, "The local player data could not be read ({}); trying the backup", error);
    // Set aside before anything is saved: the next save must not write over it.
    SetAside(playerDataLocalFileName);
    if (backup) {
        eng::Log::Warn(kSource, "Restored the player data from its backup");
        return backup;
    }
    if (backupPresent) eng::Log::Errorf(kSource, "The player data backup could not be read either ({})", backupError);
    eng::Log::Error(kSource, "Starting a new profile");
    return nullptr;
}

// Reads the file at once, during this call, and leaves installing to a routine. One load runs at a
// time: a second request gets false and an empty handle, and the running load keeps its own
// callback. The callback gets true even when a new profile had to be made, so true does not mean
// that a file was found.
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
    auto install = InstallPlayerData(std::move(pData));
    co_await std::move(install);
    // The callback is moved out and the pending flag cleared before it is called, so the callback
    // may itself start another load without being turned away.
    auto callback = std::move(loadLocalPlayerDataCallback);
    loadLocalPlayerDataCallback = nullptr;
    loadLocalPlayerDataPending = false;
    if (callback) callback(true);
}

// Puts a profile in place and completes it from the data sheet. The parameter is taken by value,
// so the routine shares ownership of the profile across its waits even if another one is installed
// meanwhile.
eng::Routine DataManager::InstallPlayerData(std::shared_ptr<::PlayerData> pData) {
    if (!pData) {
        pData = std::make_shared<::PlayerData>();
        if (markTutorialShouldPlay) markTutorialShouldPlay();
    }
    // The profile can be seen from here on, before the sheet has arrived and before default
    // unlocks and selections are made. Code that needs the finished profile should wait for
    // OnUpdatedPlayerData.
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
    // Fills in a skin just when none is selected, so a saved choice is kept. An empty sheet has no
    // first item and leaves the selection empty.
    if (pData->CharacterSkinSelections.GetSelectedIdentifier().empty() && sheet->Characters) {
        if (const DataCharacter* first = sheet->Characters->First())
            pData->CharacterSkinSelections.SelectSkin(first->identifier);
    }
    if (pData->RideSkinSelections.GetSelectedIdentifier().empty() && sheet->Rides) {
        if (const DataRide* first = sheet->Rides->First()) pData->RideSkinSelections.SelectSkin(first->identifier);
    }
    co_await eng::NextFrame{};
    // Comes last, so listeners find the unlocks and selections already made.
    OnUpdatedPlayerData().Invoke();
}

// Writes the installed profile, keeping the previous good file as the backup. For a synchronous
// save the result is that of the write; for an asynchronous one, true means just that the write
// was handed over, and the outcome goes to `asyncCallback`. The callback is not called when the
// method returns early or saves synchronously.
bool DataManager::SavePlayerDataLocally(bool saveAsync, std::function<void(bool)> asyncCallback) {
    DataLinks& links = DataLinks::Get();
    // Nothing is written while the tutorial is running or still due, and this refusal is not
    // logged.
    if (links.tutorialActive() || links.tutorialShouldPlay()) return false;
    auto profile = PlayerData();
    if (!profile) {
        eng::Log::Error("DataManager", "Exception saving player data locally. No player data is installed");
        return false;
    }
    std::string text = eng::Json::ToJson(*profile);
    // A file the next start would refuse costs the player the backup's age of progress: not written.
    if (std::string why; !IsReadablePlayerDataText(text, &why)) {
        eng::Log::Error("DataManager", "Exception saving player data locally. The profile would not be read back: " +
                                           why);
        return false;
    }
    // The file on disk is the last good save: it becomes the backup before it is replaced.
    std::string ignored;
    // Only a file that still parses may become the backup. Otherwise a damaged main file would
    // replace the last good copy, the one ReadLocalPlayerDataFile falls back on.
    if (auto previous = IOUtil::LoadText(playerDataLocalFileName, playerDataLocalSubPath);
        previous && ParsePlayerDataText(*previous, &ignored)) {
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
    // The fresh profile goes in before the logout hook runs, so a hook that asks for the player
    // data gets the new one. The tutorial flag is set before the save so that the written text
    // includes it.
    SetPlayerData(std::make_shared<::PlayerData>());
    if (logoutOfAllNetworks) logoutOfAllNetworks();
    PlayerData()->didPlayTutorial = true;
    SavePlayerDataLocally(false, nullptr);
}

// Starts an unfinished load again, reading the file anew and keeping the original callback. Does
// nothing when no load is pending.
void DataManager::RestartPendingPlayerDataLoad() {
    if (!loadLocalPlayerDataPending) return;
    auto callback = std::move(loadLocalPlayerDataCallback);
    // Must be cleared first: LoadLocalPlayerData would otherwise take this for a second request
    // and answer the callback with false.
    loadLocalPlayerDataPending = false;
    loadLocalPlayerDataCallback = nullptr;
    LoadLocalPlayerData(std::move(callback));
}
