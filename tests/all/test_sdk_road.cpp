// The services SDK in the running game, headless: the launch scene starts the SDK through the Java
// bridge, the consent screen is answered by scripted taps (accept, decline, or already decided), the
// start-up reaches the menu, and a rewarded video travels the whole road.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/AppServices.h"
#include "app/LoadSceneLoader.h"
#include "app/MGSceneManager.h"
#include "app/Singleton.h"
#include "app/SplashScreenShower.h"
#include "data/DataServices.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/data/Application.h"
#include "engine/data/PreferenceStore.h"
#include "engine/input/Screen.h"
#include "platform/DesktopAnalytics.h"
#include "platform/DesktopCrashReporter.h"
#include "platform/DesktopSdkConsent.h"
#include "platform/DesktopServicesSdk.h"
#include "profile/ProfileServices.h"
#include "race/GameController.h"
#include "services/CrashReporterEvents.h"
#include "services/Nubra.h"
#include "services/NubraAds.h"
#include "services/NubraPrivacyPolicy.h"
#include "services/NubraServices.h"
#include "services/PrivacyPolicyHelper.h"
#include "services/VLEvents.h"
#include "support/TempDataFolder.h"
#include "support/UiTestUtil.h"

namespace {

// Each test owns one data folder and may run the game several times over it. Boot ends the
// previous run, resets the static state and loads the launch scene, while the folder, and with it
// the stored consent, stays. The helpers then read what a run left behind: the calls the desktop
// SDK recorded, or the JSON-lines files in the folder. SetUp makes no engine, so a test must call
// Boot before anything that runs frames.
class SdkRoad : public ::testing::Test {
protected:
    void SetUp() override {
        dataFolder = std::make_unique<test::TempDataFolder>("sp-sdk-road");
        folder = dataFolder->path();
    }
    void TearDown() override {
        // The engine ends before the folder it works in is released.
        Stop();
        dataFolder.reset();
    }

