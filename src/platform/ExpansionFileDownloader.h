#pragma once
// The platform's expansion-file downloader as the first scene's check calls it, and its desktop
// stand-in: the main expansion file lives in "<data folder>/obb" and is present unless a test
// says otherwise.

#include <memory>
#include <optional>
#include <string>

namespace platform {

class ExpansionFileDownloader {
public:
    virtual ~ExpansionFileDownloader() = default;
    // The folder of the expansion files; nullopt when external storage is not available.
    virtual std::optional<std::string> GetExpansionFilePath() = 0;
    // The main file of the installed version; nullopt (or "") while there is none.
    virtual std::optional<std::string> GetMainOBBPath(const std::string& expansionFilePath) = 0;
    virtual void FetchOBB() = 0;
    virtual void DeleteOldObbFiles(const std::string& expansionFilePath) = 0;

    // The one downloader of the run (the desktop stand-in unless replaced).
    static ExpansionFileDownloader& Get();
    static void Set(std::shared_ptr<ExpansionFileDownloader> downloader);
};

class DesktopExpansionFileDownloader : public ExpansionFileDownloader {
public:
    static constexpr const char* kMainFileName = "main.1.com.slidepark.game.obb";

    // Failure settings.
    bool externalStorageAvailable = true;
    bool filePresent = true;     // the store delivered the file with the install
    int fetchTakesLooks = 2;     // a fetched file appears after this many looks; -1: never
    bool emptyPathWhenMissing = false;

    std::optional<std::string> GetExpansionFilePath() override;
    std::optional<std::string> GetMainOBBPath(const std::string& expansionFilePath) override;
    void FetchOBB() override;
    void DeleteOldObbFiles(const std::string& expansionFilePath) override;

    int fetchCalls = 0;
    int deleteCalls = 0;

private:
    // Writes the main file when it is missing; false (logged) for a folder outside the data folder.
    bool EnsureFile(const std::string& folder);
    bool fetching_ = false;
    int looksSinceFetch_ = 0;
};

}  // namespace platform
