/*
 * Checks how the Nubra component starts up and how the ad manager built on it behaves, with a
 * desktop SDK that records its calls as text. The start-up tests call Initialize or InitEditor and
 * read that record. In the ad tests a request or show goes through NubraAds to the SDK, an event
 * brings the answer back, and the manager then runs the waiting callback and gives back time scale
 * and volume. The clock, game hooks, volume, reachability and call record are global, so the ad
 * fixture sets them up before each test, and Nubra must be initialised before the manager is used.
 */
#include <optional>
#include <string>

#include "ServicesFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/data/Application.h"
#include "services/NubraAds.h"
#include "services/NubraServices.h"

namespace {
// Gives the position of the first call that begins with the prefix, or -1, so one number shows
// both that a call was made and when. rfind from position 0 matches only at the very start of the
// text.
int IndexOf(const std::vector<std::string>& calls, const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
}
}  // namespace

using NubraStartup = ServicesTest;

TEST_F(NubraStartup, WithoutConsentCheckTheSdkStartsAtOnce) {
    Nubra* n = MakeNubra(false, false);
    n->ProjectId = std::string();  // empty passes; only a missing id stops
    n->Initialize();
    const auto& calls = platform::DesktopServicesSdk::Calls();
    EXPECT_EQ(IndexOf(calls, "setPluginInformation"), 0);
    // At least 1 means after the plugin information at 0. A call that was never made gives -1 and
    // fails the same check.
    EXPECT_GE(IndexOf(calls, "init(false)"), 1);
    EXPECT_GE(IndexOf(calls, "registerDevice()"), 0);
    EXPECT_EQ(n->gameObject()->name(), "NubraSDK");
}

// A reset id is not the same as an empty one: start-up stops after its first call. The object
// keeps the name "Nubra" and there is no game data, so both of those come after the id check.
TEST_F(NubraStartup, MissingProjectIdStopsAfterPluginInformation) {
    Nubra* n = MakeNubra(false, false);
    n->ProjectId.reset();
    eng::LogCapture log;
    n->Initialize();
    EXPECT_EQ(platform::DesktopServicesSdk::Calls().size(), 1u);
    EXPECT_TRUE(log.Contains("Project ID not set!!"));
    EXPECT_EQ(n->gameObject()->name(), "Nubra");
    EXPECT_EQ(Nubra::GameData(), nullptr);
}

TEST_F(NubraStartup, SecondComponentIsDestroyed) {
    Nubra* first = MakeNubra(false, false);
    MakeNubra(false, false);
    // The duplicate is counted only after a frame, which gives its destruction time to take
    // effect. The first component stays the instance.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(Nubra::TesselInstance(), first);
    EXPECT_EQ(engine.FindObjectsOfType<Nubra>().size(), 1u);
}

// InitEditor copies the component's fields into the static ones. An id it has to make is 36
// characters long with dashes at 8, 13, 18 and 23, the usual UUID layout, and it is written back
// to the component too.
TEST_F(NubraStartup, InitEditorMakesAUserIdOnlyWhenNoneIsSet) {
    Nubra* n = MakeNubra(false, false);
    n->reward = 25;
    n->tokenExternalRewardId = "ext-1";
    n->InitEditor();
    const std::string id = Nubra::NubraUserIdEditor;
    ASSERT_EQ(id.size(), 36u);
    for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[i], '-') << id;
    EXPECT_EQ(n->nubraUserIdEditor, id);
    EXPECT_EQ(Nubra::Reward, 25);
    EXPECT_EQ(Nubra::TokenExternalRewardId, "ext-1");

    n->nubraUserIdEditor = "manual-id";
    eng::LogCapture log;
    n->InitEditor();
    EXPECT_EQ(Nubra::NubraUserIdEditor, "manual-id");
    EXPECT_TRUE(log.Contains("Using a manually set user id. Social Login feature may not work properly!"));
}

// Bit 0 allows personalised content and bit 1 personalised ads, so 3 allows both. -1 means
// undecided and needs its own check: in two's complement it has every bit set, and a bare bit test
// would read it as consent to both.
TEST(PrivacyValue, BitsAndUndecided) {
    struct Case {
        int value;
        bool content, ads;
    } cases[] = {{-1, false, false}, {0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(NubraPrivacyPolicy::AllowsPersonalisedContent(c.value), c.content) << c.value;
        EXPECT_EQ(NubraPrivacyPolicy::AllowsPersonalisedAds(c.value), c.ads) << c.value;
    }
}

class AdsRoad : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The manager reads its time from now_, so a test ages the cached answer by adding seconds
        // instead of waiting. The lambda holds this fixture, so TearDown has to clear it before
        // the fixture goes away.
        NubraAds::clock = [this] { return now_; };
        NubraAds::isGamePaused = nullptr;
        NubraAds::pauseGame = nullptr;
        NubraAds::resumeGame = nullptr;
        eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
        eng::AudioListener::volume = 1.0f;
        NubraServices::Install(false);
        nubra_ = MakeNubra(false, false);
        nubra_->Initialize();
        // Start-up leaves its own calls in the record. They are dropped here so that the counts in
        // the tests begin at zero.
        platform::DesktopServicesSdk::ClearCalls();
        ads_ = NubraAds::Instance();
        ASSERT_NE(ads_, nullptr);
        if (!ads_->isInitialized()) ads_->Initialize();
    }
    void TearDown() override {
        NubraAds::clock = nullptr;
        ServicesTest::TearDown();
    }
    // Counts calls by their beginning, so a test can leave out the arguments when they do not
    // matter.
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : platform::DesktopServicesSdk::Calls()) n += c.rfind(prefix, 0) == 0;
        return n;
    }
    double now_ = 1000.0;
    Nubra* nubra_ = nullptr;
    NubraAds* ads_ = nullptr;
};

