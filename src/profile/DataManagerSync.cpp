// The server half of DataManager's profile: download the server's copy ("playerdata"), merge it with
// the installed profile, install and save the result and upload it ("playerdata/"). Runs one at a time;
// calls made meanwhile wait and are served together by one more run, and every caller is answered once.
// The wallet's bookkeeping across failed, lost and restarted uploads is PlayerDataSyncLedger's.

#include <vector>

#include "app/WebRequest.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/data/JsonRecord.h"
#include "profile/DataManagerSync.h"
#include "profile/PlayerData.h"
#include "profile/PlayerDataJson.h"
#include "profile/PlayerDataSyncLedger.h"
#include "profile/PlayerDataUpdateRequest.h"
#include "profile/ProfileLinks.h"

namespace {
constexpr const char* kSource = "DataManager";

bool Debug() { return ProfileLinks::DebugMessagesActive(); }

struct WriteAnswer {
    bool done = false;
    bool ok = false;
};
}  // namespace

struct PlayerDataSyncState {
    using ProfileCallback = std::function<void(std::shared_ptr<PlayerData>)>;
    using BoolCallback = std::function<void(bool)>;
    enum class Job { None, Download, Upload };

    Job job = Job::None;
    // True from a run's start to its end, answers included: a call made meanwhile waits for the next run.
    bool running = false;
    // The callers the running job answers, and those waiting for the next run.
    std::vector<ProfileCallback> onlineRequestPlayerDataDownloadCallback;
    std::vector<BoolCallback> onlineRequestPlayerDataUploadCallback;
    std::vector<ProfileCallback> waitingDownloads;
    std::vector<BoolCallback> waitingUploads;
    std::shared_ptr<WebRequest<StringResponse>> requestPlayerDataDownload;
    std::shared_ptr<WebRequest<BoolResponse>> requestPlayerDataUpload;
    eng::RoutineHandle routine;
    std::shared_ptr<PlayerData> downloadResult;
    bool uploadResult = false;
    PlayerDataAcceptedUploads accepted;

    static std::shared_ptr<PlayerDataSyncState> Of(DataManager& m) {
        if (!m.playerDataSync) m.playerDataSync = std::make_shared<PlayerDataSyncState>();
        return m.playerDataSync;
    }

    void AbortRequests() {
        if (requestPlayerDataDownload) requestPlayerDataDownload->Abort();
        if (requestPlayerDataUpload) requestPlayerDataUpload->Abort();
        requestPlayerDataDownload.reset();
        requestPlayerDataUpload.reset();
    }

    // The next job: downloads first (each includes an upload), then bare uploads.
    void Next() {
        if (!waitingDownloads.empty()) {
            job = Job::Download;
            onlineRequestPlayerDataDownloadCallback = std::move(waitingDownloads);
            waitingDownloads.clear();
        } else if (!waitingUploads.empty()) {
            job = Job::Upload;
            onlineRequestPlayerDataUploadCallback = std::move(waitingUploads);
            waitingUploads.clear();
        } else {
            job = Job::None;
        }
    }

    static void Start(DataManager& m, const std::shared_ptr<PlayerDataSyncState>& s) {
        if (s->routine.IsRunning()) m.StopRoutine(s->routine);
        s->routine = m.StartRoutine(Run(m, s));
    }

    static eng::Routine Run(DataManager& m, std::shared_ptr<PlayerDataSyncState> s) {
        while (s->job != Job::None) {
            if (s->job == Job::Download) {
                auto step = DownloadStep(m, s);
                co_await std::move(step);
                auto callers = std::move(s->onlineRequestPlayerDataDownloadCallback);
                s->onlineRequestPlayerDataDownloadCallback.clear();
                auto result = std::move(s->downloadResult);
                s->downloadResult.reset();
                s->job = Job::None;
                for (auto& cb : callers)
                    if (cb) cb(result);
            } else {
                auto step = UploadInstalled(m, s, 0);
                co_await std::move(step);
                auto callers = std::move(s->onlineRequestPlayerDataUploadCallback);
                s->onlineRequestPlayerDataUploadCallback.clear();
                bool result = s->uploadResult;
                s->job = Job::None;
                for (auto& cb : callers)
                    if (cb) cb(result);
            }
            s->Next();
        }
        s->running = false;
    }

