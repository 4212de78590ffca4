/*
 * Turns a file name and a sub-path into a path below the persistent data folder, refuses names
 * that would lead out of it, and hands the result to eng::Files. Text and binary access share one
 * pattern: add slash and extension, check the names, then touch the disk, with a std::exception
 * logged and turned into a failed result. A text save to a custom path is the exception, its
 * folder being used as given. SaveTextAsync feeds saveQueue, QueueRoutine takes items from it, and
 * SaveRoutine writes on a worker and reports on the main thread. FlushSaveQueue can finish a
 * running save itself, so that job is shared and written under writeMutex.
 */
#include "app/IOUtil.h"

#include <algorithm>
#include <sstream>

#include "app/CoroutineUtil.h"
#include "engine/core/Log.h"
#include "engine/data/Files.h"

namespace {

constexpr const char* kSource = "IOUtil";

// A caller's name must stay one name inside its folder.
bool SafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Both slash kinds are refused because a backslash also separates folders on some platforms,
    // and a NUL would cut the path short in a C call.
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A sub-path must stay below the data folder: relative, no "..".
bool SafeSubPath(const std::string& sub) {
    // Empty means the data folder itself.
    if (sub.empty()) return true;
    if (sub.front() == '/' || sub.find('\\') != std::string::npos || sub.find('\0') != std::string::npos) return false;
    std::stringstream ss(sub);
    std::string part;
    // Only a whole part equal to ".." is refused: "a/../b" fails, while "a..b/c" passes.
    while (std::getline(ss, part, '/'))
        if (part == "..") return false;
    return true;
}

// Call this with the slash and extension already added, so that it judges the text that becomes
// the path. The what argument only names the calling method in the log.
bool CheckNames(const std::string& fileName, const std::string& subPath, const char* what) {
    if (SafeFileName(fileName) && SafeSubPath(subPath)) return true;
    eng::Log::Error(kSource, fmt::format("{}: refused \"{}\" in \"{}\": names must stay inside the data folder", what,
                                         fileName, subPath));
    return false;
}

}  // namespace

void IOUtil::SetPersistentDataPath(std::string path) { eng::Files::SetDataFolder(std::move(path)); }
std::string IOUtil::PersistentDataPath() { return eng::Files::DataFolder(); }

// "saves" becomes "saves/", and "saves/" stays as it is. Empty stays empty, because a lone "/"
// would be refused by SafeSubPath as an absolute path.
std::string IOUtil::WithSubPathSlash(const std::string& subPath) {
    if (!subPath.empty() && subPath.back() != '/') return subPath + "/";
    return subPath;
}

// Looks only behind the last slash, so the dot in "v1.2/save" does not count. Any dot in the last
// part does: "save.1" has an extension and WithExtension adds nothing to it.
bool IOUtil::HasExtension(const std::string& fileName) {
    size_t slash = fileName.find_last_of('/');
    std::string last = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    return last.find('.') != std::string::npos;
}

std::string IOUtil::WithExtension(const std::string& fileName, const char* extension) {
    return HasExtension(fileName) ? fileName : fileName + extension;
}

// Text ---------------------------------------------------------------------------------------

bool IOUtil::WriteText(const std::string& persistentFolder, const EnqueuedSaveData& item) {
    // Shared by immediate and queued saves, and run on a worker for the latter. It therefore gets
    // the data folder as an argument and leaves item.callback to its callers.
    std::string sub = WithSubPathSlash(item.subpath);
    std::string name = WithExtension(item.fileName, savedAsText ? ".txt" : ".data");
    try {
        // A custom path skips the sub-path check, since it may point outside the data folder, but
        // the file name must still be a single name.
        if (!SafeFileName(name) || (!item.subPathIsCustomPath && !SafeSubPath(sub)))
            throw std::runtime_error("the name would leave the data folder");
        // Without a folder the path would be the bare file name, which resolves against the
        // process's working directory.
        if (item.subPathIsCustomPath && sub.empty()) throw std::runtime_error("a custom path needs a folder");
        // With "/data" and "saves/" this gives "/data/saves/"; an empty sub-path gives "/data/".
        // Either way the name can be appended directly.
        std::string folder = item.subPathIsCustomPath ? sub : fmt::format("{}/{}", persistentFolder, sub);
        if (!eng::Files::WriteText(folder + name, item.data, savedAsText ? eng::Files::Bom::With : eng::Files::Bom::Without))
            throw std::runtime_error("the file could not be written");
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error(kSource, fmt::format("Exception for saving the file {}", item.fileName));
        eng::Log::Error(kSource, e.what());
        return false;
    }
}

// Takes the folder as an argument so that LoadRoutine can fetch it on the main thread before it
// moves to the worker.
std::optional<std::string> IOUtil::ReadText(const std::string& persistentFolder, const std::string& fileName,
                                            const std::string& subPath) {
    std::string sub = WithSubPathSlash(subPath);
    std::string name = WithExtension(fileName, savedAsText ? ".txt" : ".data");
    if (!CheckNames(name, sub, "LoadText")) return std::nullopt;
    try {
        return eng::Files::ReadText(fmt::format("{}/{}{}", persistentFolder, sub, name));
    } catch (const std::exception& e) {
        eng::Log::Error(kSource, e.what());
        return std::nullopt;
    }
}

