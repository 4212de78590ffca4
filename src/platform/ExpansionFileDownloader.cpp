#include "platform/ExpansionFileDownloader.h"

#include <filesystem>
#include <fstream>

#include "platform/DeviceFolders.h"

namespace fs = std::filesystem;

namespace platform {
namespace {
std::shared_ptr<ExpansionFileDownloader>& Current() {
    static std::shared_ptr<ExpansionFileDownloader> d = std::make_shared<DesktopExpansionFileDownloader>();
    return d;
}
}  // namespace

ExpansionFileDownloader& ExpansionFileDownloader::Get() { return *Current(); }
void ExpansionFileDownloader::Set(std::shared_ptr<ExpansionFileDownloader> d) {
    Current() = d ? std::move(d) : std::make_shared<DesktopExpansionFileDownloader>();
}

std::optional<std::string> DesktopExpansionFileDownloader::GetExpansionFilePath() {
    if (!externalStorageAvailable) return std::nullopt;
    return DataFolder() + "/obb";
}

void DesktopExpansionFileDownloader::EnsureFile(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string path = folder + "/" + kMainFileName;
    if (fs::exists(path, ec)) return;
    std::ofstream out(path, std::ios::binary);
    out << "slidepark expansion v1\n";
}

std::optional<std::string> DesktopExpansionFileDownloader::GetMainOBBPath(const std::string& folder) {
    if (fetching_ && fetchTakesLooks >= 0 && ++looksSinceFetch_ >= fetchTakesLooks) {
        fetching_ = false;
        filePresent = true;
    }
    if (!filePresent) {
        if (emptyPathWhenMissing) return std::string();
        return std::nullopt;
    }
    EnsureFile(folder);
    return folder + "/" + kMainFileName;
}

void DesktopExpansionFileDownloader::FetchOBB() {
    ++fetchCalls;
    fetching_ = true;
    looksSinceFetch_ = 0;
}

void DesktopExpansionFileDownloader::DeleteOldObbFiles(const std::string& folder) {
    ++deleteCalls;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        if (name != kMainFileName && name.size() > 4 && name.compare(name.size() - 4, 4, ".obb") == 0)
            fs::remove(e.path(), ec);
    }
}

}  // namespace platform
