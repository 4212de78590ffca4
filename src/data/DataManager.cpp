/*
 * Loads, replaces and stores the data sheet through routines that wait without blocking the main
 * thread. A local load compares the stored version with the shipped one and takes either the
 * stored parsed copy or the shipped document. Online, a version check records what the server
 * announced, and a later download is held against that before it is installed. New sheets go
 * through SetDataSheet, which raises the replacement event; shipped and downloaded ones are then
 * saved. Callbacks and pending flags live in the manager and not in the routines, so
 * OnApplicationFocus can stop the routines and start unfinished work again.
 */
#include "data/DataManager.h"

#include "app/AppServices.h"
#include "app/IOUtil.h"
#include "app/VLResources.h"
#include "data/DataHttp.h"
#include "data/DataLinks.h"
#include "data/DataServerRecords.h"
#include "data/ParsedDataSheet.h"
#include "data/RawDataSheet.h"
#include "engine/core/Log.h"
#include "engine/data/RemoteSettings.h"
#include "engine/data/Text.h"

namespace {

constexpr const char* kSource = "DataManager";

// The flag is separate from the text because a read may answer with no text; waiting for the text
// itself would then never end.
struct AsyncText {
    bool answered = false;
    std::optional<std::string> text;
};

// Holds the shared pointer behind DataSheet(). Callers get their own copy of the pointer, so a
// sheet that has been replaced lives on until the last of them lets go.
std::shared_ptr<ParsedDataSheet>& SheetInForce() {
    static std::shared_ptr<ParsedDataSheet> sheet;
    return sheet;
}

// The stored version file holds a decimal number, or the shipped version record.
int ReadStoredVersion(const std::optional<std::string>& text) {
    // No stored file counts as version 0, so a shipped version above 0 wins the comparison in the
    // local load.
    if (!text) return 0;
    int32_t v = 0;
    // A plain number such as "12" is taken at once. Anything else is tried as a small JSON record,
    // limited to 64 KiB and four levels, and text that fits neither form gives 0.
    if (DataSettingsModel::TryParseInt(*text, v)) return v;
    SavedDataSheetVersion record;
    std::string err;
    eng::JsonLimits limits;
    limits.maxBytes = 64 * 1024;
    limits.maxDepth = 4;
    if (eng::Json::FromJson(*text, record, &err, limits)) return record.SavedVersion;
    return 0;
}

}  // namespace

std::shared_ptr<ParsedDataSheet> DataManager::DataSheet() { return SheetInForce(); }

void DataManager::SetDataSheet(std::shared_ptr<ParsedDataSheet> sheet) {
    SheetInForce() = std::move(sheet);
    // Raised after the assignment, so a listener that calls DataSheet() gets the new sheet.
    // Setting null clears the sheet without raising the event.
    if (SheetInForce()) OnDataSheetReplaced().Invoke();
}

// Static and built on first use, so listeners can subscribe before a manager exists.
eng::Event<>& DataManager::OnDataSheetReplaced() {
    static eng::Event<> e;
    return e;
}

bool DataManager::Debug() { return AppServices::Get().debugMessagesActive(); }

bool DataManager::HourPassedSinceCheck(const eng::DateTime& latest) {
    // Strictly more than an hour: after a check at 10:00:00 this is still false at 11:00:00 and
    // true one tick later.
    return eng::DateTime::UtcNow().Ticks() > latest.Ticks() + eng::TimeSpan::TicksPerHour;
}

// ---------------------------------------------------------------- local load

eng::RoutineHandle DataManager::LoadLocalDataSheet(std::function<void(bool)> callback) {
    // The stored callback doubles as the "load pending" mark. A refused caller's own callback is
    // not kept or called.
    if (loadLocalDataSheetCallback) {
        eng::Log::Error(kSource, "Already loading local data sheet!");
        return {};
    }
    // A pending marker even for a caller without a callback, so a second load is refused.
    loadLocalDataSheetCallback = callback ? std::move(callback) : [](bool) {};
    loadLocalDataSheetRoutine = StartRoutine(LoadLocalDataSheetRoutine());
    return loadLocalDataSheetRoutine;
}

