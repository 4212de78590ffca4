// The game's consent screens driven by taps: start screen accept, decline and settings, a stored
// decision, the settings and ads screens opened later, texts per language and the links.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/data/Application.h"
#include "engine/input/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "platform/DesktopSdkConsent.h"
#include "services/NubraHelper.h"
#include "services/NubraServices.h"
#include "services/PrivacyPolicyHelper.h"
#include "support/UiTestUtil.h"

namespace {
// Drives the game's consent screens by tapping objects of the template found under this root name,
// then compares what came out: the stored privacy value, the preference, the tracked
// privacyChanged events, the recorded SDK calls and the status given to the start-up. SetUp resets
// the shared consent state and subscribes to the status; the tests then set up a stored decision
// or a configuration before Initialize, because the decision is taken there. Several tests loop
// over a table of cases and call SetUp again for each row. Rows that start the SDK also destroy
// its object at their end, so the next row finds no leftovers.
constexpr const char* kRoot = "PrivacyPolicyTesselLandscape";

// Builds the full object path, so "MainScreen/AcceptButton" becomes
// "PrivacyPolicyTesselLandscape/MainScreen/AcceptButton". Paths of the portrait template can't be
// made with it.
std::string P(const std::string& rest) { return std::string(kRoot) + "/" + rest; }
}  // namespace

// Holds the status reported to the start-up and the helpers that tap, look up and count. The
// helpers look objects up by path on each call, so they stay valid after a screen has closed and
// opened again.
class ConsentTest : public ServicesTest {
protected:
    // Tests also call this directly from their loops, so it has to bring a used fixture back to a
    // fresh one and not merely fill in an unused one.
    void SetUp() override {
        ServicesTest::SetUp();
        // Without this a second row would still hold the answer of the row before, and checks such
        // as EXPECT_FALSE(status) would fail.
        status.reset();
        platform::DesktopSdkConsent::ResetForTests();
        // The expected labels, such as "Accept" and "Personalised ads", are the English ones, so
        // the language must not come from the machine that runs the tests.
        eng::Application::SetSystemLanguage(eng::SystemLanguage::English);
        eng::Screen::SetSize(1920, 1080);
        eng::UiSystem::Ensure();
        NubraServices::Install(false);
        AppServices::Get().subscribePrivacyPolicyStatus([this](bool b) { status = b; });
    }
    // Language, URL hook and consent settings belong to the process and not to the fixture, so
    // they are put back here before the base class tears down its part.
    void TearDown() override {
        eng::Application::ResetSystemLanguage();
        // A test's hook captures a local vector by reference. That vector is gone once the test
        // body returns, so the hook must go too.
        eng::Application::SetOpenUrlHook(nullptr);
        platform::DesktopSdkConsent::ResetForTests();
        ServicesTest::TearDown();
    }
    // The launch scene's SDK component with the game's own consent screens, started.
    Nubra* StartSdk() {
        Nubra* n = MakeNubra(true, true);
        n->Initialize();
        engine.RunFrames(1);
        return n;
    }
    // ASSERT_TRUE leaves this helper and not the calling test: after a missed tap the test runs
    // on, and the path in the message shows which tap was the first to fail. The extra frame lets
    // the result of the tap take effect before the caller checks it.
    void Tap(const std::string& path) {
        ASSERT_TRUE(test::TapObject(engine, P(path))) << path;
        engine.RunFrames(1);
    }
    // False both for an object that doesn't exist and for one that is there but switched off,
    // directly or through a parent.
    bool Active(const std::string& path) {
        eng::SceneObject* o = engine.Find(P(path));
        return o && o->activeInHierarchy();
    }
    std::string Label(const std::string& path) {
        eng::SceneObject* o = engine.Find(P(path));
        auto* t = o ? o->GetComponentInChildren<eng::Text>(true) : nullptr;
        return t ? t->text() : "<none>";
    }
    bool TemplateOpen() { return engine.Find(kRoot) != nullptr; }
    // -1 means undecided. Otherwise the value is a sum: 2 for personalised ads and 1 for
    // personalised contents, so 3 is both and 0 is neither.
    int Stored() { return Nubra::Instance().GetPrivValue(); }
    // The preference records that a decision was made, not which one: a refusal sets it to 1 as
    // well. A missing key reads as 0.
    int Preference() { return eng::PreferenceStore::Shared().GetInt(NubraPrivacyPolicy::kPreferenceKey, 0); }
    std::vector<nlohmann::ordered_json> PrivacyEvents() {
        std::vector<nlohmann::ordered_json> out;
        // Takes the payloads in the order of the tracking lines and skips other events, so a size
        // check on the result counts privacy changes alone.
        for (auto& l : TrackingLines())
            if (l["event"] == "privacyChanged") out.push_back(l["payload"]);
        return out;
    }
    // The tests compare dumped text, so the order of the keys matters; ordered_json keeps them as
    // they are written here. acceptGDPR is left out when it is not true, so an event carrying
    // "acceptGDPR":false would not match.
    static std::string Payload(bool ads, bool content, const char* location, bool acceptGdpr) {
        nlohmann::ordered_json p{{"personalizedAds", ads}, {"personalizedContents", content}, {"location", location}};
        if (acceptGdpr) p["acceptGDPR"] = true;
        return p.dump();
    }
    int InitCalls() {
        int n = 0;
        // rfind with position 0 matches at the very start only, which makes it a prefix test. Its
        // bool result adds 0 or 1 to the count.
        for (const auto& c : platform::DesktopServicesSdk::Calls()) n += c.rfind("init(", 0) == 0;
        return n;
    }

