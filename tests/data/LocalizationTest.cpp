/*
 * Runs the localization system on a live test engine: choosing a language entry from the device
 * language, loading its table, answering key lookups and refreshing labels in a scene. A typical
 * test installs the language hook, calls Init, pumps the engine until loading has finished and
 * then asks the static lookup functions for texts. One test swaps the resource root for a small
 * private one so that it knows the exact rows. The last test bypasses the resource layer, reads
 * the shipped tables from the source tree and compares them with each other and with the data
 * sheet.
 */
#include <filesystem>
#include <fstream>

#include "DataFixture.h"

#include "data/MGLabelLocalization.h"
#include "engine/core/Resources.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;

class LocalizationTest : public DataFixture {
protected:
    // The hook is installed before Init so that the load sees the wanted language. The wait is
    // bounded and its outcome is not returned, which is why callers assert isInitialized before
    // they use the result.
    MGLocalization* StartWithSystemLanguage(const std::string& language) {
        DataLinks::Get().systemLanguage = [language] { return language; };
        MGLocalization* l = MGLocalization::Init();
        RunRealUntil([l] { return l->isInitialized(); }, 300);
        return l;
    }
    // A private resource root holding the given text files under "Localization/".
    void UseResources(const std::map<std::string, std::string>& files) {
        // Names are paths relative to the private root, so each file's parent directories are
        // created before it is opened.
        fs::path root = dataDir / "resources";
        for (const auto& [name, text] : files) {
            fs::create_directories((root / name).parent_path());
            std::ofstream(root / name, std::ios::binary) << text;
        }
        // The old root has to be saved before it is replaced, and the cache dropped so that texts
        // loaded from the old root are not served again. Call this once per test: a second call
        // would save the private root as the one to restore.
        savedRoot = eng::Resources::Root();
        eng::Resources::SetRoot(root.string());
        eng::Resources::ClearCache();
    }
    void TearDown() override {
        // Tests that never called UseResources leave savedRoot empty and skip the restore.
        // Clearing the cache keeps the private files from answering lookups in a later test.
        if (!savedRoot.empty()) {
            eng::Resources::SetRoot(savedRoot);
            eng::Resources::ClearCache();
        }
        DataFixture::TearDown();
    }
    std::string savedRoot;
};

TEST_F(LocalizationTest, TheDeviceLanguagePicksItsEntry) {
    // The device reports a language name, while the chosen entry supplies the locale code that
    // names the table.
    MGLocalization* l = StartWithSystemLanguage("German");
    ASSERT_TRUE(l->isInitialized());
    EXPECT_EQ(l->CurrentLanguage()->languageString, "de-DE");
    EXPECT_FALSE(l->IsFallbackLanguage());
    EXPECT_EQ(MGLocalization::GetTranslation("daily_quest_title"), "Tägliche Aufgaben");
    EXPECT_EQ(MGLocalization::currentLocalizationIdentifier, "de-DE");
}

TEST_F(LocalizationTest, ALanguageWithoutEntryTakesTheFirst) {
    // The fallback flag tells this case apart from a device that really is set to English, since
    // both end with en-US.
    MGLocalization* l = StartWithSystemLanguage("Klingon");
    ASSERT_TRUE(l->isInitialized());
    EXPECT_EQ(l->CurrentLanguage()->languageString, "en-US");
    EXPECT_TRUE(l->IsFallbackLanguage());
    EXPECT_EQ(MGLocalization::GetTranslation("daily_quest_title"), "Daily Quests");
}

TEST_F(LocalizationTest, ChineseCountsAsSimplifiedChinese) {
    // The wanted entry comes second, so falling back to the first one cannot pass the test. Its
    // language string is de-DE because that table exists and the load can finish; the name is what
    // the test checks.
    auto settings = std::make_shared<LocalizationSettings>();
    settings->languageSettings.push_back({"English", "en-US", "English", {}, {}, {}, "", {}});
    settings->languageSettings.push_back({"Chinese", "de-DE", "ChineseSimplified", {}, {}, {}, "", {}});
    DataLinks::Get().systemLanguage = [] { return std::string("Chinese"); };
    MGLocalization* l = MGLocalization::Init();
    // Assigned after Init has returned the object but before frames are pumped, so the rest of the
    // initialization works on this list.
    l->settings = settings;
    RunRealUntil([l] { return l->isInitialized(); }, 300);
    EXPECT_EQ(l->CurrentLanguage()->name, "Chinese");
}