// Reads the stored version, then the shipped one, picks the source with the higher number, falls
// back to the shipped sheet, and answers the callback once at the end.
eng::Routine DataManager::LoadLocalDataSheetRoutine() {
    co_await eng::NextFrame{};

    // Shared with the read's callback, which may come after this routine was stopped.
    auto versionRead = std::make_shared<AsyncText>();
    IOUtil::Instance()->LoadTextAsync(dataSheetVersionFileName, parsedDataSheetSubPath,
                                      [versionRead](std::optional<std::string> text) {
                                          versionRead->text = std::move(text);
                                          versionRead->answered = true;
                                      });
    auto ready1 = [versionRead] { return versionRead->answered; };
    co_await eng::WaitUntil{ready1};
    int saved = ReadStoredVersion(versionRead->text);

    int raw = 0;
    // The request lives in this routine's frame, so the waiting lambda can hold it by reference
    // for as long as the routine is suspended.
    auto request = VLResources::LoadAsync<eng::TextAsset>(ResourceType::IP_SPECIFIC, initialDataSheetVersionResource);
    auto ready2 = [&request] { return request.isDone(); };
    co_await eng::WaitUntil{ready2};
    if (auto asset = request.asset()) {
        SavedDataSheetVersion record;
        std::string err;
        if (eng::Json::FromJson(asset->text, record, &err)) raw = record.SavedVersion;
        else eng::Log::Error(kSource, "Unable to read the shipped data sheet version: " + err);
    } else {
        eng::Log::Error(kSource, std::string("Unable to load the resource ") + initialDataSheetVersionResource);
    }

    if (Debug())
        eng::Log::Infof(kSource, "Doing local VersionCheck between raw ({}) and saved ({})", raw, saved);

    // A tie goes to the stored copy: saved 12 and shipped 12 restores it, while saved 12 and
    // shipped 13 loads the shipped document. If neither version can be read, both are 0 and the
    // stored copy is tried first.
    if (saved >= raw) {
        co_await RestoreParsedDataSheetRoutine();
    } else {
        co_await LoadInitialDataSheetRoutine();
        if (Debug()) eng::Log::Info(kSource, "Using raw datasheet instead of saved datasheet because it is more recent!");
    }
    // Reached without a sheet when the chosen source gave none, for example when the stored text
    // is missing or unreadable. A sheet already in force before this load stays there and skips
    // the fallback.
    if (!DataSheet()) {
        if (Debug()) eng::Log::Info(kSource, "Unable to find/load a parsed version of data sheet, loading initial data sheet.");
        co_await LoadInitialDataSheetRoutine();
    }

    // Success only with a sheet in force: the start-up must not go on believing it has one.
    bool loaded = DataSheet() != nullptr;
    if (!loaded) eng::Log::Error(kSource, "No data sheet could be loaded: no stored copy and no usable shipped sheet");
    // Moved out and cleared before the call, so IsLoadingLocalDataSheet() is already false inside
    // the callback and a new load may be started from it.
    auto callback = std::move(loadLocalDataSheetCallback);
    loadLocalDataSheetCallback = nullptr;
    if (callback) callback(loaded);

    co_await eng::NextFrame{};
    // Goes through the hook, so whoever has registered for the game flow decides how the check is
    // made.
    if (HourPassedSinceCheck(latestDataSheetVersionCheck)) DataLinks::Get().updateDataSheetIfOutOfDate();
}

// Reads the shipped document, then lets ParseDataSheet build, install and save it. On a failure it
// only logs and leaves the sheet in force as it was; the caller finds out by looking at
// DataSheet().
eng::Routine DataManager::LoadInitialDataSheetRoutine() {
    auto request = VLResources::LoadAsync<eng::TextAsset>(ResourceType::IP_SPECIFIC, initialDataSheetResource);
    auto ready3 = [&request] { return request.isDone(); };
    co_await eng::WaitUntil{ready3};
    auto asset = request.asset();
    if (!asset) {
        eng::Log::Error(kSource, std::string("Unable to load the resource ") + initialDataSheetResource);
        co_return;
    }
    // The text is read into the raw document on a worker; the typed sheet is built back on the main thread.
    std::shared_ptr<const eng::TextAsset> text = asset;
    auto raw = std::make_shared<RawDataSheet>();
    bool ok = false;
    std::string error;
    // Only this routine's own locals are used until the switch back, so the worker never touches
    // the manager or the sheet in force.
    co_await eng::ToWorker{};
    ok = RawDataSheet::FromJson(text->text, *raw, &error);
    co_await eng::ToMain{};
    if (!ok) eng::Log::Error(kSource, "Unable to read the shipped data sheet: " + error);
    else ParseDataSheet(*raw);
    if (Debug()) eng::Log::Info(kSource, "Loaded & Parsed raw datasheet!");
}