    // Has three states: empty while nobody has answered, true when the start-up may go on, false
    // when it was told of a refusal. Declining on the screen still gives true; false is what the
    // missing template gives.
    std::optional<bool> status;
};

// Goes through the start screen's two answers and a launch where the answer is already stored. The
// rows share the launch code but part after Initialize, since a stored decision shows no screen to
// tap.
TEST_F(ConsentTest, StartScreenAcceptDeclineAndStoredDecision) {
    struct Case {
        const char* name;
        bool storedBefore;
        const char* button;  // tapped on the start screen; none when already decided
        int saved;
    } cases[] = {
        {"accept", false, "MainScreen/AcceptButton", 3},
        {"decline", false, "MainScreen/DeclineButton", 0},
        {"decided", true, nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Google Test has already run SetUp once for this test; running it again gives the row an
        // empty status and reset consent settings.
        SetUp();
        if (c.storedBefore) {
            // Both halves of a decision are stored: the preference says that one was made and the
            // privacy value says which. The preference alone would bring the start screen back, as
            // the test on unreadable files shows. Both must be in place before Initialize.
            eng::PreferenceStore::Shared().SetInt(NubraPrivacyPolicy::kPreferenceKey, 1);
            Nubra::Instance().SavePrivValue(1);
        }
        // Doesn't use StartSdk, because that runs a frame and the decided row has to prove that
        // its status arrives before any frame.
        Nubra* n = MakeNubra(true, true);
        n->Initialize();
        if (c.storedBefore) {
            // Raised inside Initialize, and the SDK started without a screen.
            EXPECT_EQ(status, true);
            EXPECT_FALSE(TemplateOpen());
            EXPECT_EQ(InitCalls(), 1);
            EXPECT_TRUE(PrivacyEvents().empty());
        } else {
            // The start screen is looked for after one frame; the decided row needs none.
            engine.RunFrames(1);
            EXPECT_FALSE(status);
            EXPECT_TRUE(NubraPrivacyPolicy::StartScreenPending());
            EXPECT_TRUE(Active("MainScreen"));
            EXPECT_FALSE(Active("SettingsScreen"));
            EXPECT_EQ(InitCalls(), 0);  // nothing starts before the answer
            // The same checks serve both buttons: accepting stores 3, declining stores 0, and in
            // both cases the SDK is started once and the template is gone.
            Tap(c.button);
            EXPECT_EQ(status, true);  // a refusal lets the start-up go on too
            EXPECT_EQ(Stored(), c.saved);
            EXPECT_EQ(Preference(), 1);
            EXPECT_EQ(InitCalls(), 1);
            EXPECT_FALSE(TemplateOpen());
            EXPECT_EQ(PrivacyPolicyHelper::Instance(), nullptr);
            auto events = PrivacyEvents();
            ASSERT_EQ(events.size(), 1u);
            // 3 is 2 + 1, so both consents are true in the expected payload; for 0 both are false
            // and acceptGDPR is absent.
            bool accepted = c.saved == 3;
            // Only an acceptance is reported as an accepted policy.
            EXPECT_EQ(events[0].dump(), Payload(accepted, accepted, "StartScreen", accepted));
        }
        ClearSdkEvents();
        engine.DestroyImmediate(n->gameObject());
        // After a successful row the template is already gone. The guard is for a row that failed
        // halfway, whose open screen would otherwise be found by the next row.
        if (auto* root = engine.Find(kRoot)) engine.DestroyImmediate(root);
    }
}

// An acceptance whose privacy value cannot be read any more is no decision: the start screen asks
// again, and nothing starts (nor counts as consented) before the answer.
TEST_F(ConsentTest, AnUnreadablePrivacyFileIsUndecidedAndTheStartScreenAsksAgain) {
    struct Case {
        const char* name;
        // Gets the path of the privacy file and puts it into the state of the case. The last row
        // leaves the path alone, so there is no file to read.
        std::function<void(const std::filesystem::path&)> damage;
        const char* logged;
    } cases[] = {
        {"garbage", [](const auto& f) { std::ofstream(f) << "personalised please\n"; }, "unreadable"},
        {"out of range", [](const auto& f) { std::ofstream(f) << "7\n"; }, "unreadable"},
        {"binary", [](const auto& f) { std::ofstream(f, std::ios::binary) << std::string("\0\xff\x03", 3); }, "unreadable"},
        {"gone", [](const auto&) {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The preference claims a decision, so the screen can come back only because the value
        // behind it can't be read.
        eng::PreferenceStore::Shared().SetInt(NubraPrivacyPolicy::kPreferenceKey, 1);
        // Runs after SetUp and before the SDK component is made, so Initialize meets the damaged
        // file.
        c.damage(folder_ / platform::DesktopServicesSdk::kPrivacyFile);
        // Must exist before Initialize, since a capture sees only what is logged during its
        // lifetime.
        eng::LogCapture log;
        Nubra* n = MakeNubra(true, true);
        n->Initialize();
        engine.RunFrames(1);
        // The row without a file expects no particular reading error, only the "asking again"
        // warning that is checked for all rows.
        if (c.logged) {
            EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, c.logged));
        }
        EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "asking again"));
        EXPECT_EQ(Stored(), -1);
        EXPECT_FALSE(status);
        EXPECT_TRUE(NubraPrivacyPolicy::StartScreenPending());
        EXPECT_TRUE(Active("MainScreen"));
        EXPECT_EQ(InitCalls(), 0);
        // The undecided -1 has all bits set in two's complement, so a bare test for the ads bit
        // would take it for consent.
        EXPECT_FALSE(NubraHelper::UserHasGivenPersonalizedAdsConsent());
        // Declining is the telling answer here: the new 0 must replace the broken value, and the
        // SDK must still start.
        Tap("MainScreen/DeclineButton");
        EXPECT_EQ(status, true);
        EXPECT_EQ(Stored(), 0);
        EXPECT_EQ(InitCalls(), 1);
        ClearSdkEvents();
        engine.DestroyImmediate(n->gameObject());
        if (auto* root = engine.Find(kRoot)) engine.DestroyImmediate(root);
    }
}