std::optional<std::string> IOUtil::LoadText(const std::string& fileName, const std::string& subPath) {
    return ReadText(PersistentDataPath(), fileName, subPath);
}

bool IOUtil::SaveText(const std::string& data, const std::string& fileName, const std::string& subPath,
                      bool subPathIsCustomPath) {
    // The callback is null because the result goes straight back to the caller.
    EnqueuedSaveData item{data, fileName, nullptr, subPath, subPathIsCustomPath};
    return WriteText(PersistentDataPath(), item);
}

// Binary -------------------------------------------------------------------------------------

std::optional<std::string> IOUtil::LoadBinary(const std::string& fileName, const std::string& subPath) {
    std::string sub = WithSubPathSlash(subPath);
    std::string name = WithExtension(fileName, ".bytes");
    if (!CheckNames(name, sub, "LoadBinary")) return std::nullopt;
    try {
        auto bytes = eng::Files::ReadBytes(fmt::format("{}/{}{}", PersistentDataPath(), sub, name));
        // A failed read gives nullopt, while an empty file that was read gives an empty string, so
        // callers can tell the two apart.
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    } catch (const std::exception& e) {
        eng::Log::Error(kSource, e.what());
        return std::nullopt;
    }
}

bool IOUtil::SaveBinary(const std::string& bytes, const std::string& fileName, const std::string& subPath) {
    std::string sub = WithSubPathSlash(subPath);
    std::string name = WithExtension(fileName, ".bytes");
    if (!CheckNames(name, sub, "SaveBinary")) return false;
    try {
        return eng::Files::WriteBytes(fmt::format("{}/{}{}", PersistentDataPath(), sub, name), bytes.data(), bytes.size());
    } catch (const std::exception& e) {
        eng::Log::Error(kSource, e.what());
        return false;
    }
}

// Files --------------------------------------------------------------------------------------

bool IOUtil::FileExists(const std::string& fileName, const std::string& subPath) {
    // Exactly as the caller wrote it: no "/" and no extension are added here.
    std::string joined = subPath + fileName;
    // The joined text is checked, not the two halves: "." and "./x" each pass alone but together
    // form "../x".
    if (!SafeSubPath(joined)) {
        eng::Log::Error(kSource, "FileExists: refused \"" + joined + "\": names must stay inside the data folder");
        return false;
    }
    return eng::Files::Exists(fmt::format("{}/{}{}", PersistentDataPath(), subPath, fileName));
}

// A bare name gets ".txt" whatever savedAsText holds, so a file with another extension must be
// named in full. A missing file is passed over without a log entry.
void IOUtil::DeleteFileAt(const std::string& fileName, const std::string& subPath) {
    std::string sub = WithSubPathSlash(subPath);
    std::string name = WithExtension(fileName, ".txt");
    if (!CheckNames(name, sub, "DeleteFileAt")) return;
    std::string path = fmt::format("{}/{}{}", PersistentDataPath(), sub, name);
    if (eng::Files::FileExists(path) && !eng::Files::Delete(path)) eng::Log::Error(kSource, "Unable to delete " + path);
}

bool IOUtil::RenameFile(const std::string& source, const std::string& destination, const std::string& subPath,
                        bool overWriteDestination) {
    std::string sub = WithSubPathSlash(subPath);
    std::string from = WithExtension(source, ".txt");
    std::string to = WithExtension(destination, ".txt");
    // Both names are checked before anything is touched, and both lie in the same sub-folder, so
    // this renames within a folder and does not move between folders.
    if (!CheckNames(from, sub, "RenameFile") || !CheckNames(to, sub, "RenameFile")) return false;
    std::string folder = fmt::format("{}/{}", PersistentDataPath(), sub);
    if (!eng::Files::FileExists(folder + from)) return false;
    if (eng::Files::Exists(folder + to) && !overWriteDestination) return false;
    // The move replaces the destination in one step, so a failed move never loses it.
    return eng::Files::Rename(folder + from, folder + to, overWriteDestination);
}

// Returns bare names without folder or extension, and excludedFiles must hold names in that form
// too. With sub-directories searched, equal names from two folders both appear. A missing folder
// gives a warning and an empty list.
std::vector<std::string> IOUtil::GetFilesIn(const std::string& subPath, const std::optional<std::string>& fileExtension,
                                            bool searchInSubDirectories, const std::vector<std::string>& excludedFiles) {
    std::string sub = WithSubPathSlash(subPath);
    if (!SafeSubPath(sub)) {
        eng::Log::Error(kSource, "GetFilesIn: refused \"" + sub + "\": names must stay inside the data folder");
        return {};
    }
    std::string folder = fmt::format("{}/{}", PersistentDataPath(), sub);
    if (!eng::Files::DirectoryExists(folder)) {
        eng::Log::Warn(kSource, fmt::format("GetFilesIn: Directory does not exist \"{}\"", sub));
        return {};
    }
    try {
        // An extension is passed with its dot: ".txt" gives the pattern "*.txt".
        std::string pattern = fileExtension ? "*" + *fileExtension : std::string("*.*");
        std::vector<std::string> found = eng::Files::List(folder, pattern, searchInSubDirectories);
        // Directory order differs between file systems; sorted keeps runs repeatable.
        std::sort(found.begin(), found.end());
        std::vector<std::string> names;
        for (const auto& p : found) {
            std::string stem = eng::Files::WithoutExtension(eng::Files::FileName(p));
            if (std::find(excludedFiles.begin(), excludedFiles.end(), stem) != excludedFiles.end()) continue;
            names.push_back(stem);
        }
        return names;
    } catch (const std::exception& e) {
        eng::Log::Error(kSource, e.what());
        return {};
    }
}