// Reads the stored parsed copy and puts it in force if it parses and has its tables. Each early
// return leaves the current sheet alone, and the local load then decides whether the shipped
// document is needed.
eng::Routine DataManager::RestoreParsedDataSheetRoutine() {
    auto read = std::make_shared<AsyncText>();
    IOUtil::Instance()->LoadTextAsync(parsedDataSheetFileName, parsedDataSheetSubPath,
                                      [read](std::optional<std::string> t) {
                                          read->text = std::move(t);
                                          read->answered = true;
                                      });
    auto ready4 = [read] { return read->answered; };
    co_await eng::WaitUntil{ready4};
    // Refers into the shared read result, which this routine keeps alive through `read` while the
    // worker parses the text.
    const std::optional<std::string>& text = read->text;
    if (!text || text->empty()) {
        if (Debug()) eng::Log::Warn(kSource, "Failed to load text");
        co_return;
    }
    std::shared_ptr<ParsedDataSheet> restored;
    std::string error;
    co_await eng::ToWorker{};
    restored = ParsedDataSheet::FromStoredJson(*text, &error);
    co_await eng::ToMain{};
    // Put in force here, on the main thread, which is the only one that reads the sheet.
    if (!restored) {
        eng::Log::Error(kSource, "Exception parsing local datasheet json. " + error);
        eng::Log::Warn(kSource, "Failed to parse json");
        co_return;
    }
    // A copy that reads but lacks tables (a stored "{}") is no sheet to run on: the shipped one follows.
    if (auto missing = restored->MissingTables(); !missing.empty()) {
        eng::Log::Error(kSource, "Unusable stored data sheet: it lacks the tables " + eng::Str::Join(missing, ", "));
        eng::Log::Warn(kSource, "Failed to parse json");
        co_return;
    }
    // Set directly and not through InstallDataSheet, because this sheet has just come from the
    // store and needs no writing back.
    SetDataSheet(std::move(restored));
}

// ---------------------------------------------------------------- parse and store

bool DataManager::ParseDataSheet(const RawDataSheet& raw) {
    std::string error;
    // The new sheet is built completely before anything is replaced, so a failed build leaves the
    // old one in force.
    auto sheet = ParsedDataSheet::FromRaw(raw, &error);
    if (!sheet) {
        eng::Log::Error(kSource, "Unable to build the data sheet: " + error);
        return false;
    }
    InstallDataSheet(std::move(sheet));
    return true;
}

void DataManager::InstallDataSheet(std::shared_ptr<ParsedDataSheet> sheet) {
    // Must come before the save, which takes its sheet from DataSheet(). A failed save is logged
    // but does not undo the replacement.
    SetDataSheet(std::move(sheet));
    SaveParsedDataSheetLocally([](bool ok) {
        if (!ok) eng::Log::Error(kSource, "Error parsing data sheet!");
    });
}

// The versions are compared only when the announcement was for the same variant. If the server
// announced 12 for "default", a "default" document with version 11 is refused, while a document of
// another variant passes this test, as does any numbered document when nothing is announced.
std::string DataManager::VersionRefusal(const RawDataSheet& raw, const std::string& variant) const {
    if (!raw.SheetVersion || raw.SheetVersion->empty()) return "The downloaded data sheet has no version record";
    if (announcedVersion && announcedIdentifier == variant && raw.SheetVersionValue() != *announcedVersion)
        return "The downloaded data sheet has version " + std::to_string(raw.SheetVersionValue()) +
               ", the server announced " + std::to_string(*announcedVersion);
    return {};
}