// Follows a change made in the settings before the first acceptance. The toggles alter the
// helper's state, Save leads back to the main screen, and the value is written when Accept is
// tapped.
TEST_F(ConsentTest, StartScreenSettingsReturnToMainWithoutSaving) {
    StartSdk();
    EXPECT_EQ(Label("MainScreen/AcceptButton"), "Accept");
    Tap("MainScreen/SettingsButton");
    ASSERT_TRUE(Active("SettingsScreen"));
    EXPECT_FALSE(Active("MainScreen"));
    EXPECT_EQ(Label("SettingsScreen/AdsToggle/Label"), "Personalised ads");
    // Never decided: both consents shown on.
    auto* ads = engine.Find(P("SettingsScreen/AdsToggle"))->GetComponent<eng::Toggle>();
    auto* content = engine.Find(P("SettingsScreen/ContentToggle"))->GetComponent<eng::Toggle>();
    EXPECT_TRUE(ads->isOn());
    EXPECT_TRUE(content->isOn());
    Tap("SettingsScreen/AdsToggle");
    EXPECT_FALSE(ads->isOn());
    // The toggle changes the helper at once, without waiting for Save, and that is how the choice
    // reaches the later acceptance.
    EXPECT_FALSE(PrivacyPolicyHelper::Instance()->withPersonalisedAds);
    Tap("SettingsScreen/SaveButton");
    EXPECT_TRUE(Active("MainScreen"));
    EXPECT_EQ(Stored(), -1);  // nothing saved before the acceptance
    EXPECT_FALSE(status);
    Tap("MainScreen/AcceptButton");
    // Ads off and contents on give 0 + 1 = 1. Accept therefore keeps the choice from the settings
    // and doesn't force the value to 3.
    EXPECT_EQ(Stored(), 1);
    auto events = PrivacyEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dump(), Payload(false, true, "StartScreen", true));
}

