/*
 * Decides at start-up whether the game may go on to its launch scene. Start runs one routine that
 * calls GetOBB and then polls gotOBB, while FetchRoutine, started by GetOBB, looks for the file's
 * path, tries to read it and sets that flag. When the file had to be fetched, the first routine
 * ends early and the restart popup is shown instead of the launch scene. A path that does not turn
 * up or a file that cannot be read leads to a popup whose answer quits the game.
 */
#include "app/ObbDownloader.h"

#include <fstream>

#include "app/CoroutineUtil.h"
#include "app/MGSceneManager.h"
#include "app/PopupUtil.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "platform/ExpansionFileDownloader.h"

namespace {
constexpr const char* kSource = "ObbDownloader";

// The engine's cached read of a "file://" address, done off the main thread.
struct UriRead {
    bool done = false;
    std::string error;
};
}  // namespace

void ObbDownloader::Info(const std::string& line) const {
    if (LOGGING) eng::Log::Info(kSource, line);
}

void ObbDownloader::Start() { StartRoutine(StartRoutine_()); }

eng::Routine ObbDownloader::StartRoutine_() {
    if (eng::Engine* engine = eng::Engine::Get()) engine->DontDestroyOnLoad(gameObject());
    GetOBB();
    if (willDownloadObb) co_return;
    for (;;) {
        // Taken before the wait, so once the flag is seen set, a further half second passes before
        // the scene loads.
        bool hadObb = gotOBB;
        co_await CoroutineUtil::WaitForSeconds(gotOBB ? 0.5f : 0.1f);
        if (hadObb) break;
    }
    Info("Loading normal sequence now!");
    MGSceneManager::LoadScene("LaunchScene", false, LoadSceneMode::Single, nullptr);
}

void ObbDownloader::GetOBB() {
    if (runsInEditor) {
        gotOBB = true;
        return;
    }
    auto& downloader = platform::ExpansionFileDownloader::Get();
    Info("Attempting to get external storage...");
    expansionPath = downloader.GetExpansionFilePath();
    if (!expansionPath) {
        eng::Log::Info(kSource, "External storage is not available!");
        return;
    }
    std::optional<std::string> main = downloader.GetMainOBBPath(*expansionPath);
    Info("OBB Main path = " + main.value_or("null"));
    if (!main || main->empty()) {
        Info("Does nat have OBB Main path! Fetching obb!");
        downloader.FetchOBB();
        willDownloadObb = true;
    }
    // Also started when the path was found, since the file must still prove readable. It
    // dereferences expansionPath without a test, so it may only start after the check above.
    StartRoutine(FetchRoutine());
}

void ObbDownloader::ShowCorruptPopup() {
    // The quit action is passed as the cancel action, which PopupUtil runs at once when there is
    // no popup controller.
    PopupUtil::Show("installIsCorruptAndroid", true, nullptr, nullptr, [this] { OnClickedOkIsCorrupt(); });
}

eng::Routine ObbDownloader::FetchRoutine() {
    auto& downloader = platform::ExpansionFileDownloader::Get();
    // Allows 60 lookups half a second apart, about 30 seconds with the first wait. Only a missing
    // path is retried; an empty one ends the loop and counts as corrupt.
    int maxGetPathCount = 60;
    std::optional<std::string> mainPath;
    co_await CoroutineUtil::WaitForSeconds(0.5f);
    for (;;) {
        mainPath = downloader.GetMainOBBPath(*expansionPath);
        Info("waiting for mainPath " + mainPath.value_or("null"));
        --maxGetPathCount;
        if (maxGetPathCount >= 1 && !mainPath) {
            co_await CoroutineUtil::WaitForSeconds(0.5f);
            continue;
        }
        break;
    }
    if (!mainPath || mainPath->empty()) {
        ShowCorruptPopup();
        eng::Log::Error(kSource, "Unable to retrieve obb file.. Showing 'install is corrupt' - popup to user.");
        co_return;
    }
    if (isLoadingObb) co_return;
    isLoadingObb = true;
    std::string uri = "file://" + *mainPath;
    Info("loading from cache, URI : " + uri);
    auto read = std::make_shared<UriRead>();
    std::string path = *mainPath;
    co_await eng::ToWorker{};
    {
        std::ifstream in(path, std::ios::binary);
        char probe = 0;
        // One byte is enough as a probe. An empty file passes, because its read stops at the end
        // of the file.
        if (!in || (!in.read(&probe, 1) && !in.eof())) read->error = "Couldn't open file " + path;
        read->done = true;
    }
    // Back to the main thread before popups, scene objects and members are touched.
    co_await eng::ToMain{};
    if (read->error.empty()) {
        Info("obb downloaded/loaded, deleting old obb files...");
        // Old files go only after the current one could be opened.
        downloader.DeleteOldObbFiles(*expansionPath);
        // After a fetch gotOBB stays false, and StartRoutine_ has already returned.
        if (willDownloadObb) {
            if (eng::SceneObject* popup = RestartPopup.Get()) popup->SetActive(true);
        } else {
            gotOBB = true;
        }
        co_return;
    }
    eng::Log::Error(kSource, "Error getting obb! Msg: " + read->error);
    ShowCorruptPopup();
}

void ObbDownloader::OnClickedOkIsCorrupt() {
    if (eng::Engine* engine = eng::Engine::Get()) engine->Quit();
}

#include "engine/core/Reflection.h"

ENG_REFLECT {
    eng::Reflect<ObbDownloader>("ObbDownloader")
        .Field("LOGGING", &ObbDownloader::LOGGING)
        .Field("RestartPopup", &ObbDownloader::RestartPopup)
        .Field("runsInEditor", &ObbDownloader::runsInEditor)
        .Method("OnClickedOkIsCorrupt", &ObbDownloader::OnClickedOkIsCorrupt);
}