// Writes two files in order, the sheet and then its version number. If the first write fails, the
// version file keeps its old number and does not vouch for a sheet that was never stored.
void DataManager::SaveParsedDataSheetLocally(std::function<void(bool)> callback) {
    auto sheet = DataSheet();
    if (!sheet) {
        eng::Log::Error(kSource, "Parsed data sheet isn't loaded!");
        return;
    }
    std::string text = sheet->ToStoredJson();
    // The version written is that of the sheet just written, whatever is in force when the write ends.
    int writtenVersion = sheet->versionNumber;
    IOUtil* io = IOUtil::Instance();
    if (!io) {
        eng::Log::Info(kSource, "Exception saving data sheet. The file store is gone");
        return;
    }
    io->SaveTextAsync(text, parsedDataSheetFileName, parsedDataSheetSubPath, false,
                      [writtenVersion, callback = std::move(callback)](bool ok) {
                          if (!ok) {
                              if (callback) callback(false);
                              return;
                          }
                          // Fetched again because the first write ends later, when the file store
                          // may already be gone.
                          IOUtil* store = IOUtil::Instance();
                          if (!store) {
                              if (callback) callback(false);
                              return;
                          }
                          // The caller's callback is handed to this second write, so it hears of
                          // success only after both files are written.
                          store->SaveTextAsync(std::to_string(writtenVersion), dataSheetVersionFileName,
                                               parsedDataSheetSubPath, false, callback);
                      });
}

// ---------------------------------------------------------------- online check and download

eng::RoutineHandle DataManager::RequestOnlineDataSheetVersion(std::function<void(int, std::string)> callback) {
    // One callback is kept at a time, so a newer request takes the place of an earlier one's
    // callback. The pending flag set next is what lets a return of focus restart the check.
    onlineRequestDataSheetVersionAndIdentifierCallback = std::move(callback);
    versionCheckPending = true;
    return StartRoutine(VersionCheckRoutine());
}

// Posts the current identifier to the server and stores the answer for the callback and for
// VersionRefusal. Offline it reports -1 at once and leaves the time of the last check unchanged,
// so the hourly test is not put off.
eng::Routine DataManager::VersionCheckRoutine() {
    DataLinks& links = DataLinks::Get();
    if (!links.internetReachable()) {
        eng::Log::Warn(kSource, "Unable to get online datasheet version, the user is not connected!");
        onlineDataSheetVersion = -1;
        announcedVersion.reset();
    } else {
        // A missing or empty remote value keeps the identifier used so far.
        if (auto remote = links.remoteSetting("DatasheetIdentifier"); remote && !remote->empty())
            dataSheetIdentifier = *remote;
        if (Debug()) eng::Log::Info(kSource, "Comparing datasheet version using identifier " + dataSheetIdentifier);
        DatasheetVersionRequest body{"", links.appVersion(), "", dataSheetIdentifier};
        // Only one version request is kept; the routine waiting on the old one sees below that it
        // was replaced and ends without answering.
        if (requestDataSheetVersion) requestDataSheetVersion->Abort();
        auto request = DataHttpRequest::Post(links.serverUrl(), "datasheet/versionwithidentifier",
                                             eng::Json::ToJson(body));
        requestDataSheetVersion = request;
        auto ready5 = [request] { return request->IsDone(); };
        co_await eng::WaitUntil{ready5};
        // A newer request replaced this one: its routine reports.
        if (requestDataSheetVersion != request) co_return;
        std::string error;
        auto content = ReadServerReply<DataIntResponse>(request->TransportError(), request->Status(), request->Body(),
                                                        error);
        if (content) {
            onlineDataSheetVersion = content->data;
            // Stored together with its identifier, since a version number means something only for
            // the variant it was announced for.
            announcedVersion = content->data;
            announcedIdentifier = dataSheetIdentifier;
        } else {
            eng::Log::Error(kSource, "An error occurred getting the online datasheet version!" +
                                         (error.empty() ? std::string() : " " + error));
            onlineDataSheetVersion = -1;
            announcedVersion.reset();
        }
        // Stamped after a failed reply too, so the hourly test counts from the last attempt and
        // not from the last success.
        latestDataSheetVersionCheck = eng::DateTime::UtcNow();
        requestDataSheetVersion.reset();
    }
    // The flag and the stored callback are cleared before the call, so the callback can start
    // another check without its state being wiped afterwards.
    versionCheckPending = false;
    auto callback = std::move(onlineRequestDataSheetVersionAndIdentifierCallback);
    onlineRequestDataSheetVersionAndIdentifierCallback = nullptr;
    if (callback) callback(onlineDataSheetVersion, dataSheetIdentifier);
}