// No Init here, so lookups run without a loaded table. The second argument turns the answer for a
// missing key from the key itself into an empty string.
TEST_F(LocalizationTest, TranslationsWithoutATableAreTheKey) {
    EXPECT_EQ(MGLocalization::GetTranslation(""), "");
    EXPECT_EQ(MGLocalization::GetTranslation("some_key"), "some_key");
    EXPECT_EQ(MGLocalization::GetTranslation("some_key", true), "");
}

TEST_F(LocalizationTest, RowsAnswerWithTheirLengthRestriction) {
    // The fields are key, length limit and value. A limit of 5 cuts the seven letters to "Seven",
    // 0 means no limit, and a limit equal to the length cuts nothing.
    ParsedLocalizationRow row{"k", 5, "Seventy"};
    EXPECT_EQ(MGLocalization::RowAnswer(row, false), "Seven");
    row.lengthRestriction = 0;
    EXPECT_EQ(MGLocalization::RowAnswer(row, false), "Seventy");
    row.lengthRestriction = 7;
    EXPECT_EQ(MGLocalization::RowAnswer(row, false), "Seventy");
    // In UTF-8 the "Ü" takes two bytes, so a cut after three bytes would leave only "Üb".
    ParsedLocalizationRow umlauts{"k", 3, "Überall"};  // characters, not bytes
    EXPECT_EQ(MGLocalization::RowAnswer(umlauts, false), "Übe");
    // An empty value counts as no translation, so the flag decides between the key and an empty
    // string.
    ParsedLocalizationRow empty{"k", 0, ""};
    EXPECT_EQ(MGLocalization::RowAnswer(empty, false), "k");
    EXPECT_EQ(MGLocalization::RowAnswer(empty, true), "");
}

TEST_F(LocalizationTest, TheTableKeepsTheFirstRowOfAKeyAndSkipsKeylessRows) {
    // The table's file name is the language string without its dash and in lower case: xx-YY
    // becomes xxyy.json.
    UseResources({{"Localization/LocalizationSettings.json",
                   R"({"languageSettings":[{"name":"Test","languageString":"xx-YY","tesselRepresentative":"English"}]})"},
                  {"Localization/xxyy.json", R"({"CONTENT":[{"translationKey":"a","value":"first"},
                      {"translationKey":"a","value":"second"},{"translationKey":"","value":"x"},
                      {"translationKey":"cut","lengthRestriction":3,"value":"abcdef"}]})"}});
    // Must exist before the load starts, because the warning about the keyless row is logged while
    // the table is being built.
    eng::LogCapture log;
    MGLocalization* l = StartWithSystemLanguage("English");
    ASSERT_TRUE(l->isInitialized());
    EXPECT_EQ(MGLocalization::GetTranslation("a"), "first");
    EXPECT_EQ(MGLocalization::GetTranslation("cut"), "abc");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "MGLocalization: data row has null \"stringName\"! Skipping entry"));
}

TEST_F(LocalizationTest, LoadFailuresAreReportedAndChangeNothing) {
    MGLocalization* l = StartWithSystemLanguage("English");
    ASSERT_TRUE(l->isInitialized());
    struct Case {
        std::string language, message;
    } cases[] = {{"", "No language string has been set in the localization!"},
                 {"fr-FR", "Could not load language settings for given language string: fr-FR"}};
    for (const auto& c : cases) {
        // Optional rather than bool, so that a callback that never ran differs from one that
        // reported false.
        std::optional<bool> ok;
        eng::LogCapture log;
        l->StartRoutine(l->LoadLocalization(c.language, [&](bool r) { ok = r; }));
        RunRealUntil([&] { return ok.has_value(); }, 100);
        EXPECT_EQ(ok, std::optional<bool>(false)) << c.language;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.message)) << c.language;
        EXPECT_EQ(l->CurrentLanguage()->languageString, "en-US");
    }
    // The active language again: true at once, no event.
    int events = 0;
    // The handler refers to a local counter, so it is unsubscribed by its owner before the test
    // returns.
    MGLocalization::OnLocalizationUpdated().Subscribe([&] { ++events; }, this);
    std::optional<bool> ok;
    // No frame is pumped before the check: the routine has to call back within StartRoutine.
    l->StartRoutine(l->LoadLocalization("en-US", [&](bool r) { ok = r; }));
    EXPECT_EQ(ok, std::optional<bool>(true));
    EXPECT_EQ(events, 0);
    MGLocalization::OnLocalizationUpdated().UnsubscribeOwner(this);
}

