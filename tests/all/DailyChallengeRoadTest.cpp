// The daily challenge's road on the real menu scene against the loopback daily-challenge server:
// the main menu's daily-race button runs the version check, the day's races and information and
// the matchmaking, and opens the ride selection for the race; the daily-challenge screen then lists
// the league's day from the server with the player's pinned row, and a listed ghost is raced from
// its popup once its ghost has been downloaded.
//
// The previous day's rank reward is paid once a day and league, on the payout screen with its rank.
//
// Not covered here (it needs the race's ghost playback and in-race daily-challenge display of the
// other branches): the race against the opponent's ghost to time-up, its payout, the submission
// whose "JSONGhostData" reads back as the race's samples, and an observed race ending on the
// rewatch screen.
#include <nlohmann/json.hpp>

#include "app/AppServices.h"
#include "app/MGSceneManager.h"
#include "app/WebRequest.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "data/MGLocalization.h"
#include "economy/offers/RaceEconomyLinks.h"
#include "economy/rewards/MultipleRewardsViewController.h"
#include "menus/MenusLinks.h"
#include "menus/selection/SelectionViewController.h"
#include "online/DailyChallengeController.h"
#include "online/OnlineServices.h"
#include "online/screens/DailyChallengeTableViewCell.h"
#include "online/screens/DailyChallengeTableViewHandler.h"
#include "online/screens/DailyChallengeViewController.h"
#include "online/screens/PopupReplayViewController.h"
#include "race/RaceFixture.h"
#include "race/ghosts/RecordingContainerBinary.h"
#include "race/ghosts/SerializedGhostData.h"
#include "support/DailyChallengeServer.h"
#include "support/LoopbackServer.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

using DCServer = sptest::DailyChallengeServer;

std::string GhostJson(const std::string& character, const std::string& ride) {
    RecordingContainerBinary c;
    for (int i = 0; i < 40; ++i) {
        RecordObjectBinary s{};
        s.pX = 3.0f * static_cast<float>(i);
        s.pY = 1.0f;
        s.rW = 1.0f;
        s.timestamp = 0.25f * static_cast<float>(i);
        c.recordingArray.push_back(s);
    }
    c.characterId = character;
    c.rideId = ride;
    return SerializedGhostData{RecordingContainerBinary::ToByteArray(c)}.ToJson();
}

nlohmann::json ScoreRow(const std::string& id, const std::string& name, int rank, float metres, bool isUser,
                        const std::string& character, const std::string& ride) {
    return {{"UserId", id}, {"Rank", rank}, {"PreviousRank", rank + 1}, {"Name", name}, {"DistanceScore", metres},
            {"IsUser", isUser}, {"CharacterId", character}, {"RideId", ride}, {"PlayerLevel", 3},
            {"HasGhostData", !isUser}, {"StatBalance", isUser ? 0 : 5}, {"StatBoost", 4}, {"StatSpecial", 3},
            {"StatAcceleration", 6}, {"StatSpeed", 7}, {"StatStrength", 2}, {"IsFacebookUser", false},
            {"AnteAmount", 0}};
}

class DailyChallengeRoad : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        OnlineServices::Install();
        MenusLinks::Install();
        savedUrl = WebRequestBase::server_url();
        WebRequestBase::server_url() = http.Url();
        DataLinks::Get().internetReachable = [] { return true; };
        Profile().LoginToken = "road token";
        // The menu's daily bonus and connect tease would cover the screens.
        Profile().CooldownTimes.SetCooldownUtcNow("facebook_tease");
        Profile().CooldownTimes.SetCooldown("dailylogin", eng::DateTime::Now());
        SetSetting(PopupReplayViewController::kRaceSetting, "");
        auto sheet = DataManager::DataSheet();
        character = sheet->Characters->AvailableCharacters().front()->identifier;
        ride = sheet->Rides->AvailableRides().front()->identifier;
        dc.Edit([this](DCServer::State& s) {
            s.match = DCServer::Opponent{"u-marina", "Marina", GhostJson(character, ride), 812.5f, false, 0,
                                         character, ride};
            s.ghosts["u-tobi"] = GhostJson(character, ride);
            s.scores = nlohmann::json::array({ScoreRow("u-marina", "Marina", 1, 2400.5f, false, character, ride),
                                              ScoreRow("u-tobi", "Tobi", 2, 1980.0f, false, character, ride)});
            s.ownScore = ScoreRow("me", "Robin", 40, 640.0f, true, character, ride);
        });
        MGSceneManager::Init();
        AppServices::Get().createDailyChallengeController();
    }
    void TearDown() override {
        WebRequestBase::server_url() = savedUrl;
        DailyChallengeController::ResetStatics();
        RaceFixture::TearDown();
    }
    template <typename T>
    T* Menu(const std::string& path) {
        eng::SceneObject* root = engine->Find("MenuCanvas");
        eng::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    bool Asked(const std::string& path) { return !dc.Requests(path).empty(); }

    sptest::LoopbackServer http;
    DCServer dc{http};
    std::string savedUrl;
    std::string character, ride;
};