eng::RoutineHandle DataManager::RequestOnlineDataSheetDownload(std::function<void(bool)> callback,
                                                               std::string datasheetIdentifier) {
    onlineRequestDataSheetDownloadCallback = std::move(callback);
    downloadPending = true;
    return StartRoutine(DownloadRoutine(std::move(datasheetIdentifier)));
}

// Fetches one variant and installs it only after the reply, the document, its version and its
// tables have all passed. Every failure that reaches the end is logged and reported as false, with
// the old sheet still in force.
eng::Routine DataManager::DownloadRoutine(std::string identifier) {
    DataLinks& links = DataLinks::Get();
    bool success = false;
    if (!links.internetReachable()) {
        eng::Log::Warn(kSource, "Unable to get online datasheet, the user is not connected!");
    } else {
        // An empty identifier stands for the manager's current one, which the last version check
        // may have updated from the remote settings.
        std::string variant = identifier.empty() ? dataSheetIdentifier : identifier;
        if (Debug()) eng::Log::Info(kSource, "Downloading datasheet using datasheet identifier " + variant);
        SpecificDatasheetDownloadRequest body{"", links.appVersion(), variant};
        if (requestDataSheetDownload) requestDataSheetDownload->Abort();
        auto request = DataHttpRequest::Post(links.serverUrl(), "datasheet/getspecificsheet", eng::Json::ToJson(body));
        requestDataSheetDownload = request;
        auto ready6 = [request] { return request->IsDone(); };
        co_await eng::WaitUntil{ready6};
        // A newer download has taken over. The pending flag and callback now belong to its
        // routine, so this one leaves both untouched.
        if (requestDataSheetDownload != request) co_return;
        requestDataSheetDownload.reset();
        std::string error;
        auto content = ReadServerReply<DataStringResponse>(request->TransportError(), request->Status(),
                                                           request->Body(), error);
        if (!content || content->data.empty()) {
            eng::Log::Error(kSource, "An error occurred getting the online datasheet!" +
                                         (error.empty() ? std::string() : " " + error));
        } else {
            if (Debug()) eng::Log::Info(kSource, "Downloaded online data sheet, parsing...");
            // Waiting a frame here and again after the read spreads the reading and the building
            // over separate frames.
            co_await eng::NextFrame{};
            // Outside data: read with the document's size and depth limits; the sheet in force stays
            // unless the whole new sheet builds and is the complete sheet the server announced.
            RawDataSheet raw;
            std::string readError;
            bool read = RawDataSheet::FromJson(content->data, raw, &readError);
            co_await eng::NextFrame{};
            if (!read) {
                eng::Log::Error(kSource, "Unable to load raw data sheet from json! " + readError);
            } else if (std::string refusal = VersionRefusal(raw, variant); !refusal.empty()) {
                eng::Log::Error(kSource, refusal);
            } else {
                std::string buildError;
                auto sheet = ParsedDataSheet::FromRaw(raw, &buildError);
                if (!sheet) {
                    eng::Log::Error(kSource, "Unable to build the data sheet: " + buildError);
                } else if (auto missing = sheet->MissingTables(); !missing.empty()) {
                    eng::Log::Error(kSource, "The downloaded data sheet lacks the tables " + eng::Str::Join(missing, ", "));
                } else {
                    // Success means that the sheet is in force; the save started here may still be
                    // running when the callback is called.
                    InstallDataSheet(std::move(sheet));
                    success = true;
                }
            }
        }
    }
    downloadPending = false;
    auto callback = std::move(onlineRequestDataSheetDownloadCallback);
    onlineRequestDataSheetDownloadCallback = nullptr;
    if (callback) callback(success);
}

