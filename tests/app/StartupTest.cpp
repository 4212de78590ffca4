/*
 * Runs the start-up component against recorded services and checks the order, spacing and
 * conditions of their creation. The fixture fills the service hooks with lambdas that append a
 * name, frame number and game time to one list, which the tests read back. Flags on the fixture
 * answer the start-up's questions about language, privacy, sheet and profile, and can be flipped
 * between frames to open a gate. A run counts as finished when the static flag that holds the
 * splash is cleared. The privacy tests also follow the stored handler from subscription to
 * removal.
 */
#include <string>
#include <vector>

#include "app/IOUtil.h"
#include "app/LocalNotifications.h"
#include "app/VLSingletonCreator.h"
#include "AppFixture.h"

namespace {
// One recorded service call: `frame` shows the spacing between calls, and `gameTime` shows that
// the first wait was served on the scaled clock.
struct Call {
    std::string what;
    long frame;
    float gameTime;
};
}  // namespace

class StartupTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AppServices& s = AppServices::Get();
        // Builds a hook that records a fixed name. Only the pointer is captured, which holds
        // because string literals are passed.
        auto rec = [this](const char* what) {
            return [this, what] { Record(what); };
        };
        s.createLocalization = rec("MGLocalization");
        s.localizationInitialized = [this] { return languageLoaded; };
        s.initializeSdk = [this] {
            Record("Nubra.Initialize");
            // Reports a stored decision from within the initialize call itself, before it returns.
            // The handler is checked first because calling an empty std::function throws.
            if (storedConsent && privacyHandler) privacyHandler(false);
        };
        s.sdkChecksPrivacyPolicy = [this] { return checkPrivacy; };
        s.subscribePrivacyPolicyStatus = [this](std::function<void(bool)> h) {
            Record("subscribe");
            privacyHandler = std::move(h);
            // The id handed out here has to come back on unsubscribe; with another id the handler
            // stays set and the check after the creator's destruction fails.
            return 7;
        };
        s.unsubscribePrivacyPolicyStatus = [this](int id) {
            Record("unsubscribe");
            if (id == 7) privacyHandler = nullptr;
        };
        s.createStore = rec("TesselIAP");
        s.enableAnalytics = rec("Analytics");
        s.createSocialNetworkWrapper = rec("SocialNetworkWrapper");
        s.createSocialAchievements = rec("SocialAchievements");
        s.createSocialLeaderboards = rec("SocialLeaderboards");
        s.createLeaderboardController = rec("LeaderboardController");
        s.createTutorial = rec("Tutorial");
        s.createGameController = rec("GameController");
        // Read anew at each call, so a test can change the flag while the start-up is polling it.
        s.dataSheetLoaded = [this] { return sheetLoaded; };
        s.playerDataLoaded = [this] { return profileLoaded; };
        s.createAds = rec("NubraAds");
        s.createInputController = rec("InputController");
        s.createDailyChallengeController = rec("DailyChallengeController");
    }
    void Record(const char* what) { calls.push_back({what, eng::Time::frameCount(), eng::Time::time()}); }
    // Only adds the component; the sequence advances as the test runs frames. The pointer is good
    // until the test destroys the object.
    VLSingletonCreator* Start() {
        VLSingletonCreator* c = engine->CreateObject("VLSingletonCreator")->AddComponent<VLSingletonCreator>();
        return c;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.what);
        return out;
    }
    // Gives the first call of that name, or null if there was none. The pointer leads into
    // `calls`, so a later Record may invalidate it.
    const Call* Find(const std::string& what) const {
        for (const auto& c : calls)
            if (c.what == what) return &c;
        return nullptr;
    }
    bool Released() const { return !SplashScreenShower::IsWaitingToLoadNewScene; }

    std::vector<Call> calls;
    // The defaults leave the start-up unblocked: data and language are ready and no privacy check
    // is asked for. Each test changes just the gates it is about.
    bool languageLoaded = true, checkPrivacy = false, storedConsent = false, sheetLoaded = true, profileLoaded = true;
    std::function<void(bool)> privacyHandler;
};

TEST_F(StartupTest, CreatesTheServicesInOrderOnePerFrame) {
    Start();
    long startFrame = eng::Time::frameCount();
    ASSERT_TRUE(engine->RunUntil([&] { return Released(); }, 300));
    std::vector<std::string> expected = {"MGLocalization",       "Nubra.Initialize",   "TesselIAP",
                                         "Analytics",            "SocialNetworkWrapper", "SocialAchievements",
                                         "SocialLeaderboards",   "LeaderboardController", "Tutorial",
                                         "GameController",       "NubraAds",           "InputController",
                                         "DailyChallengeController"};
    EXPECT_EQ(Names(), expected);
    // Never subscribed without the privacy check.
    EXPECT_FALSE(privacyHandler);
    // Starts at 2, so localization and the SDK start may share a frame; from the store on, each
    // call must come in a later frame than the one before.
    for (size_t i = 2; i < calls.size(); ++i) EXPECT_GT(calls[i].frame, calls[i - 1].frame) << calls[i].what;
    // These two have no recording hook, so they are missing from the expected names and are looked
    // up directly.
    EXPECT_TRUE(IOUtil::Exists());
    EXPECT_TRUE(LocalNotifications::Exists());
    // The 0.1 s wait is on game time.
    EXPECT_GE(Find("MGLocalization")->gameTime, 0.1f - 1e-4f);
    // The release comes one frame after the last service.
    long releaseFrame = eng::Time::frameCount();
    // RunUntil stops once the flag is cleared, so the current frame number stands for the release.
    EXPECT_EQ(releaseFrame, Find("DailyChallengeController")->frame + 1);
    // 0.1 s is about 6 frames at 60 a second, and the 11 gaps from the SDK start to the last
    // service take at least one frame each: 6 + 11 = 17.
    EXPECT_GE(releaseFrame - startFrame, 17);
}

