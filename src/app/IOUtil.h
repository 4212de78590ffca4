#pragma once
// The game's one access to its own files under the persistent data folder: immediate reads and
// writes, an asynchronous read on a worker, and a save queue written one file at a time on a worker.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/Singleton.h"

struct EnqueuedSaveData {
    std::string data;
    std::string fileName;
    std::function<void(bool)> callback;
    std::string subpath;
    bool subPathIsCustomPath = false;
};

class IOUtil : public Singleton<IOUtil> {
public:
    // True: UTF-8 text with a byte-order mark in ".txt" files; false: raw bytes in ".data" files.
    static inline bool savedAsText = true;

    // The persistent data folder (set by the executable from --data-dir).
    static void SetPersistentDataPath(std::string path);
    static std::string PersistentDataPath();

    static std::optional<std::string> LoadText(const std::string& fileName, const std::string& subPath);
    static std::optional<std::string> LoadBinary(const std::string& fileName, const std::string& subPath);
    static bool SaveText(const std::string& data, const std::string& fileName, const std::string& subPath,
                         bool subPathIsCustomPath = false);
    static bool SaveBinary(const std::string& bytes, const std::string& fileName, const std::string& subPath);
    static bool FileExists(const std::string& fileName, const std::string& subPath);
    static void DeleteFileAt(const std::string& fileName, const std::string& subPath);
    static bool RenameFile(const std::string& source, const std::string& destination, const std::string& subPath,
                           bool overWriteDestination);
    static std::vector<std::string> GetFilesIn(const std::string& subPath, const std::optional<std::string>& fileExtension,
                                               bool searchInSubDirectories,
                                               const std::vector<std::string>& excludedFiles = {});

    // Reads on a worker; the callback runs on the main thread (nullopt when missing or unreadable).
    void LoadTextAsync(const std::string& fileName, const std::string& subPath,
                       std::function<void(std::optional<std::string>)> callback);
    // Queued; written in order, one at a time; the callback gets true once the file is written.
    void SaveTextAsync(const std::string& data, const std::string& filename, const std::string& subPath,
                       bool subPathIsCustomPath, std::function<void(bool)> callback);
    size_t QueuedSaves() const { return saveQueue.size(); }
    // Writes every queued save now, in order (the application is ending).
    void FlushSaveQueue();

    void Awake() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // Path rules, exposed for the tests of the store's callers.
    static std::string WithSubPathSlash(const std::string& subPath);
    static std::string WithExtension(const std::string& fileName, const char* extension);
    static bool HasExtension(const std::string& fileName);

private:
    struct InFlight {
        EnqueuedSaveData item;
        std::string folder;
        bool written = false;
        bool result = false;
        bool callbackDone = false;
    };
    eng::Routine QueueRoutine();
    eng::Routine SaveRoutine(std::shared_ptr<InFlight> job);
    eng::Routine LoadRoutine(std::string fileName, std::string subPath,
                             std::function<void(std::optional<std::string>)> callback);
    static bool WriteText(const std::string& persistentFolder, const EnqueuedSaveData& item);
    static std::optional<std::string> ReadText(const std::string& persistentFolder, const std::string& fileName,
                                               const std::string& subPath);
    void WriteInFlight(InFlight& job);

    std::deque<EnqueuedSaveData> saveQueue;
    eng::RoutineHandle asyncTextWriteRoutine;
    std::shared_ptr<InFlight> inFlight;
    std::mutex writeMutex;
};