// Asynchronous forms -------------------------------------------------------------------------

void IOUtil::Awake() { StartRoutine(QueueRoutine()); }

void IOUtil::LoadTextAsync(const std::string& fileName, const std::string& subPath,
                           std::function<void(std::optional<std::string>)> callback) {
    StartRoutine(LoadRoutine(fileName, subPath, std::move(callback)));
}

// The strings are taken by value because the routine goes on after LoadTextAsync has returned,
// when the caller's references may be gone.
eng::Routine IOUtil::LoadRoutine(std::string fileName, std::string subPath,
                                 std::function<void(std::optional<std::string>)> callback) {
    std::string folder = PersistentDataPath();
    co_await eng::ToWorker{};
    std::optional<std::string> text = ReadText(folder, fileName, subPath);
    co_await eng::ToMain{};
    if (callback) callback(std::move(text));
}

void IOUtil::SaveTextAsync(const std::string& data, const std::string& filename, const std::string& subPath,
                           bool subPathIsCustomPath, std::function<void(bool)> callback) {
    saveQueue.push_back(EnqueuedSaveData{data, filename, std::move(callback), subPath, subPathIsCustomPath});
}

// Endless loop started by Awake. It looks at the queue once a frame while there is nothing to
// save.
eng::Routine IOUtil::QueueRoutine() {
    for (;;) {
        if (saveQueue.empty()) {
            co_await CoroutineUtil::WaitForEndOfFrame();
            continue;
        }
        EnqueuedSaveData item = std::move(saveQueue.front());
        saveQueue.pop_front();
        // Waiting for the previous SaveRoutine keeps writes in queue order, so of two saves to the
        // same file the later one ends up on disk.
        if (asyncTextWriteRoutine) co_await asyncTextWriteRoutine;
        // The job is owned by both inFlight and its routine, so it stays valid for FlushSaveQueue
        // while the worker uses it.
        auto job = std::make_shared<InFlight>();
        job->item = std::move(item);
        inFlight = job;
        asyncTextWriteRoutine = StartRoutine(SaveRoutine(job));
        co_await CoroutineUtil::WaitForEndOfFrame();
    }
}

void IOUtil::WriteInFlight(InFlight& job) {
    // The worker and FlushSaveQueue may both arrive with the same job. The second waits here, then
    // finds written set and can use the stored result. A failed write also sets written, so it is
    // not tried again.
    std::lock_guard<std::mutex> guard(writeMutex);
    if (job.written) return;
    job.result = WriteText(job.folder, job.item);
    job.written = true;
}

eng::Routine IOUtil::SaveRoutine(std::shared_ptr<InFlight> job) {
    // Fetched before the switch to the worker.
    job->folder = PersistentDataPath();
    co_await eng::ToWorker{};
    WriteInFlight(*job);
    co_await eng::ToMain{};
    // FlushSaveQueue may have reported this save already. The flag has no lock, so FlushSaveQueue
    // must be called on the main thread, where this part runs as well.
    if (!job->callbackDone) {
        job->callbackDone = true;
        if (job->item.callback) job->item.callback(job->result);
    }
}

void IOUtil::FlushSaveQueue() {
    // inFlight keeps pointing to the last job after it has finished; its two flags then make this
    // block do nothing.
    if (auto job = inFlight) {
        // SaveRoutine sets the folder in its first step, so it can still be empty if the routine
        // has not begun.
        if (job->folder.empty()) job->folder = PersistentDataPath();
        WriteInFlight(*job);
        if (!job->callbackDone) {
            // Set before the call, so a callback that flushes again does not get itself called
            // twice.
            job->callbackDone = true;
            if (job->item.callback) job->item.callback(job->result);
        }
    }
    // Each item leaves the queue before its callback runs, so a callback may queue another save,
    // which this loop then writes too.
    while (!saveQueue.empty()) {
        EnqueuedSaveData item = std::move(saveQueue.front());
        saveQueue.pop_front();
        bool ok = WriteText(PersistentDataPath(), item);
        if (item.callback) item.callback(ok);
    }
}

void IOUtil::OnApplicationQuit() { FlushSaveQueue(); }

void IOUtil::OnDestroy() {
    // Covers destruction without a quit, and saves queued since the quit flush.
    FlushSaveQueue();
    Singleton<IOUtil>::OnDestroy();
}