// Opens the settings twice with a decision already stored, first saving them unchanged and then
// with ads switched off. The order matters: the first pass must leave no event, so that the single
// event found later belongs to the second.
TEST_F(ConsentTest, SettingsFromTheGame) {
    eng::PreferenceStore::Shared().SetInt(NubraPrivacyPolicy::kPreferenceKey, 1);
    // Stored before StartSdk so that the start screen stays away and the settings screen is the
    // first one to open.
    Nubra::Instance().SavePrivValue(3);
    StartSdk();
    // Saved unchanged: closes without an event or the info screen.
    NubraPrivacyPolicy::ShowPrivacyPolicySettings();
    engine.RunFrames(1);
    ASSERT_TRUE(Active("SettingsScreen"));
    EXPECT_EQ(PrivacyPolicyHelper::Instance()->openId, 1);
    // With nothing changed, Save closes the whole template here. On the way in from the start
    // screen the same button returns to the main screen instead.
    Tap("SettingsScreen/SaveButton");
    EXPECT_FALSE(TemplateOpen());
    EXPECT_TRUE(PrivacyEvents().empty());
    // Ads switched off: value 1, the info screen, the event from the general settings.
    NubraPrivacyPolicy::ShowPrivacyPolicySettings();
    engine.RunFrames(1);
    // Turns 3 into 1 by taking away the ads part, 2, and leaving the contents part.
    Tap("SettingsScreen/AdsToggle");
    Tap("SettingsScreen/SaveButton");
    EXPECT_EQ(Stored(), 1);
    EXPECT_TRUE(Active("InfoScreen"));
    EXPECT_EQ(Label("InfoScreen/OkButton"), "OK");
    auto events = PrivacyEvents();
    ASSERT_EQ(events.size(), 1u);
    // The last argument is false because a change in the settings is not reported as an accepted
    // policy, even though a consent remains on.
    EXPECT_EQ(events[0].dump(), Payload(false, true, "GeneralSettingsScreen", false));
    int notAvailable = 0;
    Nubra::Instance().OnAdNotAvailable.Subscribe([&](enumAdType) { ++notAvailable; });
    Tap("InfoScreen/OkButton");
    EXPECT_FALSE(TemplateOpen());
    EXPECT_EQ(notAvailable, 0);  // only the ads screen answers a waiting video
}

