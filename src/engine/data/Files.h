#pragma once
// The game's file access: the persistent data folder, its path rules, and reads and writes where
// every write replaces the file atomically (temporary file in the same folder, fsync, rename, fsync
// of the folder), so a crash leaves either the old file or the new one, never half of one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::Files {

// --- The data folder ---
// $XDG_DATA_HOME/slidepark, else $HOME/.local/share/slidepark, else ./slidepark-data.
std::string DefaultDataFolder();
// The folder in use (DefaultDataFolder until set; --data-dir sets it). Not created here.
std::string DataFolder();
void SetDataFolder(std::string folder);
// Joins a path relative to the data folder. Refuses (false, logged) absolute paths, "..", empty
// parts made of dots, back-slashes and NUL, so that outside names never leave the folder.
bool DataPath(std::string_view relative, std::string& full);
// The same test without joining.
bool IsSafeRelativePath(std::string_view relative);

// --- Reading (a missing file gives nothing without a log; other failures are logged) ---
// Text as UTF-8; a leading byte-order mark is dropped.
std::optional<std::string> ReadText(const std::string& path);
std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path);
// Files larger than this are refused by the readers (outside data is bounded).
inline constexpr uint64_t kMaxReadBytes = 256ull * 1024 * 1024;

// --- Writing (atomic; missing folders are created; false and a logged error on failure) ---
enum class Bom { With, Without };
bool WriteText(const std::string& path, std::string_view text, Bom bom = Bom::With);
bool WriteBytes(const std::string& path, const void* data, size_t size);
inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return WriteBytes(path, bytes.data(), bytes.size());
}

// Logs of lines (JSON lines): `text` is added at the end in one write, so lines of two writers never
// mix, and synced. A last line an earlier crash cut short is ended first, so it costs only itself.
// Missing folders are created; false and a logged error on failure.
bool AppendText(const std::string& path, std::string_view text);

// --- Folders and names ---
bool Exists(const std::string& path);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// mkdir -p; true when the folder exists afterwards.
bool CreateDirectories(const std::string& path);
// Deletes a file; true when it is gone afterwards (also when it never existed).
bool Delete(const std::string& path);
// Deletes a folder and all it holds.
bool DeleteDirectory(const std::string& path);
// False when the source is missing, or when the destination exists and overwrite is false.
bool Rename(const std::string& from, const std::string& to, bool overwrite);

// Files in `folder` whose name matches `pattern` ('*' any run, '?' one character; "*.json",
// "*.*"), in the file system's order, as full paths; sub-folders too when `recursive`.
// A missing folder gives an empty list.
std::vector<std::string> List(const std::string& folder, std::string_view pattern = "*", bool recursive = false);
bool MatchesPattern(std::string_view name, std::string_view pattern);

// File name without folder; extension of the last part ("" when none, else with the dot).
std::string FileName(std::string_view path);
std::string Extension(std::string_view path);
std::string WithoutExtension(std::string_view name);
std::string ParentFolder(std::string_view path);

// --- Tests ---
// Called after the temporary file is written and synced, just before the rename. Returning false
// simulates a crash at that moment: the write stops there and reports failure. Empty to remove.
using BeforeReplaceHook = std::function<bool(const std::string& target, const std::string& tempFile)>;
void SetBeforeReplaceHook(BeforeReplaceHook hook);

}  // namespace eng::Files