    // One run of the game: fresh engine and static state over the same data folder.
    void Boot(platform::DesktopSdkConsent::AutoAnswer answer = platform::DesktopSdkConsent::AutoAnswer::None) {
        // Stop returns early when there is no engine, so the resets below are not left to it: on a
        // test's first Boot they clear what an earlier test in the same process may have set.
        Stop();
        SingletonRegistry::ResetAll();
        LoadSceneLoader::ResetStatics();
        SplashScreenShower::ResetStatics();
        AppServices::Reset();
        eng::Time::Reset();
        eng::PreferenceStore::ResetShared();
        Nubra::ResetForTests();
        NubraPrivacyPolicy::ResetForTests();
        ClearSdkEvents();
        platform::DesktopSdkConsent::ResetForTests();
        // Set after the reset above, so the reset cannot undo it. With None the consent screen
        // stays up until the test taps a button.
        platform::DesktopSdkConsent::settings().autoAnswer = answer;
        eng::Application::SetSystemLanguage(eng::SystemLanguage::English);
        eng::Application::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
        eng::Screen::SetSize(1920, 1080);
        engine = std::make_unique<eng::Engine>();
        // The installs stand between the engine and the first scene, so the launch scene's objects
        // find their services in place when they start.
        DataServices::Install();
        ProfileServices::Install();
        GameController::Install();
        NubraServices::Install();
        // On failure ASSERT_NE leaves Boot only; the test body goes on to its own first wait.
        ASSERT_NE(engine->sceneManager().LoadSceneNow("LaunchScene", eng::LoadSceneMode::Single), nullptr);
    }
    void Stop() {
        if (!engine) return;
        // Handlers are dropped while the engine still lives, so nothing raised during its teardown
        // reaches them. This also removes a lambda that a failed ASSERT left subscribed, whose
        // captured locals are gone by the time TearDown runs.
        ClearSdkEvents();
        engine.reset();
        SingletonRegistry::ResetAll();
        AppServices::Reset();
        Nubra::ResetForTests();
        NubraPrivacyPolicy::ResetForTests();
    }
    static void ClearSdkEvents() {
        auto& s = Nubra::Instance();
        s.OnAdAvailable.Clear();
        s.OnAdNotAvailable.Clear();
        s.OnAdStarted.Clear();
        s.OnAdFinished.Clear();
        s.OnPrivacyPolicyStatus.Clear();
    }
    // Frames with a little real time between them, so the data and profile workers can finish.
    bool RunRealUntil(const std::function<bool()>& done, double seconds = 30.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is asked before the deadline, so one that already holds needs no frame,
        // and one met by the last frame still counts when the time has just run out.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool InMenu() {
        // The splash flag is asked as well as the scene, so a menu loaded behind a running splash
        // does not count.
        return MGSceneManager::Exists() && MGSceneManager::IsActiveScene("MainMenu") &&
               SplashScreenShower::IsDoneWithSplashScreens;
    }
    // Payloads in file order; a file that does not exist yet gives an empty list. The ordered JSON
    // type keeps the keys as written, so a test can compare a dump with fixed text.
    std::vector<nlohmann::ordered_json> Tracking(const std::string& event) {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(folder / platform::DesktopServicesSdk::kTrackingFile);
        for (std::string line; std::getline(in, line);) {
            // With exceptions off, a line that does not parse comes back as discarded and is
            // passed over.
            auto j = nlohmann::ordered_json::parse(line, nullptr, false);
            if (!j.is_discarded() && j["event"] == event) out.push_back(j["payload"]);
        }
        return out;
    }
    // Lines of a JSON-lines file in the data folder whose "event" is the given name.
    std::vector<nlohmann::ordered_json> Lines(const char* file, const std::string& event) {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(folder / file);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::ordered_json::parse(line, nullptr, false);
            // The whole record is kept, not one field, because the files read this way hold their
            // data under different keys, "params" in one and "attributes" in the other. A record
            // without an event reads as an empty name.
            if (!j.is_discarded() && j.value("event", std::string()) == event) out.push_back(j);
        }
        return out;
    }
    int Calls(const std::string& prefix) {
        int n = 0;
        // rfind from position 0 matches only at the start, so "init(" counts an init with whatever
        // argument and "init(false)" just that form.
        for (const auto& c : platform::DesktopServicesSdk::Calls()) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    // Declared before the engine: members are destroyed in reverse order, so here too the engine
    // would go first.
    std::unique_ptr<test::TempDataFolder> dataFolder;
    std::filesystem::path folder;
    std::unique_ptr<eng::Engine> engine;
};

// Root object of the consent screen, used as the first part of the paths that are searched and
// tapped.
constexpr const char* kConsent = "PrivacyPolicyTesselLandscape";

TEST_F(SdkRoad, ConsentByTapThenStoredOnTheNextRun) {
    struct Case {
        const char* button;
        int saved;
    } cases[] = {{"MainScreen/AcceptButton", 3}, {"MainScreen/DeclineButton", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case starts as a new player; the answer stored by the accept case would otherwise
        // keep the screen from showing in the decline case.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Boot();
        // The start-up waits on the consent screen; the SDK is not started yet.
        ASSERT_TRUE(RunRealUntil([&] { return engine->Find(std::string(kConsent) + "/MainScreen") != nullptr; }, 10));
        EXPECT_EQ(Calls("setPluginInformation"), 1);
        EXPECT_EQ(Calls("init("), 0);
        // Thirty further frames tell a start-up that waits from one that has merely not reached
        // the menu yet.
        engine->RunFrames(30);
        EXPECT_FALSE(InMenu());
        ASSERT_TRUE(test::TapObject(*engine, std::string(kConsent) + "/" + c.button));
        ASSERT_TRUE(RunRealUntil([&] { return InMenu(); }));
        EXPECT_EQ(engine->Find(kConsent), nullptr);
        EXPECT_EQ(Calls("init(false)"), 1);
        EXPECT_EQ(Calls("registerDevice(slidepark-desktop)"), 1);
        EXPECT_EQ(Nubra::Instance().GetPrivValue(), c.saved);
        EXPECT_EQ(Tracking("privacyChanged").size(), 1u);

        // Second run: the stored decision, no screen, the SDK starts during its own start.
        Boot();
        eng::LogCapture log;
        ASSERT_TRUE(RunRealUntil([&] { return InMenu(); }));
        EXPECT_FALSE(log.Contains("Consent screen"));
        // One again, not two: the call record starts over with the new run, while the tracking
        // file carries on and still holds just the first run's event.
        EXPECT_EQ(Calls("init(false)"), 1);
        EXPECT_EQ(Tracking("privacyChanged").size(), 1u);
        for (const auto& line : log.Lines())
            EXPECT_NE(line.level, eng::LogLevel::Error) << line.source << ": " << line.message;
    }
}

TEST_F(SdkRoad, HeadlessAutoAnswerReachesTheMenu) {
    Boot(platform::DesktopSdkConsent::AutoAnswer::Accept);
    ASSERT_TRUE(RunRealUntil([&] { return InMenu(); }));
    EXPECT_EQ(Nubra::Instance().GetPrivValue(), 3);
    auto events = Tracking("privacyChanged");
    ASSERT_EQ(events.size(), 1u);
    // Compared as text, so the order of the fields counts as well as their values.
    EXPECT_EQ(events[0].dump(), R"({"personalizedAds":true,"personalizedContents":true,"location":"StartScreen","acceptGDPR":true})");
}

// Two rounds in one run of the game, a video closed at its end and one skipped. Each must leave
// time scale and volume at 1, so the second starts from the same state as the first.
TEST_F(SdkRoad, RewardedVideoTravelsTheWholeRoad) {
    struct Case {
        bool skip;
        bool watched;
    } cases[] = {{false, true}, {true, false}};
    Boot(platform::DesktopSdkConsent::AutoAnswer::Accept);
    ASSERT_TRUE(RunRealUntil([&] { return InMenu(); }));
    ASSERT_NE(NubraAds::Instance(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skip ? "skip" : "close");
        platform::DesktopServicesSdk::settings().skipAds = c.skip;
        eng::AudioListener::volume = 1.0f;
        // Request: the SDK answers later with "AdAvailable" to the object "NubraSDK".
        std::optional<bool> available;
        NubraAds::RequestAvailable(enumAdType::RewardVideo, [&](bool a) { available = a; });
        // Asks whether the optional is empty, not what it holds: the callback must not run inside
        // the request itself.
        EXPECT_FALSE(available);
        ASSERT_TRUE(RunRealUntil([&] { return available.has_value(); }, 10));
        EXPECT_EQ(available, true);
        // Show: "AdStart" pauses and mutes, "AdFinished" resumes and reports the outcome.
        std::optional<bool> watched;
        bool pausedAndMuted = false;
        // Sampled inside the event, because once the wait below ends the ad is over and both
        // values are back at 1.
        int sub = Nubra::Instance().OnAdStarted.Subscribe(
            [&] { pausedAndMuted = eng::Time::timeScale() == 0.0f && eng::AudioListener::volume == 0.0f; });
        // The record covers the whole run, so the count is compared with the one before Show: 0 to
        // 1 in the first round, 1 to 2 in the second.
        int plays = Calls("playVideo");
        // The screen reports the button press, then shows the video.
        VLEvents::TrackShowVideoAdEvent("Main Menu");
        CrashReporterEvents::LogShowVideoAdEvent("Main Menu");
        NubraAds::Show(enumAdType::RewardVideo, [&](bool w) { watched = w; });
        EXPECT_EQ(Calls("playVideo"), plays + 1);
        ASSERT_TRUE(RunRealUntil([&] { return watched.has_value(); }, 10));
        EXPECT_TRUE(pausedAndMuted);
        EXPECT_EQ(watched, c.watched);
        EXPECT_EQ(eng::Time::timeScale(), 1.0f);
        EXPECT_EQ(eng::AudioListener::volume, 1.0f);
        EXPECT_FALSE(NubraAds::Instance()->isShowingAd());
        // The lambda refers to a local of this round and must not outlive it.
        Nubra::Instance().OnAdStarted.Unsubscribe(sub);
    }
    // What the game reported of the two presses, parameters in the order sent.
    auto shown = Lines(platform::AppAnalyticsClient::kFile, "VL_showAd");
    // Each press leaves two records, the client's and then the engine's, so 0 and 2 are the
    // client's and 1 and 3 the engine's.
    ASSERT_EQ(shown.size(), 4u);
    for (int i : {0, 2}) {
        ASSERT_EQ(shown[i]["sink"], "client");
        auto params = shown[i]["params"];
        ASSERT_EQ(params.size(), 2u);
        EXPECT_EQ(params.begin().key(), "Reason");
        EXPECT_EQ(params["Reason"], "Main Menu");
        // Only the key of the second parameter is checked, not its value; the engine's record does
        // not carry it at all.
        EXPECT_EQ(std::next(params.begin()).key(), "nubra_user_id");
        EXPECT_EQ(shown[i + 1].dump(), R"({"sink":"engine","kind":"custom","event":"VL_showAd","params":{"Reason":"Main Menu"}})");
    }
    auto crash = Lines(platform::DesktopCrashReporter::kFile, "Show Video Ad");
    ASSERT_EQ(crash.size(), 2u);
    EXPECT_EQ(crash[1].dump(), R"({"event":"Show Video Ad","attributes":{"Location":"Main Menu"}})");
}

}  // namespace
