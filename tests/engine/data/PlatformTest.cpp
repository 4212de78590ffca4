/*
 * Tests a store of remote settings read from a JSON file and the application's process-wide
 * answers about language, network, memory, version, links and quitting. Both live in static state
 * that outlasts a single test, so the order of calls matters: a test sets a value, checks it and
 * then puts it back. Settings go from a file in a temporary folder through a refresh into typed
 * getters, and an event reports the changes. Hooks stand in for the outside world, so opening a
 * link or quitting can be watched.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/Application.h"
#include "engine/data/Files.h"
#include "engine/data/RemoteSettings.h"
#include "support/TempDataFolder.h"

namespace {
using namespace eng;

class RemoteSettingsTest : public ::testing::Test {
protected:
    // The callback holds this, so the subscription must not outlive the fixture object.
    void SetUp() override { id_ = RemoteSettings::Updated().Subscribe([this] { ++updates_; }); }
    void TearDown() override {
        // Unsubscribing comes before the clearing, so nothing that Clear may raise can reach the
        // counter of a test that is ending.
        RemoteSettings::Updated().Unsubscribe(id_);
        RemoteSettings::Clear();
    }
    // Refresh takes no path, so the tests rely on this folder being the one it reads from.
    test::TempDataFolder dir_;
    Event<>::Id id_ = 0;
    int updates_ = 0;
};

TEST_F(RemoteSettingsTest, ValuesFromTheFileAndTheUpdateEvent) {
    // The values mix JSON types on purpose: a number inside a padded string, a real flag, a
    // fraction, an integer too big for 32 bits, an array and a null.
    ASSERT_TRUE(Files::WriteText(dir_ / RemoteSettings::kFileName,
                                 R"({"DatasheetIdentifier":"sheet_7","NumberOfRacesUntilAdsAreEnabled":" 3 ",
                                    "DisablePackPopupsWhenComingBackToMenu":true,"ratio":0.25,"big":12345678901,
                                    "list":[1,2],"none":null})"));
    ASSERT_TRUE(RemoteSettings::Refresh());
    EXPECT_EQ(updates_, 1);
    EXPECT_EQ(RemoteSettings::GetString("DatasheetIdentifier"), "sheet_7");
    // The JSON value is the string " 3 ", so the getter converts text to a number and ignores the
    // spaces. The default of -1 would show a failed conversion.
    EXPECT_EQ(RemoteSettings::GetInt("NumberOfRacesUntilAdsAreEnabled", -1), 3);
    EXPECT_TRUE(RemoteSettings::GetBool("DisablePackPopupsWhenComingBackToMenu"));
    EXPECT_EQ(RemoteSettings::GetFloat("ratio"), 0.25f);
    EXPECT_EQ(RemoteSettings::GetInt("big", -1), -1);  // out of range: the default
    // The number that GetInt refuses is still there as text, with all its digits.
    EXPECT_EQ(RemoteSettings::GetString("big"), "12345678901");
    // A nested value comes back as compact JSON text.
    EXPECT_EQ(RemoteSettings::GetString("list"), "[1,2]");
    // A null entry counts as absent, not as an empty string.
    EXPECT_FALSE(RemoteSettings::HasKey("none"));
    EXPECT_EQ(RemoteSettings::GetString("missing", "d"), "d");
    EXPECT_TRUE(RemoteSettings::GetBool("DatasheetIdentifier", true));  // not a flag: the default

    LogCapture log;
    // A file that does not parse must change nothing: Refresh reports false and logs an error, the
    // earlier values stay, and the event is not raised, so the counter remains at 1.
    ASSERT_TRUE(Files::WriteText(dir_ / RemoteSettings::kFileName, "{broken"));
    EXPECT_FALSE(RemoteSettings::Refresh());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unreadable"));
    EXPECT_EQ(RemoteSettings::GetString("DatasheetIdentifier"), "sheet_7");  // old values kept
    EXPECT_EQ(updates_, 1);
    // The text is valid JSON, but the top level must be an object.
    EXPECT_FALSE(RemoteSettings::LoadFromText("[1]"));

    // Setting a single value raises the same event as a refresh, which takes the counter from 1 to
    // 2.
    RemoteSettings::Set("DatasheetIdentifier", "sheet_8");
    EXPECT_EQ(updates_, 2);
    EXPECT_EQ(RemoteSettings::GetString("DatasheetIdentifier"), "sheet_8");
    Files::Delete(dir_ / RemoteSettings::kFileName);
    // A missing file is not an error: the refresh succeeds and empties the store, and the value
    // given to Set goes with it.
    EXPECT_TRUE(RemoteSettings::Refresh());
    EXPECT_EQ(RemoteSettings::Count(), 0);
}

TEST(Application, LanguageFromLocaleTable) {
    struct Case {
        const char* locale;
        SystemLanguage want;
    };
    // An encoding after a dot and a modifier after @ are ignored, and both _ and - separate the
    // parts. The region or script matters for Chinese: zh_TW and zh-Hant-HK are traditional, plain
    // zh is simplified.
    const Case cases[] = {{"de_DE.UTF-8", SystemLanguage::German},  {"en_US", SystemLanguage::English},
                          {"pt_BR.utf8", SystemLanguage::Portuguese}, {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
                          {"zh", SystemLanguage::ChineseSimplified},    {"zh_TW", SystemLanguage::ChineseTraditional},
                          {"zh-Hant-HK", SystemLanguage::ChineseTraditional}, {"nb_NO", SystemLanguage::Norwegian},
                          {"C", SystemLanguage::Unknown},               {"C.UTF-8", SystemLanguage::Unknown},
                          {"", SystemLanguage::Unknown},                {"xx_YY", SystemLanguage::Unknown},
                          {"fr@euro", SystemLanguage::French}};
    for (const auto& c : cases) EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.want) << c.locale;
    Application::SetSystemLanguage(SystemLanguage::Japanese);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Japanese);
    EXPECT_STREQ(Application::LanguageName(SystemLanguage::Japanese), "Japanese");
    // Drops the forced language, which would otherwise stay in force for later tests in this
    // process.
    Application::ResetSystemLanguage();
}

TEST(Application, SettableAnswersOpenUrlAndQuit) {
    // Expects the starting value, so a test that changes reachability has to restore it, as this
    // one does below.
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);

    EXPECT_GT(Application::systemMemorySize(), 0);
    Application::SetSystemMemorySize(2048);
    EXPECT_EQ(Application::systemMemorySize(), 2048);
    Application::SetSystemMemorySize(-1);

    Application::SetVersion("2.3.1");
    EXPECT_EQ(Application::version(), "2.3.1");

    LogCapture log;
    std::string opened;
    // The hook writes to a local variable by reference, so it must be replaced with an empty one
    // before this test returns.
    Application::SetOpenUrlHook([&](const std::string& u) { opened = u; });
    Application::OpenURL("https://example.org/rate");
    EXPECT_EQ(opened, "https://example.org/rate");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "https://example.org/rate"));
    Application::SetOpenUrlHook({});

    int hooks = 0;
    Application::SetQuitHook([&] { ++hooks; });
    EXPECT_FALSE(Application::quitRequested());
    // Two requests run the hook once, since a quit that is already requested is not announced
    // again.
    Application::Quit();
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(hooks, 1);
    // The request flag is static and stays set until it is cleared here.
    Application::ClearQuitRequest();
    Application::SetQuitHook({});
    EXPECT_FALSE(Application::quitRequested());
}

}  // namespace