void DataManager::ConsoleCommand_ForceDownloadDataSheet(std::string identifier) {
    eng::Log::Info(kSource, "Re-downloading online datasheet...");
    // This command has no caller to answer, so a callback left from an earlier request is dropped
    // and not called with this result.
    onlineRequestDataSheetDownloadCallback = nullptr;
    downloadPending = true;
    StartRoutine(DownloadRoutine(std::move(identifier)));
}

void DataManager::OnRemoteSettingsUpdated() { DataLinks::Get().updateDataSheetIfOutOfDate(); }

void DataManager::Start() {
    // A non-zero id marks an existing subscription, so a repeated Start does not listen twice.
    // OnDestroy sets it back to zero.
    if (remoteSettingsSubscription) return;
    remoteSettingsSubscription = eng::RemoteSettings::Updated().Subscribe([this] {
        // Requests and routines belong to the main thread; an update from elsewhere waits for the
        // next check (the next local load or the app regaining focus).
        if (!eng::RoutineScheduler::OnMainThread()) {
            eng::Log::Warn(kSource, "Remote settings were updated off the main thread; the data sheet check waits");
            return;
        }
        OnRemoteSettingsUpdated();
    });
}

// Asks for the server's version and, from that callback, starts a download if the sheet in force
// is older or of another variant. Does nothing without a manager or a sheet to compare with.
void DataManager::DefaultUpdateDataSheetIfOutOfDate() {
    DataManager* manager = Exists() ? Instance() : nullptr;
    if (!manager || !DataSheet()) return;
    manager->RequestOnlineDataSheetVersion([](int onlineVersion, std::string onlineIdentifier) {
        // Looked up again because the reply comes later, when the sheet may have changed or the
        // manager may be gone.
        auto sheet = DataSheet();
        DataManager* m = Exists() ? Instance() : nullptr;
        if (!sheet || !m) return;
        // With version 12 of "default" in force, an answer of 13 downloads and 12 for "default"
        // does not. A different non-empty identifier is enough by itself, whatever the version.
        if (sheet->versionNumber < onlineVersion || (!onlineIdentifier.empty() && onlineIdentifier != sheet->identifier))
            m->RequestOnlineDataSheetDownload(
                [](bool success) {
                    if (success && Debug()) eng::Log::Info(kSource, "online datasheet is loaded");
                },
                "");
    });
}

// ---------------------------------------------------------------- focus and end

void DataManager::OnApplicationFocus(bool focused) {
    if (!focused) return;
    DataLinks& links = DataLinks::Get();
    // Checked before anything is stopped, so routines keep running undisturbed during the
    // tutorial.
    if (links.tutorialActive() || links.tutorialShouldPlay()) return;
    // Stopped routines never reach their end, so their callbacks and pending flags are still set;
    // the steps below use them to tell what to start again.
    StopAllRoutines();
    if (loadLocalDataSheetCallback) {
        auto callback = std::move(loadLocalDataSheetCallback);
        // Must be cleared first, or LoadLocalDataSheet would take the old load as still pending
        // and refuse.
        loadLocalDataSheetCallback = nullptr;
        LoadLocalDataSheet(std::move(callback));
    }
    if (onFocusRegained) onFocusRegained(*this);
    if (versionCheckPending) {
        requestDataSheetVersion.reset();
        // Starts the routine directly, so the callback stored by the original request is kept and
        // answered by the new run. The hourly check is considered only when no check was pending.
        StartRoutine(VersionCheckRoutine());
    } else if (HourPassedSinceCheck(latestDataSheetVersionCheck)) {
        links.updateDataSheetIfOutOfDate();
    }
    if (downloadPending) {
        requestDataSheetDownload.reset();
        StartRoutine(DownloadRoutine(""));
    }
}

void DataManager::OnDestroy() {
    // The handler captures this manager, so it is removed before the rest is taken down.
    if (remoteSettingsSubscription) eng::RemoteSettings::Updated().Unsubscribe(remoteSettingsSubscription);
    remoteSettingsSubscription = 0;
    // Called while the manager's members are still intact; the base class ends the singleton last.
    if (onDestroying) onDestroying(*this);
    if (requestDataSheetVersion) requestDataSheetVersion->Abort();
    if (requestDataSheetDownload) requestDataSheetDownload->Abort();
    Singleton<DataManager>::OnDestroy();
}
