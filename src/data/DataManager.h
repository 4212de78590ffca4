#pragma once
// Owns the one data sheet in force: loads the shipped document or the stored parsed copy at start,
// keeps that copy and its version file, asks the server for the current variant's version and
// downloads and installs a newer sheet.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Singleton.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/data/DateTime.h"

class ParsedDataSheet;
class RawDataSheet;
class DataHttpRequest;

class PlayerData;
struct PlayerDataSyncState;

// Owns the one data sheet and the one profile. The profile half is defined with the profile
// (src/profile/DataManagerProfile.cpp), which sits above this library.
class DataManager : public Singleton<DataManager> {
public:
    static constexpr const char* parsedDataSheetFileName = "datasheet_parsed";
    static constexpr const char* parsedDataSheetSubPath = "data/";
    static constexpr const char* dataSheetVersionFileName = "datasheetVersion";
    static constexpr const char* initialDataSheetResource = "datasheet_initial";
    static constexpr const char* initialDataSheetVersionResource = "raw_SavedDataSheetVersion";

    // The sheet in force; null until the first load. Main thread only.
    static std::shared_ptr<ParsedDataSheet> DataSheet();
    static void SetDataSheet(std::shared_ptr<ParsedDataSheet> sheet);

    int onlineDataSheetVersion = -1;
    std::string dataSheetIdentifier = "default";
    eng::DateTime latestDataSheetVersionCheck;

    // Refused (logged, empty handle) while a local load is pending. The callback gets whether a sheet
    // is in force when the load has finished.
    eng::RoutineHandle LoadLocalDataSheet(std::function<void(bool)> callback);
    eng::RoutineHandle RequestOnlineDataSheetVersion(std::function<void(int, std::string)> callback);
    eng::RoutineHandle RequestOnlineDataSheetDownload(std::function<void(bool)> callback,
                                                      std::string datasheetIdentifier);
    // Builds the sheet, puts it in force and stores it; false (logged) when the build fails.
    bool ParseDataSheet(const RawDataSheet& raw);
    void SaveParsedDataSheetLocally(std::function<void(bool)> callback);
    void ConsoleCommand_ForceDownloadDataSheet(std::string identifier);
    // The remote-settings service reported new values (the manager listens from its start to its
    // end): check the server's version again, with no time limit, so a new variant is fetched.
    void OnRemoteSettingsUpdated();

    bool IsLoadingLocalDataSheet() const { return static_cast<bool>(loadLocalDataSheetCallback); }
    // Raised on the main thread whenever a new sheet is put in force.
    static eng::Event<>& OnDataSheetReplaced();

    // The game flow's check until GameController takes it over: download when the server has a newer
    // version or another variant.
    static void DefaultUpdateDataSheetIfOutOfDate();

    // Profile half ------------------------------------------------------------------------
    static constexpr const char* playerDataLocalFileName = "PlayerData";
    static constexpr const char* playerDataLocalSubPath = "Player";
    // The installed profile; null until the first install. Main thread only.
    static const std::shared_ptr<::PlayerData>& PlayerData();
    static void SetPlayerData(std::shared_ptr<::PlayerData> p);
    // Raised at the end of every install of a profile.
    static eng::Event<>& OnUpdatedPlayerData();
    // Refused (logged, callback false, empty handle) while a local load runs.
    eng::RoutineHandle LoadLocalPlayerData(std::function<void(bool)> callback);
    // From the start of a local load until the profile it read is installed (its event raised).
    bool IsLoadingLocalPlayerData() const { return loadLocalPlayerDataPending; }
    eng::Routine LoadPlayerDataRoutine(std::shared_ptr<::PlayerData> pData);
    bool SavePlayerDataLocally(bool saveAsync, std::function<void(bool)> asyncCallback);
    void ResetAndSavePlayerDataLocally();
    // The local file, its backup when the file is unreadable, or none.
    static std::shared_ptr<::PlayerData> ReadLocalPlayerDataFile();
    // Focus came back: a pending local load starts again with its callback.
    void RestartPendingPlayerDataLoad();
    // Server half (defined with the profile): download the server's copy, merge, install, save and
    // upload; "no_data" uploads the installed profile. The callback gets the installed profile, or null
    // on failure. A call made while one runs waits for it, and those waiting are served together by one
    // more run; every caller is answered exactly once.
    eng::RoutineHandle DownloadPlayerData(std::function<void(std::shared_ptr<::PlayerData>)> callback);
    // Uploads the installed profile; the callback gets whether the server stored it. Waits likewise.
    eng::RoutineHandle UploadPlayerData(std::function<void(bool)> callback);
    // Focus came back: a synchronisation cut short starts again from its request, for the same callers.
    void RestartPendingPlayerDataSync();
    // Installed by the profile library: called when the manager is destroyed.
    static inline std::function<void(DataManager&)> onDestroying;
    // Installed by the game flow: a new profile was made, so the tutorial is to play.
    static inline std::function<void()> markTutorialShouldPlay;
    // Installed by the social layer: the reset logs out of every network.
    static inline std::function<void()> logoutOfAllNetworks;
    // Installed by the profile library: called when focus comes back (see RestartPendingPlayerDataLoad).
    static inline std::function<void(DataManager&)> onFocusRegained;

    void Start() override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

private:
    eng::Routine LoadLocalDataSheetRoutine();
    eng::Routine LoadInitialDataSheetRoutine();
    eng::Routine RestoreParsedDataSheetRoutine();
    eng::Routine VersionCheckRoutine();
    eng::Routine DownloadRoutine(std::string identifier);
    // Puts a built sheet in force and stores it.
    void InstallDataSheet(std::shared_ptr<ParsedDataSheet> sheet);
    // Why a downloaded document of `variant` must not replace the sheet in force ("" when it may):
    // no version record, or a version other than the one the server announced for that variant.
    std::string VersionRefusal(const RawDataSheet& raw, const std::string& variant) const;
    static bool Debug();
    static bool HourPassedSinceCheck(const eng::DateTime& latest);

    // Installs a profile (the local one or a merged one): free items, selections, the event.
    eng::Routine InstallPlayerData(std::shared_ptr<::PlayerData> pData);
    friend struct PlayerDataSyncState;

    std::shared_ptr<PlayerDataSyncState> playerDataSync;
    std::function<void(bool)> loadLocalPlayerDataCallback;
    eng::RoutineHandle loadLocalPlayerDataRoutine;
    bool loadLocalPlayerDataPending = false;
    std::function<void(bool)> loadLocalDataSheetCallback;
    eng::RoutineHandle loadLocalDataSheetRoutine;
    std::function<void(int, std::string)> onlineRequestDataSheetVersionAndIdentifierCallback;
    std::shared_ptr<DataHttpRequest> requestDataSheetVersion;
    std::function<void(bool)> onlineRequestDataSheetDownloadCallback;
    std::shared_ptr<DataHttpRequest> requestDataSheetDownload;
    // The last version the server announced, and for which variant (none after a failed check).
    std::optional<int> announcedVersion;
    std::string announcedIdentifier;
    bool versionCheckPending = false;
    bool downloadPending = false;
    uint64_t remoteSettingsSubscription = 0;
};
