#pragma once
// The key-value preference store: ints, floats and texts by key, kept in one JSON file that is
// replaced atomically on every change, so a value set survives a crash or a restart.

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class PreferenceStore {
public:
    // Loads `path` when it exists; an unreadable or corrupt file is logged and the store starts empty
    // (the bad file is kept beside as path + ".corrupt" for inspection).
    explicit PreferenceStore(std::string path);

    // The shared store in the data folder ("prefs.json"), opened on first use.
    static PreferenceStore& Shared();
    // Forgets the shared store, e.g. after the data folder changed (tests).
    static void ResetShared();

    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;

    // A key holds one kind at a time: setting an int replaces a float or text of the same key.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes when something changed since the last save; true when the file is current.
    bool Save();
    // With auto-save (the default) every change is saved at once.
    void SetAutoSave(bool on) { autoSave_ = on; }
    const std::string& Path() const { return path_; }

private:
    void Changed();

    std::string path_;
    bool autoSave_ = true;
    bool dirty_ = false;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace eng