TEST_F(StartupTest, WaitsAreOnGameTime) {
    eng::Time::SetTimeScale(0.0f);
    Start();
    engine->RunFrames(120);
    // Even localization, the first call, is behind a game-time wait, so 120 frames at scale 0
    // record nothing.
    EXPECT_TRUE(calls.empty());
    eng::Time::SetTimeScale(1.0f);
    ASSERT_TRUE(engine->RunUntil([&] { return Released(); }, 300));
}

TEST_F(StartupTest, NothingIsCreatedAfterLocalizationUntilTheLanguageIsLoaded) {
    languageLoaded = false;
    Start();
    // One second, far more than the 0.1 s wait, so the language flag alone explains why the list
    // stops at one name.
    engine->RunFrames(60);
    EXPECT_EQ(Names(), std::vector<std::string>{"MGLocalization"});
    EXPECT_FALSE(IOUtil::Exists());
    languageLoaded = true;
    ASSERT_TRUE(engine->RunUntil([&] { return Released(); }, 300));
    EXPECT_TRUE(IOUtil::Exists());
}

TEST_F(StartupTest, PrivacyDecisionHoldsTheStoreAndEverythingAfterIt) {
    checkPrivacy = true;
    VLSingletonCreator* creator = Start();
    engine->RunFrames(60);
    // The list ends before the store, and the subscription precedes the SDK start so that an
    // immediate report finds a handler.
    EXPECT_EQ(Names(), (std::vector<std::string>{"MGLocalization", "subscribe", "Nubra.Initialize"}));
    ASSERT_TRUE(privacyHandler);
    privacyHandler(false);  // a refusal lets the start-up go on as an acceptance does
    EXPECT_TRUE(creator->hasClickedPrivacyPolicy);
    ASSERT_TRUE(engine->RunUntil([&] { return Released(); }, 300));
    EXPECT_NE(Find("TesselIAP"), nullptr);
}

TEST_F(StartupTest, AStoredDecisionReportedWhileTheSdkStartsDoesNotHang) {
    checkPrivacy = true;
    storedConsent = true;
    Start();
    // The report arrives inside the initialize call. A start-up that subscribed afterwards, or
    // cleared its flag after that call, would wait for a second report that never comes and run
    // into the 300 frame limit.
    ASSERT_TRUE(engine->RunUntil([&] { return Released(); }, 300));
    // The handler was in place before the SDK started.
    EXPECT_EQ(Names()[1], "subscribe");
    EXPECT_EQ(Names()[2], "Nubra.Initialize");
}

TEST_F(StartupTest, ThePrivacyHandlerStaysAfterTheStartUpAndGoesWithTheLaunchScene) {
    checkPrivacy = true;
    storedConsent = true;
    VLSingletonCreator* creator = Start();
    ASSERT_TRUE(engine->RunUntil([&] { return Released(); }, 300));
    ASSERT_TRUE(privacyHandler);
    // Cleared by hand, since the start-up has already set it and a later report would otherwise
    // leave no visible change.
    creator->hasClickedPrivacyPolicy = false;
    privacyHandler(true);  // a later report only sets the flag again
    EXPECT_TRUE(creator->hasClickedPrivacyPolicy);
    // A report after the launch scene went must not reach the destroyed component.
    engine->Destroy(creator->gameObject());
    // Destroy is followed by a frame so that the removal is carried out and the component can
    // unsubscribe before the checks.
    engine->RunFrames(1);
    EXPECT_FALSE(privacyHandler);
    EXPECT_EQ(Names().back(), "unsubscribe");
}

TEST_F(StartupTest, WithoutThePrivacyCheckNothingIsUnsubscribed) {
    VLSingletonCreator* creator = Start();
    ASSERT_TRUE(engine->RunUntil([&] { return Released(); }, 300));
    engine->Destroy(creator->gameObject());
    engine->RunFrames(1);
    // No id was ever handed out in this run, so the creator's end must not try to give one back.
    EXPECT_EQ(Find("unsubscribe"), nullptr);
}

TEST_F(StartupTest, AdsInputAndDailyChallengeWaitForSheetAndProfile) {
    sheetLoaded = false;
    profileLoaded = false;
    Start();
    // Long enough to reach the game controller, the last recorded service before the gate on sheet
    // and profile.
    engine->RunFrames(80);
    EXPECT_NE(Find("GameController"), nullptr);
    EXPECT_EQ(Find("NubraAds"), nullptr);
    sheetLoaded = true;
    // The sheet alone must not open the gate, so 20 more frames pass with the profile still
    // missing.
    engine->RunFrames(20);
    EXPECT_EQ(Find("NubraAds"), nullptr);
    profileLoaded = true;
    // Taken before another frame runs; ads created in a later frame than this prove that they
    // waited for the profile.
    long loadedFrame = eng::Time::frameCount();
    ASSERT_TRUE(engine->RunUntil([&] { return Released(); }, 300));
    EXPECT_GT(Find("NubraAds")->frame, loadedFrame);
    EXPECT_LT(Find("NubraAds")->frame, Find("InputController")->frame);
    EXPECT_LT(Find("InputController")->frame, Find("DailyChallengeController")->frame);
}