TEST_F(DailyChallengeRoad, TheDailyRaceButtonMatchesAnOpponentAndTheScreenRacesAListedGhost) {
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/MainMenu", eng::LoadSceneMode::Single));
    auto* nav = Menu<MGGUI::MGNavigationController>("MenuNavigation");
    auto* selection = Menu<SelectionViewController>("Selection");
    auto* screen = Menu<DailyChallengeViewController>("DailyChallenge");
    ASSERT_TRUE(nav && selection && screen);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() && !nav->IsInTransition(); }, 20.0));

    // The menu's daily-race button: version check, the day's races and information, matchmaking.
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/MainMenu/DailyRaceButton"));
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == selection && !nav->IsInTransition(); }, 30.0))
        << "the ride selection never opened for the daily race";
    EXPECT_TRUE(Asked("settings/trackpiecesgameversion"));
    EXPECT_TRUE(Asked("dailychallenge/download"));
    EXPECT_TRUE(Asked("dailychallenge/getinformation"));
    EXPECT_TRUE(Asked("dailychallenge/matchmaking"));
    EXPECT_EQ(selection->SelectedLevelType(), LevelSelectionType::DailyChallenge);
    EXPECT_EQ(selection->SelectionType(), SelectionType::Ride);
    DailyChallengeController* controller = DailyChallengeController::Instance();
    ASSERT_TRUE(controller->CurrentOtherPlayer);
    EXPECT_EQ(controller->CurrentOtherPlayer->PlayerId, "u-marina");

    // The daily-challenge screen: the league's list from the server, the player pinned below it.
    nav->PopToRootViewController(false);
    ASSERT_TRUE(RunRealUntil([&] { return !nav->IsInTransition(); }, 10.0));
    nav->PushViewController(screen, true);
    DailyChallengeTableViewHandler* list = screen->dailychallengeTableviewHandler.Get();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(RunRealUntil([&] { return list->cellData.size() == 2 && !nav->IsInTransition(); }, 20.0))
        << "the screen never listed the day's rows";
    EXPECT_EQ(list->cellData[0].Name, "Marina");
    EXPECT_EQ(list->cellData[1].UserId, "u-tobi");
    ASSERT_TRUE(list->playerCell && list->playerCell->gameObject()->activeSelf());
    EXPECT_EQ(list->playerCell->rank->text(), "40");
    EXPECT_EQ(list->playerCell->distance->text(), "640m");
    EXPECT_TRUE(list->gameObject()->activeInHierarchy());

    // A listed ghost: its popup, raced for free, downloaded, then the ride selection for the race.
    screen->OnClickedShowReplayPopup(list->cellData[1]);
    PopupReplayViewController* popup = screen->replayPopupViewController.Get();
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == popup && !nav->IsInTransition(); }, 10.0));
    EXPECT_EQ(controller->CurrentOtherPlayer->PlayerId, "u-tobi");
    EXPECT_TRUE(popup->raceFreeButtonObj->activeSelf());
    popup->OnClickedRaceForFree();
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == selection && !nav->IsInTransition(); }, 20.0))
        << "the ghost's race never reached the ride selection";
    ASSERT_FALSE(dc.Bodies("dailychallenge/downloadghostdata").empty());
    EXPECT_EQ(dc.Bodies("dailychallenge/downloadghostdata").back()["UserId"], "u-tobi");
    ASSERT_TRUE(controller->GhostData().has_value());
}

TEST_F(DailyChallengeRoad, YesterdaysRankIsPaidOnceOnThePayoutScreen) {
    RaceEconomyLinks::Install();
    int dailyGrants = 0;
    auto pay = RaceLinks::Get().economy.Reward;
    RaceLinks::Get().economy.Reward = [&dailyGrants, pay](RewardSource source, const DataReward& r, const std::string& where,
                                                          const std::string& param, std::function<void()> done, int depth) {
        if (source == RewardSource::DailyChallenge) ++dailyGrants;
        return pay(source, r, where, param, std::move(done), depth);
    };
    dc.Edit([](DCServer::State& s) { s.lastRanks = nlohmann::json::array({{{"league", "Bronze"}, {"rank", 2}}}); });
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/MainMenu", eng::LoadSceneMode::Single));
    auto* nav = Menu<MGGUI::MGNavigationController>("MenuNavigation");
    auto* screen = Menu<DailyChallengeViewController>("DailyChallenge");
    ASSERT_TRUE(nav && screen);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() && !nav->IsInTransition(); }, 20.0));

    // Opening the screen sets up the day, which asks for yesterday's ranks and pays them.
    nav->PushViewController(screen, true);
    ASSERT_TRUE(RunRealUntil([&] { return dailyGrants > 0; }, 20.0)) << "yesterday's rank was never paid";
    EXPECT_EQ(DailyChallengeController::LastRank, 2);
    eng::SceneObject* rewards = engine->Find("RewardManager");
    ASSERT_NE(rewards, nullptr);
    eng::Transform* payoutTransform = rewards->transform()->Find("DailyChallengeReward");
    eng::SceneObject* payoutObject = payoutTransform ? payoutTransform->gameObject() : nullptr;
    ASSERT_NE(payoutObject, nullptr);
    auto* payout = payoutObject->GetComponent<DailyChallengeRewardViewController>();
    ASSERT_NE(payout, nullptr);
    ASSERT_TRUE(RunRealUntil([&] { return payoutObject->activeInHierarchy(); }, 20.0)) << "the payout screen never showed";
    EXPECT_EQ(payout->yourRankText->text(), MGLocalization::GetTranslationFormat("your_rank_plus_number", "2"));

    // The same day's set-up again pays nothing more.
    size_t versionChecks = dc.Requests("settings/trackpiecesgameversion").size();
    screen->DownloadDailyChallengeDataIfValidGameVersion();
    ASSERT_TRUE(RunRealUntil([&] { return dc.Requests("settings/trackpiecesgameversion").size() > versionChecks; }, 20.0));
    engine->RunSeconds(2.0);
    EXPECT_EQ(dailyGrants, 1);
    EXPECT_EQ(DailyChallengeController::LastRank, 2);
}

}  // namespace
