/*
 * Runs the launch scene's start-up as one coroutine, which Start launches and which hands control
 * back to the engine between steps. Enter records and logs a step before its work begins, so the
 * last logged number shows where a stalled start is held. Three waits gate the order: the
 * language, the privacy decision, and the data sheet with the player data. The privacy callback
 * and the coroutine meet only through hasClickedPrivacyPolicy, and OnDestroy ends that
 * subscription.
 */
#include "app/VLSingletonCreator.h"

#include "app/AppServices.h"
#include "app/CoroutineUtil.h"
#include "app/IOUtil.h"
#include "app/LocalNotifications.h"
#include "app/NotificationsHandler.h"
#include "app/SplashScreenShower.h"
#include "engine/core/Log.h"

void VLSingletonCreator::Start() { StartRoutine(StartupRoutine()); }

void VLSingletonCreator::OnDestroy() {
    // The callback captures this, so it has to be dropped before the component goes away. The flag
    // is cleared first, which makes a second call do nothing.
    if (!privacySubscribed) return;
    privacySubscribed = false;
    if (auto& unsubscribe = AppServices::Get().unsubscribePrivacyPolicyStatus) unsubscribe(privacySubscription);
}

void VLSingletonCreator::Enter(int number, const char* what) {
    step = number;
    eng::Log::Info("VLSingletonCreator", fmt::format("Start-up step {}: {}", number, what));
}

void VLSingletonCreator::OnUpdatedPrivacyPolicyStatus(bool accepted) {
    if (AppServices::Get().debugMessagesActive())
        eng::Log::Info("VLSingletonCreator",
                       std::string("Has accepted privacy policy : ") + (accepted ? "True" : "False"));
    // Set for either answer: the flag means that a decision was reported, not that it was a yes.
    hasClickedPrivacyPolicy = true;
}

eng::Routine VLSingletonCreator::StartupRoutine() {
    AppServices& app = AppServices::Get();
    Enter(1, "waiting 0.1 s");
    co_await CoroutineUtil::WaitForSeconds(0.1f);

    Enter(2, "creating MGLocalization");
    app.createLocalization();

    Enter(3, "waiting for the language");
    // Checked once per frame. IOUtil is set up only after the language is ready, and gets a frame
    // of its own before step 4.
    for (;;) {
        if (app.localizationInitialized()) {
            eng::Log::Info("VLSingletonCreator", "Creating IOUtil");
            IOUtil::Init();
            co_await eng::NextFrame{};
            break;
        }
        co_await eng::NextFrame{};
    }

    Enter(4, "starting the services SDK");
    // Read once, so that the subscription, the log text and the wait in step 5 all follow the same
    // answer.
    bool checkPrivacy = app.sdkChecksPrivacyPolicy();
    // Subscribed before the SDK starts: a decision stored from an earlier run is reported during
    // the start and must not be missed.
    if (checkPrivacy) {
        privacySubscribed = true;
        privacySubscription =
            app.subscribePrivacyPolicyStatus([this](bool accepted) { OnUpdatedPrivacyPolicyStatus(accepted); });
    }
    app.initializeSdk();
    co_await CoroutineUtil::WaitForSeconds(0.05f);

    Enter(5, checkPrivacy ? "waiting for the privacy decision" : "no privacy decision needed");
    // The condition is sampled before the frame wait, so at least one frame passes even when no
    // decision is needed, and a decision that arrives during that wait is seen on the next round.
    for (;;) {
        bool pass = hasClickedPrivacyPolicy || !checkPrivacy;
        co_await eng::NextFrame{};
        if (pass) break;
    }

    Enter(6, "creating TesselIAP");
    app.createStore();
    co_await eng::NextFrame{};
    Enter(7, "switching analytics collection on");
    app.enableAnalytics();
    co_await eng::NextFrame{};
    Enter(8, "creating SocialNetworkWrapper");
    app.createSocialNetworkWrapper();
    co_await eng::NextFrame{};
    Enter(9, "creating SocialAchievements");
    app.createSocialAchievements();
    co_await eng::NextFrame{};
    Enter(10, "creating SocialLeaderboards");
    app.createSocialLeaderboards();
    co_await eng::NextFrame{};
    Enter(11, "creating LeaderboardController");
    app.createLeaderboardController();
    co_await eng::NextFrame{};
    Enter(12, "creating LocalNotifications");
    LocalNotifications::Init();
    co_await eng::NextFrame{};
    Enter(13, "creating Tutorial");
    app.createTutorial();
    co_await eng::NextFrame{};
    Enter(14, "creating GameController");
    app.createGameController();
    co_await eng::NextFrame{};

    Enter(15, "waiting for the data sheet and the profile");
    for (;;) {
        // Both must be loaded; ads, input and the daily challenges are created only after this.
        bool pass = app.dataSheetLoaded() && app.playerDataLoaded();
        co_await eng::NextFrame{};
        if (pass) break;
    }
    FreeRideNotificationHandler::ProfileLoaded();

    Enter(16, "creating NubraAds");
    app.createAds();
    co_await eng::NextFrame{};
    Enter(17, "creating InputController");
    app.createInputController();
    co_await eng::NextFrame{};
    Enter(18, "creating DailyChallengeController");
    app.createDailyChallengeController();
    co_await eng::NextFrame{};

    Enter(19, "releasing the splash screen");
    SplashScreenShower::IsWaitingToLoadNewScene = false;
    // Set directly and not through Enter, so the release has no log line of its own.
    step = 20;
}

#include "engine/core/Reflection.h"

ENG_REFLECT {
    eng::Reflect<VLSingletonCreator>("VLSingletonCreator")
        .Field("uiExtensionsSingleton", &VLSingletonCreator::uiExtensionsSingleton)
        .Method("OnUpdatedPrivacyPolicyStatus", &VLSingletonCreator::OnUpdatedPrivacyPolicyStatus);
}