// Allowing ads must add the ads bit and leave the contents bit as it was: 0 + 2 = 2 and 1 + 2 = 3.
// Closing the info screen afterwards raises OnAdNotAvailable for the reward video.
TEST_F(ConsentTest, AdsScreenAllowingAdsAnswersTheWaitingVideo) {
    struct Case {
        int before, after;
    } cases[] = {{0, 2}, {1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        SetUp();
        eng::PreferenceStore::Shared().SetInt(NubraPrivacyPolicy::kPreferenceKey, 1);
        Nubra::Instance().SavePrivValue(c.before);
        Nubra* n = StartSdk();
        NubraPrivacyPolicy::ShowAdsScreen();
        engine.RunFrames(1);
        ASSERT_TRUE(Active("AdsScreen"));
        auto* toggle = engine.Find(P("AdsScreen/PersonalisedToggle"))->GetComponent<eng::Toggle>();
        // Neither starting value contains the 2 for ads, so the toggle starts off and one tap
        // turns it on.
        EXPECT_FALSE(toggle->isOn());
        Tap("AdsScreen/PersonalisedToggle");
        Tap("AdsScreen/SaveButton");
        EXPECT_EQ(Stored(), c.after);
        EXPECT_TRUE(Active("InfoScreen"));
        auto events = PrivacyEvents();
        ASSERT_EQ(events.size(), 1u);
        // The contents flag must repeat the stored one, so it is true only for the row that
        // started with 1.
        EXPECT_EQ(events[0].dump(), Payload(true, c.before == 1, "AdsSettingsScreen", false));
        std::vector<enumAdType> notAvailable;
        // Subscribed after Save and before OK, so what it collects comes from closing the info
        // screen. Comparing the whole vector also catches a second event.
        Nubra::Instance().OnAdNotAvailable.Subscribe([&](enumAdType t) { notAvailable.push_back(t); });
        Tap("InfoScreen/OkButton");
        EXPECT_EQ(notAvailable, std::vector<enumAdType>{enumAdType::RewardVideo});
        EXPECT_FALSE(TemplateOpen());
        ClearSdkEvents();
        engine.DestroyImmediate(n->gameObject());
    }
}

// The text is chosen by locale with "en" as the fallback, and not by position in the list. The
// Chinese row finds "zh" although it comes second, and the Thai row falls back to "en".
TEST_F(ConsentTest, TextsFollowTheSystemLanguage) {
    // Makes one language's block with just the main screen's accept and settings texts, enough for
    // the label the test reads.
    auto entry = [](const char* locale, const char* accept) {
        return nlohmann::ordered_json{{"locale", locale}, {"main", {{"accept", accept}, {"settings", "S"}}}};
    };
    // Wraps the blocks in the nesting the screens read them from: androidSdkConfig, then nubra,
    // then privacyPolicies.
    auto config = [](nlohmann::ordered_json policies) {
        return nlohmann::ordered_json{{"androidSdkConfig", {{"nubra", {{"privacyPolicies", policies}}}}}}.dump();
    };
    struct Case {
        eng::SystemLanguage language;
        std::string config;
        // ChineseSimplified gets "Accept" although "zh" is listed first, so it doesn't count as
        // Chinese here. In the last row "EN" matches neither the language nor the fallback, which
        // leaves the label empty.
        const char* accept;
    } cases[] = {
        {eng::SystemLanguage::German, "", "Zustimmen"},  // the shipped configuration
        {eng::SystemLanguage::Chinese, config({entry("en", "Accept"), entry("zh", "接受")}), "接受"},
        {eng::SystemLanguage::ChineseSimplified, config({entry("zh", "接受"), entry("en", "Accept")}), "Accept"},
        {eng::SystemLanguage::Thai, config({entry("en", "Accept")}), "Accept"},
        {eng::SystemLanguage::English, config({entry("EN", "Accept")}), ""},  // locales are exact
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(eng::Application::LanguageName(c.language));
        SetUp();
        eng::Application::SetSystemLanguage(c.language);
        // An empty string in the table means that the configuration stays as SetUp left it. It
        // must be set before StartSdk, which opens the screen and fills in its texts.
        if (!c.config.empty()) platform::DesktopSdkConsent::settings().configText = c.config;
        Nubra* n = StartSdk();
        EXPECT_EQ(Label("MainScreen/AcceptButton"), c.accept);
        ClearSdkEvents();
        engine.DestroyImmediate(n->gameObject());
        if (auto* root = engine.Find(kRoot)) engine.DestroyImmediate(root);
    }
}

// Broken configuration text must cost no more than the translations: the whole way from the start
// screen through the settings to the acceptance still has to work.
TEST_F(ConsentTest, UnreadableTextsKeepTheBuiltInOnesAndTheScreensWork) {
    platform::DesktopSdkConsent::settings().configText = "{ not json";
    eng::LogCapture log;
    StartSdk();
    EXPECT_TRUE(log.Contains("Privacy Policy Configuration could not be retrieved."));
    EXPECT_EQ(Label("MainScreen/AcceptButton"), "Accept");
    Tap("MainScreen/SettingsButton");
    EXPECT_TRUE(Active("SettingsScreen"));
    Tap("SettingsScreen/SaveButton");
    Tap("MainScreen/AcceptButton");
    EXPECT_EQ(status, true);
}

// The link check sits in the helper's open call, so the test replaces the helper's address and
// calls it directly after one real tap has shown that a good link gets through.
TEST_F(ConsentTest, OnlyHttpsLinksAreOpened) {
    std::vector<std::string> opened;
    // Collects the addresses in place of opening them, so the test starts no browser.
    eng::Application::SetOpenUrlHook([&](const std::string& u) { opened.push_back(u); });
    StartSdk();
    Tap("MainScreen/SettingsButton");
    Tap("SettingsScreen/PrivacyPolicyButton");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    auto* h = PrivacyPolicyHelper::Instance();
    // Covers plain http, two other schemes and an empty address. None may reach the hook, so the
    // count stays at the one link opened by the tap.
    for (const char* bad : {"http://example.org", "javascript:alert(1)", "file:///etc/passwd", ""}) {
        h->settingsLearnMoreUrl = bad;
        h->OpenLearnMoreLink();
    }
    EXPECT_EQ(opened.size(), 1u);
}

// The desktop SDK can answer the start screen by itself, for runs where nobody taps. Its answers
// must store the same values as the buttons: 3 for accept, 0 for decline.
TEST_F(ConsentTest, DesktopSdkAnswersForAHeadlessRun) {
    struct Case {
        platform::DesktopSdkConsent::AutoAnswer answer;
        int saved;
    } cases[] = {{platform::DesktopSdkConsent::AutoAnswer::Accept, 3},
                 {platform::DesktopSdkConsent::AutoAnswer::Decline, 0}};
    for (const auto& c : cases) {
        SetUp();
        // Set after SetUp, because that call resets the consent settings, and before StartSdk.
        platform::DesktopSdkConsent::settings().autoAnswer = c.answer;
        Nubra* n = StartSdk();
        EXPECT_FALSE(status);
        // The answer comes some frames after the screen opens. The loop gives it at most 120
        // frames of 1/60 s, two seconds of game time, and stops at the first status, so an answer
        // that never comes fails the test without hanging it.
        for (int i = 0; i < 120 && !status; ++i) engine.Frame(1.0f / 60);
        EXPECT_EQ(status, true);
        EXPECT_EQ(Stored(), c.saved);
        ClearSdkEvents();
        engine.DestroyImmediate(n->gameObject());
    }
    platform::DesktopSdkConsent::AutoAnswer a{};
    EXPECT_TRUE(platform::DesktopSdkConsent::ParseAnswer("decline", a));
    EXPECT_EQ(a, platform::DesktopSdkConsent::AutoAnswer::Decline);
    // Unknown words are reported through the return value; "yes" is not taken as another word for
    // accept.
    EXPECT_FALSE(platform::DesktopSdkConsent::ParseAnswer("yes", a));
}

// Checks first that the orientation selects the template, then what happens when no template can
// be loaded. In the second part the start-up must get an answer anyway, or it would wait for a
// screen that never appears.
TEST_F(ConsentTest, OrientationPicksTheTemplateAndAMissingOneDoesNotStrandTheStartUp) {
    Nubra* n = MakeNubra(true, true);
    // Must be set before Initialize, which picks the template. The object path is written out
    // below because P would add the landscape root.
    n->ConsentScreenOrientation = PrivacyPolicyScreenOrientationEnum::Portrait;
    EXPECT_EQ(NubraPrivacyPolicy::TemplateResourcePath(), "Dodozavazi/PrivacyPolicy/PrivacyPolicyTesselPortrait");
    n->Initialize();
    engine.RunFrames(1);
    EXPECT_NE(engine.Find("PrivacyPolicyTesselPortrait/MainScreen/AcceptButton"), nullptr);
    EXPECT_FALSE(status);

    // A build without the template: nobody could answer, so the start-up hears a refusal.
    SetUp();
    std::string root = eng::Resources::Root();
    // Points the resources at the test's own folder, which doesn't hold the template, so loading
    // it fails.
    eng::Resources::SetRoot(folder_.string());
    eng::LogCapture log;
    n = MakeNubra(true, true);
    n->Initialize();
    // The root is shared by the whole process, so it is put back right after the one call that
    // needed it changed, before any check.
    eng::Resources::SetRoot(root);
    EXPECT_TRUE(log.Contains("Consent screen template missing"));
    // Compares with false and not with an empty status: the start-up was answered, and the answer
    // was no. The SDK isn't started, unlike after a tap on Decline.
    EXPECT_EQ(status, false);
    EXPECT_EQ(InitCalls(), 0);
}

// The settings entry has two ways of not opening the game's template: with the privacy check off
// it only logs, and with the check on but the game's screens off it hands over to the SDK's own
// settings.
TEST_F(ConsentTest, SettingsEntryWithoutTheGameScreens) {
    struct Case {
        bool checkPrivacy, tesselScreen;
        bool nativeCall;
        const char* log;
    } cases[] = {{false, true, false, "Privacy Policy not enabled. Will not show privacy policy settings screen"},
                 {true, false, true, nullptr}};
    for (const auto& c : cases) {
        SetUp();
        Nubra* n = MakeNubra(c.checkPrivacy, c.tesselScreen);
        n->Initialize();
        // Drops the calls made by Initialize, so the count below belongs to the settings entry
        // alone.
        platform::DesktopServicesSdk::ClearCalls();
        eng::LogCapture log;
        NubraPrivacyPolicy::ShowPrivacyPolicySettings();
        EXPECT_FALSE(TemplateOpen());
        int calls = 0;
        for (const auto& call : platform::DesktopServicesSdk::Calls()) calls += call == "showPrivacyPolicySettings";
        EXPECT_EQ(calls, c.nativeCall ? 1 : 0);
        if (c.log) {
            EXPECT_TRUE(log.Contains(c.log));
        }
        ClearSdkEvents();
        engine.DestroyImmediate(n->gameObject());
    }
}

// The id returned when subscribing must remove exactly that one handler.
TEST_F(ConsentTest, TheStartUpsPrivacySubscriptionIsDroppedByItsId) {
    auto& event = Nubra::Instance().OnPrivacyPolicyStatus;
    // SetUp has already subscribed a handler of its own, so the counts are compared with this
    // value and not with zero.
    size_t before = event.Count();
    int calls = 0;
    int id = AppServices::Get().subscribePrivacyPolicyStatus([&](bool) { ++calls; });
    EXPECT_EQ(event.Count(), before + 1);
    AppServices::Get().unsubscribePrivacyPolicyStatus(id);
    EXPECT_EQ(event.Count(), before);
    // Equal counts alone could hide that the wrong handler was removed; invoking the event shows
    // that this one is really gone.
    event.Invoke(true);
    EXPECT_EQ(calls, 0);
}