    static eng::Routine DownloadStep(DataManager& m, std::shared_ptr<PlayerDataSyncState> s) {
        s->downloadResult.reset();
        if (!DataLinks::Get().internetReachable()) {
            eng::Log::Warn(kSource, "Unable to get online playerdata, the user is not connected!");
            co_return;
        }
        auto request =
            std::make_shared<WebRequest<StringResponse>>("playerdata", HttpRequestMethod::GET, nullptr, true, 0);
        s->requestPlayerDataDownload = request;
        auto done = [request] { return request->IsDone(); };
        co_await eng::WaitUntil{done};
        s->requestPlayerDataDownload.reset();
        auto response = request->GetResponse();
        if (response && response->IsSuccess() && !response->content.data.empty()) {
            std::string error;
            std::shared_ptr<PlayerData> server = ParsePlayerDataText(response->content.data, &error);
            if (!server) {
                eng::Log::Error(kSource, "Failed to FromJson server player data. " + error);
                co_return;
            }
            if (Debug()) eng::Log::Info(kSource, "Merging playerdata");
            std::shared_ptr<PlayerData> device = DataManager::PlayerData();
            if (!device) device = std::make_shared<PlayerData>();
            PlayerDataSyncLedger::Reconcile(*device, *server, s->accepted);
            // A refused wallet's stamp is no stamp the next mark must pass.
            int64_t serverStamp = PlayerCurrencyModel::RefusalOf(device->Currencies, server->Currencies).empty()
                                      ? server->Currencies.currencyData.latestUpdateTimeUTC
                                      : 0;
            auto merged = std::make_shared<PlayerData>(PlayerData::Merge(*device, *server));
            if (std::string why; !IsReadablePlayerDataText(eng::Json::ToJson(*merged), &why)) {
                // Installed, it could be neither saved nor read back: the device's profile stays.
                eng::Log::Error(kSource, "The merged player data was refused, it would not be read back: " + why);
                device->Currencies.RaiseUpdateCurrencyEventManually();
                device->Experience.RaiseUpdateUserLevelEventManually();
                co_return;
            }
            auto install = m.InstallPlayerData(merged);
            co_await std::move(install);
            co_await eng::NextFrame{};
            if (Debug()) eng::Log::Info(kSource, "Uploading merged playerdata");
            auto upload = UploadInstalled(m, s, serverStamp);
            co_await std::move(upload);
            if (Debug())
                eng::Log::Info(kSource, std::string("upload merged playerdata result = ") +
                                            (s->uploadResult ? "True" : "False"));
            s->downloadResult = DataManager::PlayerData();
            co_return;
        }
        if (response && response->Error() == "no_data") {
            auto upload = UploadInstalled(m, s, 0);
            co_await std::move(upload);
            eng::Log::Info(kSource,
                           std::string("upload merged playerdata result = ") + (s->uploadResult ? "True" : "False"));
            s->downloadResult = DataManager::PlayerData();
            co_return;
        }
        eng::Log::Error(kSource, "An error occurred downloading the playerdata!");
    }

