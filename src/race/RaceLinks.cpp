#include "race/RaceLinks.h"

namespace {

void Fill(RaceLinks& l) {
    l.dailyChallenge.League = [] { return DailyChallengeLeague::Bronze; };
    l.dailyChallenge.GhostData = [] { return std::optional<std::vector<unsigned char>>(); };
    l.dailyChallenge.FinishRace = [] {};
    l.dailyChallenge.ClearDownloadedGhostCache = [] {};
    l.submitLevelScore = [](int, float, std::function<void(const std::string&)> callback) {
        if (callback) callback("no_internet");
    };
    l.setAchievementProgress = [](const std::string&, double, bool) {};
    l.rewardScreenIsShowing = [] { return false; };
    l.setPowerupSelectedCallback = [](eng::Component*, std::function<void()>) { return false; };
    l.menuFlags = RaceLinks::MenuFlags{};
    l.setMenuFlags = [](bool canPlayTransition, bool canShowDailyLogin, bool comingFromGame) {
        RaceLinks::Get().menuFlags = RaceLinks::MenuFlags{canPlayTransition, canShowDailyLogin, comingFromGame};
    };
}

}  // namespace

RaceLinks& RaceLinks::Get() {
    static RaceLinks links = [] {
        RaceLinks l;
        Fill(l);
        return l;
    }();
    return links;
}

void RaceLinks::Reset() { Fill(Get()); }
