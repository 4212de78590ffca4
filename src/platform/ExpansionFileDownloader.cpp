/*
 * Simulates the delivery of the expansion file on the desktop. FetchOBB only arms a fetch;
 * progress is made by later GetMainOBBPath calls, which count looks until the file is deemed
 * present and then create it on disk if needed. Creating and deleting first go through a check
 * that the folder lies inside the data folder.
 */
#include "platform/ExpansionFileDownloader.h"

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "platform/DeviceFolders.h"

namespace platform {
namespace {
std::shared_ptr<ExpansionFileDownloader>& Current() {
    static std::shared_ptr<ExpansionFileDownloader> d = std::make_shared<DesktopExpansionFileDownloader>();
    return d;
}

// The folder as a checked path inside the data folder: the stand-in writes and deletes nowhere else.
bool InsideDataFolder(const std::string& folder, std::string& checked) {
    std::string root = DataFolder();
    // The separator test stops sibling names: with the root "/data", "/data/obb" passes and hands
    // on "obb", while "/database" fails. The root itself is refused too.
    if (folder.size() > root.size() + 1 && folder.compare(0, root.size(), root) == 0 && folder[root.size()] == '/')
        return eng::Files::DataPath(folder.substr(root.size() + 1), checked);
    eng::Log::Errorf("ExpansionFiles", "refused the folder \"{}\": it is outside the data folder", folder);
    return false;
}

}  // namespace

ExpansionFileDownloader& ExpansionFileDownloader::Get() { return *Current(); }
void ExpansionFileDownloader::Set(std::shared_ptr<ExpansionFileDownloader> d) {
    // Null brings back a fresh desktop downloader, so Get can dereference without a check.
    Current() = d ? std::move(d) : std::make_shared<DesktopExpansionFileDownloader>();
}

std::optional<std::string> DesktopExpansionFileDownloader::GetExpansionFilePath() {
    if (!externalStorageAvailable) return std::nullopt;
    return DataFolder() + "/obb";
}

bool DesktopExpansionFileDownloader::EnsureFile(const std::string& folder) {
    std::string checked;
    if (!InsideDataFolder(folder, checked)) return false;
    std::string path = checked + "/" + kMainFileName;
    // An existing file is left as it is, whatever it contains.
    if (eng::Files::FileExists(path)) return true;
    return eng::Files::WriteText(path, "slidepark expansion v1\n", eng::Files::Bom::Without);
}

std::optional<std::string> DesktopExpansionFileDownloader::GetMainOBBPath(const std::string& folder) {
    // With fetchTakesLooks at 2, the first look after a fetch returns no file and the second
    // returns the path. A negative value stops the condition before the counter moves, so the
    // fetch never finishes.
    if (fetching_ && fetchTakesLooks >= 0 && ++looksSinceFetch_ >= fetchTakesLooks) {
        fetching_ = false;
        filePresent = true;
    }
    if (!filePresent) {
        if (emptyPathWhenMissing) return std::string();
        return std::nullopt;
    }
    if (!EnsureFile(folder)) return std::nullopt;
    return folder + "/" + kMainFileName;
}

void DesktopExpansionFileDownloader::FetchOBB() {
    ++fetchCalls;
    fetching_ = true;
    // A repeated fetch starts the count again.
    looksSinceFetch_ = 0;
}

void DesktopExpansionFileDownloader::DeleteOldObbFiles(const std::string& folder) {
    ++deleteCalls;
    std::string checked;
    if (!InsideDataFolder(folder, checked)) return;
    for (const std::string& path : eng::Files::List(checked, "*.obb"))
        if (eng::Files::FileName(path) != kMainFileName) eng::Files::Delete(path);
}

}  // namespace platform
