/*
 * Fills the hook tables of the app, the race and DataManager with lambdas that lead to the online
 * controllers, so that those callers need not know the controllers themselves. Install first
 * resets and sets up the platform layer, then sets the hooks, including the daily challenge's. The
 * lambdas look their controller up at the time of the call, and those that depend on one have an
 * answer ready for when it is absent.
 */
#include "online/OnlineServices.h"

#include "app/AppServices.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "online/AchievementUtil.h"
#include "online/DailyChallengeController.h"
#include "online/dailychallenge/DailyChallengeLinks.h"
#include "online/LeaderboardController.h"
#include "online/OnlinePopups.h"
#include "online/SocialAchievements.h"
#include "online/SocialAuth.h"
#include "online/SocialLeaderboards.h"
#include "online/SocialNetworkWrapper.h"
#include "platform/DesktopGameServices.h"
#include "platform/DesktopSocialCommon.h"
#include "platform/DesktopSocialSdk.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/RaceLinks.h"

namespace {
// Any network other than Facebook becomes None.
MGSocialNetwork ToNetwork(AppSocialNetwork n) {
    return n == AppSocialNetwork::Facebook ? MGSocialNetwork::Facebook : MGSocialNetwork::None;
}
// Asks Exists first, so callers get null when no wrapper has been created and must test for it.
SocialNetworkWrapper* Wrapper() { return SocialNetworkWrapper::Exists() ? SocialNetworkWrapper::Instance() : nullptr; }
}  // namespace

void OnlineServices::InstallDailyChallenge() {
    DailyChallengeController::ResetStatics();
    DailyChallengeLinks::Reset();
    // Copied into each hook below and evaluated on every call, so a controller created after
    // installation is found and no stale pointer is held.
    auto dc = [] { return DailyChallengeController::Exists() ? DailyChallengeController::Instance() : nullptr; };
    AppServices& app = AppServices::Get();
    app.createDailyChallengeController = [] { DailyChallengeController::Init(); };
    app.dailyChallengeState = [dc] {
        DailyChallengeController* c = dc();
        // The cast carries over the bare number, so the two state enums must keep matching values.
        return c ? static_cast<AppDailyChallengeState>(c->DailyChallengeState()) : AppDailyChallengeState::None;
    };
    app.challengeTimeSpanSeconds = [dc] {
        DailyChallengeController* c = dc();
        // With no controller the span is a full day, 86400 seconds.
        return c ? c->ChallengeTimeSpan().TotalSeconds() : 24.0 * 3600.0;
    };
    RaceLinks::DailyChallenge& race = RaceLinks::Get().dailyChallenge;
    race.League = [] { return DailyChallengeController::League; };
    race.GhostData = [dc]() -> std::optional<GhostBytes> {
        DailyChallengeController* c = dc();
        // No controller and no ghost look the same to the race: both give nullopt.
        return c ? c->GhostData() : std::nullopt;
    };
    race.FinishRace = [dc] {
        if (DailyChallengeController* c = dc()) c->FinishRace();
    };
    race.ClearDownloadedGhostCache = [dc] {
        if (DailyChallengeController* c = dc()) c->ClearDownloadedGhostCache();
    };
    race.InsertEndlessTrackForSelectedDailyChallengeRace = [dc] {
        if (DailyChallengeController* c = dc()) c->InsertEndlessTrackForSelectedDailyChallengeRace();
    };
}

void OnlineServices::Install() {
    platform::DesktopSocialCommon::ClearScheduled();
    platform::DesktopSocialSdk::Install();
    platform::DesktopGameServices::Install();
    std::string error;
    // A failed configuration is logged and does not stop the installation; the hooks below are
    // still set.
    if (!platform::DesktopSocialCommon::Configure(&error)) eng::Log::Error("OnlineServices", error + "; dialogs are accepted");
    // Entries from an earlier run are dropped, so the record starts empty after each Install.
    OnlinePopups::Record().clear();

    AppServices& app = AppServices::Get();
    app.createSocialNetworkWrapper = [] { SocialNetworkWrapper::Init(); };
    app.createSocialAchievements = [] { SocialAchievements::Init(); };
    app.createSocialLeaderboards = [] { SocialLeaderboards::Init(); };
    app.createLeaderboardController = [] { LeaderboardController::Init(); };
    app.isLoggingInToNetwork = [](AppSocialNetwork n) {
        SocialNetworkWrapper* w = Wrapper();
        return w && w->IsLoggingInToNetwork(ToNetwork(n));
    };
    app.logoutOfNetwork = [](AppSocialNetwork n) {
        // With no wrapper both tests on w fail, and the call falls through to clearing the stored
        // token.
        SocialNetworkWrapper* w = Wrapper();
        if (w && w->IsLoggedInToNetwork(ToNetwork(n))) {
            w->LogoutOfNetwork(ToNetwork(n));
            return;
        }
        // A login under way answers a rejected token itself; with none, the stored token would be sent
        // again on every request, so it goes.
        if (w && w->IsLoggingInToNetwork(ToNetwork(n))) return;
        if (PlayerData* p = GameController::PlayerData(); p && !p->LoginToken.empty()) p->SetLoginToken("");
    };
    app.authenticate = [](bool forced, std::function<void(bool)> callback) {
        SocialAuth* auth = SocialAuth::Instance();
        if (!auth) {
            // The callback is answered even without a SocialAuth, so a caller waiting for it is
            // not left hanging.
            if (callback) callback(false);
            return;
        }
        auth->Authenticate(forced, std::move(callback));
    };
    app.loadAchievements = [] { AchievementUtil::LoadAchievements(false, nullptr); };
    InstallDailyChallenge();
    // This hook is a static of DataManager, not part of AppServices, so resetting the app's hooks
    // does not touch it.
    DataManager::logoutOfAllNetworks = [] {
        if (SocialNetworkWrapper* w = Wrapper()) w->LogoutOfAllNetworks();
    };

    RaceLinks& race = RaceLinks::Get();
    race.submitLevelScore = [](int levelIndex, float score, std::function<void(const std::string&)> callback) {
        LeaderboardController* c = LeaderboardController::Instance();
        if (!c) {
            // A missing controller is reported with the same text as a missing connection, so the
            // race sees one kind of failure for both.
            if (callback) callback("no_internet");
            return;
        }
        c->SubmitScore(levelIndex, score, [callback](const std::optional<std::string>& error) {
            // The race's callback takes a plain string, so success, an empty optional, arrives as
            // "".
            if (callback) callback(error.value_or(""));
        });
    };
    race.online.ShowPlatformLeaderboard = [] {
        SocialAuth* auth = SocialAuth::Instance();
        // The leaderboard opens directly when there is no SocialAuth, when the player is signed
        // in, or when no sign-in was attempted before. Only a signed-out player with an earlier
        // attempt goes through the forced sign-in.
        if (!auth || platform::DesktopGameServices::IsSignedIn() || !auth->DidAttemptAuthenticationBefore()) {
            platform::DesktopGameServices::ShowLeaderboardUI();
            return;
        }
        // The result is ignored: the leaderboard is asked for after a refused sign-in as well.
        auth->Authenticate(true, [](bool) { platform::DesktopGameServices::ShowLeaderboardUI(); });
    };
}