TEST_F(AdsRoad, RewardedVideoTravelsTheWholeRoad) {
    std::vector<bool> available;
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [&](bool a) { available.push_back(a); });
    EXPECT_EQ(Count("requestRewardVideo(null,null)"), 1);
    // Nothing is answered inside the request itself. The callback runs only when Deliver() passes
    // on the SDK's events.
    EXPECT_TRUE(available.empty());
    Deliver();
    ASSERT_EQ(available, std::vector<bool>{true});

    std::optional<bool> watched;
    bool pausedDuringAd = false;
    Nubra::Instance().OnAdStarted.Subscribe([&] { pausedDuringAd = eng::Time::timeScale() == 0.0f; });
    NubraAds::Show(enumAdType::RewardVideo, [&](bool w) { watched = w; });
    EXPECT_EQ(Count("playVideo"), 1);
    // Deliver AdStart only first.
    for (int i = 0; i < 5 && !ads_->GamePausedByAds(); ++i) engine.Frame(1.0f / 60);
    // The loop above stops at the first frame in which the game is paused, so the state in the
    // middle of the ad can be read before Deliver() brings the finish.
    EXPECT_TRUE(ads_->GamePausedByAds());
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_EQ(eng::AudioListener::volume, 0.0f);
    Deliver();
    // An empty optional is not equal to true, so this also shows that the callback ran.
    EXPECT_EQ(watched, true);
    EXPECT_FALSE(ads_->GamePausedByAds());
    EXPECT_FALSE(ads_->isShowingAd());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_EQ(eng::AudioListener::volume, 1.0f);
}

// The reason is compared exactly, including case, so "Close" earns no reward. The events are fired
// by hand, and each case finishes its ad before the next one is shown.
TEST_F(AdsRoad, OnlyCloseCountsAsWatched) {
    struct Case {
        const char* reason;
        bool watched;
    } cases[] = {{"close", true}, {"Close", false}, {"skip", false}, {"", false}};
    for (const auto& c : cases) {
        std::optional<bool> got;
        ads_->ShowInternal(enumAdType::RewardVideo, [&](bool w) { got = w; });
        NubraTesselImplementationBase::fireAdStartedEvent();
        NubraTesselImplementationBase::fireAdFinishedEvent(
            nlohmann::ordered_json({{"type", "rewardVideo"}, {"reason", c.reason}}).dump());
        EXPECT_EQ(got, c.watched) << c.reason;
    }
}

TEST_F(AdsRoad, AvailabilityIsCachedForFiveSecondsOfMonotonicTime) {
    ads_->OnAdAvailable(enumAdType::RewardVideo);
    // The answer is from 1000 s. A request at 1003 s is served from it without asking the SDK,
    // while one at 1006 s is too late and goes out. Being used at 1003 s does not renew the
    // answer.
    now_ += 3;
    std::optional<bool> got;
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [&](bool a) { got = a; });
    EXPECT_EQ(got, true);
    EXPECT_EQ(Count("requestRewardVideo"), 0);
    now_ += 3;  // 6 s after the answer
    NubraAds::RequestAvailable(enumAdType::RewardVideo, nullptr);
    EXPECT_EQ(Count("requestRewardVideo"), 1);
}

TEST_F(AdsRoad, OfflineAnswersFalseUnlessCached) {
    eng::Application::SetInternetReachability(eng::NetworkReachability::NotReachable);
    std::optional<bool> got;
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [&](bool a) { got = a; });
    EXPECT_EQ(got, false);
    // The callback still gets its false, but the SDK is not asked while there is no network.
    EXPECT_EQ(Count("requestRewardVideo"), 0);
    eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
}