    // Saves the installed profile locally and, when that worked, uploads it; uploadResult is the answer.
    static eng::Routine UploadInstalled(DataManager& m, std::shared_ptr<PlayerDataSyncState> s,
                                        int64_t knownServerStamp) {
        s->uploadResult = false;
        std::shared_ptr<PlayerData> profile = DataManager::PlayerData();
        if (!profile) {
            // An empty copy would make the server forget the player's: nothing goes up.
            eng::Log::Error(kSource, "No player data is installed; nothing was uploaded");
            co_return;
        }
        bool online = DataLinks::Get().internetReachable();
        PlayerDataUploadMark mark;
        std::string json;
        if (online) json = PlayerDataSyncLedger::PrepareUpload(*profile, knownServerStamp, mark);
        // The profile, with the mark of the upload it waits for, is on disk before the copy can arrive.
        auto write = std::make_shared<WriteAnswer>();
        bool queued = m.SavePlayerDataLocally(true, [write](bool ok) {
            write->ok = ok;
            write->done = true;
        });
        if (queued) {
            auto written = [write] { return write->done; };
            co_await eng::WaitUntil{written};
        }
        if (!online) {
            eng::Log::Warn(kSource, "Unable to upload playerdata, the user is not connected!");
            co_return;
        }
        if (!queued || !write->ok) {
            // Without the mark on disk an answer lost with a crash could count the changes twice.
            eng::Log::Error(kSource,
                            "The player data could not be saved locally (the tutorial runs or the write failed); "
                            "it was not uploaded");
            co_return;
        }
        auto body = std::make_shared<PlayerDataUpdateRequest>();
        body->json = std::move(json);
        auto request = std::make_shared<WebRequest<BoolResponse>>("playerdata/", HttpRequestMethod::POST, body, true, 0);
        s->requestPlayerDataUpload = request;
        auto done = [request] { return request->IsDone(); };
        co_await eng::WaitUntil{done};
        s->requestPlayerDataUpload.reset();
        auto response = request->GetResponse();
        if (!response || !response->IsSuccess()) {
            // Stored or not, the next download tells (the mark stays until then).
            eng::Log::Error(kSource, "An error occurred uploading the playerdata!");
            co_return;
        }
        s->uploadResult = response->content.data;
        if (s->uploadResult) {
            if (std::shared_ptr<PlayerData> installed = DataManager::PlayerData()) {
                PlayerDataSyncLedger::Accept(*installed, mark, s->accepted);
                // Until this write lands the file's mark settles the same counts at the next download.
                m.SavePlayerDataLocally(true, nullptr);
            }
        }
    }

    static void Destroying(DataManager& m) {
        if (!m.playerDataSync) return;
        auto s = m.playerDataSync;
        s->AbortRequests();
        auto downloads = std::move(s->onlineRequestPlayerDataDownloadCallback);
        auto uploads = std::move(s->onlineRequestPlayerDataUploadCallback);
        for (auto& cb : s->waitingDownloads) downloads.push_back(std::move(cb));
        for (auto& cb : s->waitingUploads) uploads.push_back(std::move(cb));
        s->onlineRequestPlayerDataDownloadCallback.clear();
        s->onlineRequestPlayerDataUploadCallback.clear();
        s->waitingDownloads.clear();
        s->waitingUploads.clear();
        s->job = Job::None;
        s->running = false;
        for (auto& cb : downloads)
            if (cb) cb(nullptr);
        for (auto& cb : uploads)
            if (cb) cb(false);
    }
};

eng::RoutineHandle DataManager::DownloadPlayerData(std::function<void(std::shared_ptr<::PlayerData>)> callback) {
    if (Debug()) eng::Log::Info(kSource, "DownloadPlayerData");
    auto s = PlayerDataSyncState::Of(*this);
    if (s->running) {
        s->waitingDownloads.push_back(std::move(callback));
        return s->routine;
    }
    s->running = true;
    s->job = PlayerDataSyncState::Job::Download;
    s->onlineRequestPlayerDataDownloadCallback.push_back(std::move(callback));
    PlayerDataSyncState::Start(*this, s);
    return s->routine;
}

eng::RoutineHandle DataManager::UploadPlayerData(std::function<void(bool)> callback) {
    auto s = PlayerDataSyncState::Of(*this);
    if (s->running) {
        s->waitingUploads.push_back(std::move(callback));
        return s->routine;
    }
    s->running = true;
    s->job = PlayerDataSyncState::Job::Upload;
    s->onlineRequestPlayerDataUploadCallback.push_back(std::move(callback));
    PlayerDataSyncState::Start(*this, s);
    return s->routine;
}

void DataManager::RestartPendingPlayerDataSync() {
    auto s = playerDataSync;
    if (!s || !s->running) return;
    // The routine was stopped with the others; whatever was in flight is settled by the new download.
    s->AbortRequests();
    if (s->job == PlayerDataSyncState::Job::None) s->Next();
    if (s->job == PlayerDataSyncState::Job::None) {
        s->running = false;
        return;
    }
    PlayerDataSyncState::Start(*this, s);
}

void InstallPlayerDataSyncHooks() {
    DataManager::onDestroying = [](DataManager& m) { PlayerDataSyncState::Destroying(m); };
}
