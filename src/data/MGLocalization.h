#pragma once
// The player's language: picked once at start from the device language, its text table loaded on a
// worker and swapped in whole; translations by key, OS fonts per text size, and an event when a
// language has loaded.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Singleton.h"
#include "data/LocalizationSettings.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

class MGLocalization : public Singleton<MGLocalization> {
public:
    using Table = std::unordered_map<std::string, ParsedLocalizationRow>;

    static inline std::string localizationFileName = "Localization/";
    static inline std::string currentLocalizationIdentifier;
    static inline bool IsLocalizationEnabled = true;
    static eng::Event<>& OnLocalizationUpdated();

    // Set in a scene, or loaded from "Localization/LocalizationSettings" at start.
    std::shared_ptr<LocalizationSettings> settings;

    // The text of a key in the active language: "" for an empty key; the key itself (or "" when
    // asked) without a loaded language or row.
    static std::string GetTranslation(const std::string& key, bool emptyStringIfNotExists = false);
    // The translation with "{0}" replaced by the argument.
    static std::string GetTranslationFormat(const std::string& key, const std::string& arg0);

    bool isInitialized() const { return initialized_; }
    bool IsFallbackLanguage() const { return isFallbackLanguage_; }
    bool IsLanguagesSet() const;
    const LanguageSetting* CurrentLanguage() const { return activeLanguageSetting_.get(); }
    std::vector<LanguageSetting> AllLanguagesNames() const;
    int GetLanguageIndex(const std::string& languageName) const;
    std::string GetNextLanguage(int index) const;
    std::string GetPreviousLanguage(int index) const;
    std::shared_ptr<eng::Font> GetFont(int fontSize);

    static void SetLocalization(const std::string& languageString) { currentLocalizationIdentifier = languageString; }
    eng::Routine LoadLocalization(std::string languageString, std::function<void(bool)> callback);
    eng::Routine InitLocalization();

    // The answer of one row: its key for an empty value, cut to the length restriction.
    static std::string RowAnswer(const ParsedLocalizationRow& row, bool emptyStringIfNotExists);
    // Text-table file name of a language string: "Localization/" + lower case without "-".
    static std::string FileNameFor(const std::string& languageString);
    // Largest text table accepted.
    static constexpr size_t kMaxTableBytes = 8u * 1024u * 1024u;

    void Start() override;

private:
    std::shared_ptr<LanguageSetting> activeLanguageSetting_;
    std::shared_ptr<const Table> activeLocalizationRows_;
    bool initialized_ = false;
    bool isFallbackLanguage_ = false;
};
