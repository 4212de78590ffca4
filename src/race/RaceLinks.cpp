/*
 * Gives each hook in RaceLinks a default that works when nothing has registered, so race code can
 * call a hook without testing it first. Fill writes the defaults, Get builds the one shared
 * instance with them on first use, and Reset writes them again over whatever was registered since.
 * The defaults that return bool all answer false, and what false means for a callback differs from
 * hook to hook.
 */
#include "race/RaceLinks.h"

#include "engine/core/Log.h"

namespace {

void Fill(RaceLinks& l) {
    l.dailyChallenge.League = [] { return DailyChallengeLeague::Bronze; };
    l.dailyChallenge.GhostData = [] { return std::optional<std::vector<unsigned char>>(); };
    l.dailyChallenge.FinishRace = [] {};
    l.dailyChallenge.ClearDownloadedGhostCache = [] {};
    l.dailyChallenge.InsertEndlessTrackForSelectedDailyChallengeRace = [] {};
    // The callback runs before this call returns, so a caller must be ready for the error text
    // straight away.
    l.submitLevelScore = [](int, float, std::function<void(const std::string&)> callback) {
        if (callback) callback("no_internet");
    };
    l.setAchievementProgress = [](const std::string&, double, bool) {};
    l.rewardScreenIsShowing = [] { return false; };
    l.setPowerupSelectedCallback = [](eng::Component*, std::function<void()>) { return false; };
    // The callback has already run when false comes back, so the caller must not run it again. The
    // powerup callback hook above differs: it drops its callback and leaves that to the caller.
    l.economy.Reward = [](RewardSource, const DataReward&, const std::string& location, const std::string&,
                          std::function<void()> callback, int) {
        eng::Log::Warn("RaceLinks", "No reward manager in this scene; the reward at " + location + " is not granted");
        if (callback) callback();
        return false;
    };
    l.economy.SetPowerupAdAvailable = [](eng::Component*, bool) {};
    l.economy.SetPowerUps = [](eng::Component*, const std::vector<std::string>&) {};
    l.economy.ShowBuyDiamondsPopup = [](eng::Component*, int, std::function<void()>) { return false; };
    l.economy.ShowPurchaseButton = [](eng::Component*, const std::string&, const std::string&, bool,
                                      std::function<void()>) { return false; };
    l.economy.PopupIsShowing = [](eng::Component*) { return false; };
    l.economy.HidePopup = [](eng::Component*) {};
    l.economy.StoreReInitialize = [] {};
    l.enableSettingsBackButton = [](MGGUI::MGViewController*, bool) {};
    l.online.ShowGhostIndicator = [](eng::Component*, bool) {};
    l.online.SetGhostTarget = [](eng::Component*, eng::Component*) {};
    l.online.PrepareDailyChallengeScreen = [](eng::Component*, bool, std::function<void()>) { return false; };
    l.online.ShowPlatformLeaderboard = [] { eng::Log::Info("RaceLinks", "No platform leaderboard in this game yet"); };
    l.menuFlags = RaceLinks::MenuFlags{};
    // Goes through Get() instead of capturing l, because l may be the local in Get's initialiser,
    // which is gone by the time the hook is called.
    l.setMenuFlags = [](bool canPlayTransition, bool canShowDailyLogin, bool comingFromGame) {
        RaceLinks::Get().menuFlags = RaceLinks::MenuFlags{canPlayTransition, canShowDailyLogin, comingFromGame};
    };
}

}  // namespace

RaceLinks& RaceLinks::Get() {
    static RaceLinks links = [] {
        // Filled as a local first: calling Reset here would re-enter Get while its static is still
        // being initialised.
        RaceLinks l;
        Fill(l);
        return l;
    }();
    return links;
}

void RaceLinks::Reset() { Fill(Get()); }