// Two requests are open at once and both reach the SDK. By the end each callback has been given
// false once, and the late positive answer must find nobody left to call.
TEST_F(AdsRoad, EveryRequestCallbackIsCalledExactlyOnce) {
    int first = 0, second = 0;
    std::vector<bool> secondValues;
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [&](bool a) { ++first; EXPECT_FALSE(a); });
    now_ += 1;
    NubraAds::RequestAvailable(enumAdType::RewardVideo, [&](bool a) { ++second; secondValues.push_back(a); });
    EXPECT_EQ(Count("requestRewardVideo"), 2);
    ads_->OnAdNotAvailable(enumAdType::RewardVideo);
    now_ += 10;
    ads_->OnAdAvailable(enumAdType::RewardVideo);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(secondValues, std::vector<bool>{false});
}

// A show during a show is refused at once through its own callback, and the running ad is not
// disturbed. The finish event below frees the manager for the next show.
TEST_F(AdsRoad, ShowDuringShowFailsAndUnshownInterstitialFreesTheManager) {
    NubraAds::Show(enumAdType::RewardVideo, nullptr);
    std::optional<bool> second;
    eng::LogCapture log;
    NubraAds::Show(enumAdType::RewardVideo, [&](bool w) { second = w; });
    EXPECT_EQ(second, false);
    EXPECT_TRUE(log.Contains("Unable to show Ad, already showing an ad!"));
    NubraTesselImplementationBase::fireAdFinishedEvent(std::string(R"({"type":"rewardVideo","reason":"close"})"));

    // An interstitial is not played by a direct call. It goes out as a playerDies tracking event,
    // which may or may not lead to an ad, so the manager cannot wait for a finish.
    NubraAds::Show(enumAdType::Interstitial, nullptr);
    auto lines = TrackingLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"], "playerDies");
    EXPECT_EQ(lines.back()["payload"]["level"], "-1");
    // The SDK showed nothing: a video can still be shown.
    std::optional<bool> video;
    NubraAds::Show(enumAdType::RewardVideo, [&](bool w) { video = w; });
    // This checks that the optional is still empty, not that it holds false: the video was
    // accepted and has not finished yet.
    EXPECT_FALSE(video);
    // Two calls and not three, because the refused show never reached the SDK.
    EXPECT_EQ(Count("playVideo"), 2);
}

TEST_F(AdsRoad, AdEndingDoesNotResumeAGameThePlayerPaused) {
    bool playerPaused = false;
    int resumes = 0;
    NubraAds::isGamePaused = [&] { return playerPaused; };
    NubraAds::pauseGame = [&] { eng::Time::SetTimeScale(0.0f); };
    NubraAds::resumeGame = [&] { ++resumes; };
    // First ad while running at a slowed time scale: that scale comes back.
    eng::Time::SetTimeScale(0.5f);
    // The ad remembers the scale it found, so 0.5 comes back and not 1.
    ads_->OnAdOpened();
    ads_->OnAdFinished({"rewardVideo", "close", {}, ""});
    EXPECT_EQ(eng::Time::timeScale(), 0.5f);
    EXPECT_EQ(resumes, 1);
    // Player pauses (time scale 0), then watches an ad from the pause screen.
    playerPaused = true;
    eng::Time::SetTimeScale(0.0f);
    // The game is already paused by the player, so the ad only mutes the sound and gives the
    // volume back. It does not count itself as the owner of the pause: the scale stays 0 and
    // resumeGame is not called a second time.
    ads_->OnAdOpened();
    EXPECT_EQ(eng::AudioListener::volume, 0.0f);
    ads_->OnAdFinished({"rewardVideo", "close", {}, ""});
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    EXPECT_EQ(eng::AudioListener::volume, 1.0f);
    EXPECT_FALSE(ads_->GamePausedByAds());
}

TEST_F(AdsRoad, EditorStandInsReportAvailabilityAndFreeAStuckPause) {
    std::vector<bool> available;
    NubraAds::RequestAvailable(enumAdType::Interstitial, [&](bool a) { available.push_back(a); });
    ads_->StartRoutine(ads_->EditorRequestAvailableRoutine(enumAdType::Interstitial));
    engine.RunFrames(60);
    EXPECT_TRUE(available.empty());  // 2 s of real time have not passed yet
    // 60 and 90 frames make 150, which takes the routine past its wait.
    engine.RunFrames(90);
    EXPECT_EQ(available, std::vector<bool>{true});

    // This pauses the game as an ad would, but no finish event will follow. The timeout routine
    // has to lift the pause, and it does so as soon as it is started.
    ads_->SetGameState(false);
    ASSERT_TRUE(ads_->GamePausedByAds());
    ads_->StartRoutine(ads_->CheckAdTimeoutRoutine());
    EXPECT_FALSE(ads_->GamePausedByAds());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(AdsRoad, SkippedVideoFromTheDesktopSdkReportsFalse) {
    // Set before the show. A skipped video must still answer its callback with false and not leave
    // it waiting.
    platform::DesktopServicesSdk::settings().skipAds = true;
    std::optional<bool> watched;
    NubraAds::Show(enumAdType::RewardVideo, [&](bool w) { watched = w; });
    Deliver();
    EXPECT_EQ(watched, false);
}
