/*
 * Loads one language's text table and answers lookups from it. Start launches InitLocalization,
 * which makes sure the settings exist, picks a language string and awaits LoadLocalization; that
 * routine parses the table on a worker, then replaces the active language and rows on the main
 * thread and raises the update event. The static lookups read this pair through the singleton and
 * fall back to the key while it is unset. Fonts are cached inside the active language's own copy,
 * so the cache goes with it when another language loads.
 */
#include "data/MGLocalization.h"

#include <algorithm>
#include <cctype>

#include "data/DataLinks.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/Font.h"

namespace {
constexpr const char* kSource = "MGLocalization";

// The text's first n characters (code points, not bytes).
std::string FirstCharacters(const std::string& s, int n) {
    size_t i = 0;
    int count = 0;
    while (i < s.size() && count < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of a UTF-8 sequence: 0xC3 >> 5 is 6, so "ö" (C3 B6)
        // advances two bytes. A byte that fits no lead pattern advances one, so the loop still
        // moves on.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        i += len;
        ++count;
    }
    // A sequence cut off at the end of the text can push i past the size, hence the min.
    return s.substr(0, std::min(i, s.size()));
}
int CharacterCount(const std::string& s) {
    int n = 0;
    // Continuation bytes have the form 10xxxxxx, so counting the others counts characters: "Größe"
    // is 7 bytes but 5 characters.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

eng::Event<>& MGLocalization::OnLocalizationUpdated() {
    // A function-local static is built on first use, so subscribers need not care about
    // initialization order between source files.
    static eng::Event<> e;
    return e;
}

std::string MGLocalization::RowAnswer(const ParsedLocalizationRow& row, bool emptyStringIfNotExists) {
    if (row.value.empty() && !emptyStringIfNotExists) return row.translationKey;
    // A restriction of 0 or less means no cut. With 3, "Größe" becomes "Grö", which is 4 bytes.
    if (row.lengthRestriction > 0 && row.lengthRestriction < CharacterCount(row.value))
        return FirstCharacters(row.value, row.lengthRestriction);
    return row.value;
}

std::string MGLocalization::GetTranslation(const std::string& key, bool emptyStringIfNotExists) {
    if (key.empty()) return "";
    // Exists is asked before Instance, so a lookup made without a localization object simply gets
    // the fallback answer.
    MGLocalization* self = Exists() ? Instance() : nullptr;
    if (self && self->IsLanguagesSet()) {
        auto it = self->activeLocalizationRows_->find(key);
        if (it != self->activeLocalizationRows_->end()) return RowAnswer(it->second, emptyStringIfNotExists);
    }
    return emptyStringIfNotExists ? std::string() : key;
}

std::string MGLocalization::GetTranslationFormat(const std::string& key, const std::string& arg0) {
    std::string pattern = GetTranslation(key);
    // Only the first "{0}" is replaced, and the inserted argument is not searched again. An
    // untranslated key serves as its own pattern.
    size_t at = pattern.find("{0}");
    if (at != std::string::npos) pattern.replace(at, 3, arg0);
    return pattern;
}

bool MGLocalization::IsLanguagesSet() const {
    // An empty table counts as no language, which sends lookups to the fallback.
    return settings && activeLanguageSetting_ && activeLocalizationRows_ && !activeLocalizationRows_->empty();
}

std::vector<LanguageSetting> MGLocalization::AllLanguagesNames() const {
    return settings ? settings->languageSettings : std::vector<LanguageSetting>{};
}

int MGLocalization::GetLanguageIndex(const std::string& languageName) const {
    // Matches name, not languageString. The -1 for an unknown name also works in the two methods
    // below: the next of -1 is the first language, the previous of -1 the last.
    if (!settings) return -1;
    for (size_t i = 0; i < settings->languageSettings.size(); ++i)
        if (settings->languageSettings[i].name == languageName) return static_cast<int>(i);
    return -1;
}

std::string MGLocalization::GetNextLanguage(int index) const {
    if (!settings || settings->languageSettings.empty()) return "";
    int n = static_cast<int>(settings->languageSettings.size());
    // Wraps round and absorbs out-of-range indices: with 3 languages, 1 gives 2, while 2 and -5
    // both give 0.
    int next = index + 1 >= n || index + 1 < 0 ? 0 : index + 1;
    return settings->languageSettings[static_cast<size_t>(next)].name;
}

std::string MGLocalization::GetPreviousLanguage(int index) const {
    if (!settings || settings->languageSettings.empty()) return "";
    int n = static_cast<int>(settings->languageSettings.size());
    // With 3 languages, 2 gives 1 and 0 wraps to 2; an index past the end also gives 2.
    int prev = index <= 0 || index > n ? n - 1 : index - 1;
    return settings->languageSettings[static_cast<size_t>(prev)].name;
}

std::shared_ptr<eng::Font> MGLocalization::GetFont(int fontSize) {
    if (!activeLanguageSetting_) return nullptr;
    auto& fonts = activeLanguageSetting_->loadedFonts;
    auto it = fonts.find(fontSize);
    if (it != fonts.end()) return it->second;
    // Desktop builds take the "standard" list.
    const auto& names = activeLanguageSetting_->useDefaultStandard;
    std::string chosen;
    if (!names.empty()) {
        auto installed = eng::Font::GetOSInstalledFontNames();
        // The list's order is the preference: its first installed name wins, whatever order the
        // system reports.
        for (const auto& n : names)
            if (std::find(installed.begin(), installed.end(), n) != installed.end()) {
                chosen = n;
                break;
            }
    }
    std::shared_ptr<eng::Font> font;
    if (!chosen.empty()) font = eng::Font::CreateDynamicFontFromOSFont(chosen, fontSize);
    else if (!activeLanguageSetting_->font.empty()) font = eng::Font::Load(activeLanguageSetting_->font);
    // A null result is stored too, so a size without a font is not searched for again while this
    // language stays active.
    fonts[fontSize] = font;
    return font;
}

std::string MGLocalization::FileNameFor(const std::string& languageString) {
    std::string name;
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    // With the default prefix, "pt-BR" becomes "Localization/ptbr".
    for (char c : languageString)
        if (c != '-') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return localizationFileName + name;
}

void MGLocalization::Start() {
    if (!activeLanguageSetting_ || activeLanguageSetting_->name.empty()) StartRoutine(InitLocalization());
}

eng::Routine MGLocalization::InitLocalization() {
    isFallbackLanguage_ = false;
    if (!settings) {
        auto request = eng::Resources::LoadAsync<eng::TextAsset>("Localization/LocalizationSettings");
        auto ready1 = [request] { return request.isDone(); };
        co_await eng::WaitUntil{ready1};
        if (auto asset = request.asset()) {
            auto loaded = std::make_shared<LocalizationSettings>();
            std::string err;
            // The settings are assigned only after a successful parse, so a failed read leaves
            // them null for the check below.
            if (eng::Json::FromJson(asset->text, *loaded, &err)) settings = loaded;
            else eng::Log::Error(kSource, "Unable to read the localization settings: " + err);
        }
    }
    if (!settings) {
        eng::Log::Error(kSource, "The localization settings script object is not set");
        co_return;
    }
    // An identifier set earlier beats the device language, and the fallback flag stays false on
    // this path.
    if (!currentLocalizationIdentifier.empty()) {
        eng::Routine load = LoadLocalization(currentLocalizationIdentifier, [](bool) {});
        co_await std::move(load);
        co_return;
    }
    std::string system = DataLinks::Get().systemLanguage();
    // The match below compares whole tesselRepresentative strings, so the bare name is first
    // mapped to the simplified entry.
    if (system == "Chinese") system = "ChineseSimplified";
    if (settings->languageSettings.empty()) {
        eng::Log::Error(kSource, "The localization settings list no language");
        co_return;
    }
    const LanguageSetting* chosen = &settings->languageSettings.front();
    // An unknown or empty system language takes the first entry without raising the fallback flag;
    // a named language with no match takes the same entry and raises it.
    if (system != "Unknown" && !system.empty()) {
        auto it = std::find_if(settings->languageSettings.begin(), settings->languageSettings.end(),
                               [&](const LanguageSetting& l) { return l.tesselRepresentative == system; });
        if (it != settings->languageSettings.end()) chosen = &*it;
        else isFallbackLanguage_ = true;
    }
    std::string languageString = chosen->languageString;
    eng::Routine load = LoadLocalization(languageString, [languageString](bool ok) {
        // Remembered only after success, so a failed load leaves the next InitLocalization to pick
        // from the device language again.
        if (ok) SetLocalization(languageString);
    });
    co_await std::move(load);
}

// Both parameters are taken by value because they must outlive the suspensions; answer refers to
// the callback held in the coroutine frame. Each return path calls it once.
eng::Routine MGLocalization::LoadLocalization(std::string languageString, std::function<void(bool)> callback) {
    auto answer = [&callback](bool ok) {
        if (callback) callback(ok);
    };
    if (languageString.empty()) {
        eng::Log::Error(kSource, "No language string has been set in the localization!");
        answer(false);
        co_return;
    }
    if (!settings) {
        eng::Log::Error(kSource, "The localozation setting scripte object is not set");
        answer(false);
        co_return;
    }
    // Asking for the active language succeeds at once, with no reload and no update event.
    if (activeLanguageSetting_ && activeLanguageSetting_->languageString == languageString) {
        answer(true);
        co_return;
    }
    auto it = std::find_if(settings->languageSettings.begin(), settings->languageSettings.end(),
                           [&](const LanguageSetting& l) { return l.languageString == languageString; });
    if (it == settings->languageSettings.end()) {
        eng::Log::Error(kSource, "Could not load language settings for given language string: " + languageString);
        answer(false);
        co_return;
    }
    // A copy stays valid if the settings are replaced during the load, and keeps the font cache
    // out of the settings list.
    auto language = std::make_shared<LanguageSetting>(*it);
    std::string fileName = FileNameFor(languageString);
    auto request = eng::Resources::LoadAsync<eng::TextAsset>(fileName);
    auto ready2 = [request] { return request.isDone(); };
    co_await eng::WaitUntil{ready2};
    std::shared_ptr<const eng::TextAsset> asset = request.asset();
    if (!asset) {
        eng::Log::Error(kSource, "LocalizationData: Could not load localization data. Name: " + fileName);
        answer(false);
        co_return;
    }

    // Read and build on a worker into a new table; the table and its language go in force together
    // on the main thread, so a reader sees the old table or the whole new one.
    auto table = std::make_shared<Table>();
    // These locals carry the worker's outcome back; logging and the callback wait for the main
    // thread.
    bool readOk = false;
    std::string readError;
    int skipped = 0;
    co_await eng::ToWorker{};
    {
        NubraLocalizationData data;
        eng::JsonLimits limits;
        limits.maxBytes = kMaxTableBytes;
        limits.maxDepth = 8;
        readOk = eng::Json::FromJson(asset->text, data, &readError, limits);
        if (readOk) {
            for (auto& row : data.CONTENT) {
                if (row.translationKey.empty()) {
                    ++skipped;
                    continue;
                }
                // The pair builds its key before its value, so the key is copied before the row is
                // moved from.
                table->emplace(row.translationKey, std::move(row));  // the first row of a key wins
            }
        }
    }
    co_await eng::ToMain{};
    for (int i = 0; i < skipped; ++i)
        eng::Log::Warn(kSource, "MGLocalization: data row has null \"stringName\"! Skipping entry");
    // A failed read leaves the previous language and table in force.
    if (!readOk) {
        eng::Log::Error(kSource, "Unable to read the text table " + fileName + ": " + readError);
        eng::Log::Error(kSource, "Could not convert the asset text to NubraLocalizationData");
        answer(false);
        co_return;
    }
    activeLanguageSetting_ = language;
    activeLocalizationRows_ = table;
    // Listeners already see the new language in their lookups, but they run before the callback
    // and before initialized_ turns true.
    OnLocalizationUpdated().Invoke();
    answer(true);
    initialized_ = true;
}