TEST_F(LocalizationTest, LabelsTranslateAndFollowALanguageLoad) {
    MGLocalization* l = StartWithSystemLanguage("English");
    ASSERT_TRUE(l->isInitialized());
    eng::SceneObject* obj = engine->CreateObject("Title");
    auto* text = obj->AddComponent<eng::Text>();
    auto* label = obj->AddComponent<MGLabelLocalization>();
    label->key = "daily_quest_title";
    label->forceUppercase = true;
    engine->RunFrames(2);
    EXPECT_EQ(text->text(), "DAILY QUESTS");
    bool loaded = false;
    // The label is not touched after this, so its new text can only come from the language load.
    l->StartRoutine(l->LoadLocalization("de-DE", [&](bool ok) { loaded = ok; }));
    RunRealUntil([&] { return loaded; }, 300);
    EXPECT_EQ(text->text(), "TÄGLICHE AUFGABEN");  // the whole text, not its ASCII letters only

    eng::SceneObject* version = engine->CreateObject("Version");
    auto* versionText = version->AddComponent<eng::Text>();
    auto* versionLabel = version->AddComponent<MGLabelLocalizationCustomData>();
    versionLabel->key = "menu_settings_buildversion_txt";
    // Set before the frames that fill the label, whose translated text then includes this version.
    DataLinks::Get().appVersion = [] { return std::string("2.5.1"); };
    engine->RunFrames(2);
    EXPECT_EQ(versionText->text(), "Version 2.5.1");
}

TEST_F(LocalizationTest, ShippedTablesHoldTheSameKeys) {
    auto read = [](const char* name) {
        std::ifstream in(std::string(SP_SOURCE_DIR) + "/resources/Localization/" + name);
        NubraLocalizationData data;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), error;
        EXPECT_TRUE(eng::Json::FromJson(text, data, &error)) << name << error;
        std::set<std::string> keys;
        for (const auto& row : data.CONTENT) {
            EXPECT_FALSE(row.value.empty()) << name << " " << row.translationKey;
            // The loader keeps the first row of a repeated key, so a duplicate would go unnoticed
            // in the game; here insert reports it.
            EXPECT_TRUE(keys.insert(row.translationKey).second) << name << " repeats " << row.translationKey;
        }
        return keys;
    };
    auto en = read("enus.json");
    auto de = read("dede.json");
    // Comparing whole sets catches a key missing on either side, and lets the checks below look at
    // the English set alone.
    EXPECT_EQ(en, de);
    // Every name the sheet translates has a text.
    auto sheet = Parse(ShippedSheetText());
    for (const auto& c : sheet->Characters->characters) EXPECT_TRUE(en.count(*c.GetTranslationKey())) << c.identifier;
    for (const auto& r : sheet->Rides->rides) EXPECT_TRUE(en.count(*r.GetTranslationKey())) << r.identifier;
    for (const auto& p : sheet->Powerups->powerups) EXPECT_TRUE(en.count(p.nameTranslationKey)) << p.identifier;
    for (const auto& d : sheet->Destructables->destructables) EXPECT_TRUE(en.count(d.identifier)) << d.identifier;
    for (const auto& l : sheet->DailyChallengeLeagues->collection) EXPECT_TRUE(en.count(l.localizationIdentifier));
    for (const auto& q : sheet->QuestModel->data) {
        // Quest texts are keyed by type, not by quest, so quests of one type share a title and a
        // description.
        EXPECT_TRUE(en.count("DQ_" + q.typeString + "_title")) << q.identifier;
        EXPECT_TRUE(en.count("DQ_" + q.typeString + "_desc")) << q.identifier;
    }
    for (const auto& p : sheet->IAPPacks->data) {
        EXPECT_TRUE(en.count(p.titleKey)) << p.id;
        // Flavor and ribbon texts are optional and an empty key means none, whereas the title is
        // required.
        if (!p.flavorTextKey.empty()) {
            EXPECT_TRUE(en.count(p.flavorTextKey)) << p.id;
        }
        if (!p.ribbonTextKey.empty()) {
            EXPECT_TRUE(en.count(p.ribbonTextKey)) << p.id;
        }
    }
}
