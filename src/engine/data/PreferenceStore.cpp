/*
 * Holds preferences in three maps, one per value kind, and mirrors them to a JSON file. The
 * constructor fills the maps from the file; every setter and delete ends in Changed, which marks
 * the store dirty and, with auto-save on, calls Save. The mutex guards only the creation and reset
 * of the shared store, not reads and writes of its maps.
 */
#include "engine/data/PreferenceStore.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/data/Files.h"
#include "engine/data/JsonRecord.h"

namespace eng {

namespace {

// The file's form of the store. Its maps use the default comparator, unlike the store's own, so
// entries are copied across on load and on save.
struct PrefsFile {
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> strings;
};
SP_JSON_FIELDS(PrefsFile, ints, floats, strings)

std::mutex& SharedMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<PreferenceStore>& SharedSlot() {
    static std::unique_ptr<PreferenceStore> s;
    return s;
}

// Looks up by string_view without building a string, then erases by iterator; an absent key is no
// error.
template <typename M>
void Erase(M& m, std::string_view key) {
    auto it = m.find(key);
    if (it != m.end()) m.erase(it);
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
    auto text = Files::ReadText(path_);
    if (!text) return;
    PrefsFile file;
    std::string err;
    if (!Json::FromJson(*text, file, &err, JsonLimits{16u << 20, 8})) {
        Log::Errorf("PreferenceStore", "\"{}\" is unreadable ({}); starting with no preferences", path_, err);
        // Moved aside at once, because the next Save writes to path_ and would replace the
        // unreadable text.
        Files::Rename(path_, path_ + ".corrupt", true);
        return;
    }
    // Loading leaves dirty_ false, so merely opening a store does not write the file.
    ints_.insert(file.ints.begin(), file.ints.end());
    floats_.insert(file.floats.begin(), file.floats.end());
    strings_.insert(file.strings.begin(), file.strings.end());
}

PreferenceStore& PreferenceStore::Shared() {
    std::lock_guard<std::mutex> lock(SharedMutex());
    auto& s = SharedSlot();
    if (!s) s = std::make_unique<PreferenceStore>(Files::DataFolder() + "/prefs.json");
    return *s;
}

// Destroys the store without saving: references from Shared() become invalid, and changes not yet
// saved are lost. The next Shared() call loads from disk again.
void PreferenceStore::ResetShared() {
    std::lock_guard<std::mutex> lock(SharedMutex());
    SharedSlot().reset();
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    auto it = ints_.find(key);
    return it == ints_.end() ? fallback : it->second;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = strings_.find(key);
    return it == strings_.end() ? std::string(fallback) : it->second;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return ints_.count(key) || floats_.count(key) || strings_.count(key);
}

// The other two maps are cleared of the key first, so after SetInt a GetFloat on the same key
// gives its fallback.
void PreferenceStore::SetInt(std::string_view key, int value) {
    Erase(floats_, key);
    Erase(strings_, key);
    ints_[std::string(key)] = value;
    Changed();
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Erase(ints_, key);
    Erase(strings_, key);
    floats_[std::string(key)] = value;
    Changed();
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Erase(ints_, key);
    Erase(floats_, key);
    strings_[std::string(key)] = std::string(value);
    Changed();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    Erase(ints_, key);
    Erase(floats_, key);
    Erase(strings_, key);
    Changed();
}

void PreferenceStore::DeleteAll() {
    ints_.clear();
    floats_.clear();
    strings_.clear();
    Changed();
}

// The flag must be set before Save, which returns early on a clean store.
void PreferenceStore::Changed() {
    dirty_ = true;
    if (autoSave_) Save();
}

bool PreferenceStore::Save() {
    if (!dirty_) return true;
    PrefsFile file;
    file.ints.insert(ints_.begin(), ints_.end());
    file.floats.insert(floats_.begin(), floats_.end());
    file.strings.insert(strings_.begin(), strings_.end());
    // A failed write leaves dirty_ set, so the next change or Save tries the whole file again.
    if (!Files::WriteText(path_, Json::ToJson(file), Files::Bom::Without)) return false;
    dirty_ = false;
    return true;
}

}  // namespace eng
