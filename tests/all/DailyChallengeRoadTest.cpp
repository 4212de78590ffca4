// The daily challenge's road on the real menu scene against the loopback daily-challenge server:
// the main menu's daily-race button runs the version check, the day's races and information and
// the matchmaking, and opens the ride selection for the race; the daily-challenge screen then lists
// the league's day from the server with the player's pinned row, and a listed ghost is raced from
// its popup once its ghost has been downloaded.
//
// The previous day's rank reward is paid once a day and league, on the payout screen with its rank.
//
// Then the race itself: the selection's start takes the ante, the rider races the opponent's ghost
// to time-up, the win pays the jackpot once, a free retry's win pays none, and leaving the results
// submits the distance with a ghost that reads back as the race's samples; back in the menu a listed
// ghost is watched to its end, which shows the rewatch screen.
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
#include "economy/offers/TryOutRecommandedRideOrCharacterPopup.h"
#include "economy/rewards/MultipleRewardsViewController.h"
#include "menus/MenusLinks.h"
#include "menus/selection/SelectionViewController.h"
#include "online/DailyChallengeController.h"
#include "online/OnlineServices.h"
#include "online/screens/DailyChallengeTableViewCell.h"
#include "online/screens/DailyChallengeTableViewHandler.h"
#include "online/screens/DailyChallengeViewController.h"
#include "online/screens/PopupReplayViewController.h"
#include "online/ingame/IngameDailyChallengeViewController.h"
#include "menus/selection/SelectionStartController.h"
#include "race/LevelManager.h"
#include "race/RaceLinks.h"
#include "race/ghosts/GhostPlayer.h"
#include "race/screens/GameHUDViewController.h"
#include "race/RaceFixture.h"
#include "race/ghosts/RecordingContainerBinary.h"
#include "race/ghosts/SerializedGhostData.h"
#include "support/DailyChallengeServer.h"
#include "support/LoopbackServer.h"
#include "support/UiTestUtil.h"
#include "ui_framework/MGNavigationController.h"

namespace {

using DCServer = sptest::DailyChallengeServer;

// Builds a straight, level ride of 40 samples as ghost JSON. Samples are 3 units and 0.25 s apart,
// so the last one (i = 39) lies at x = 117 with timestamp 9.75, a steady 12 units a second. Fields
// not set here stay zero, which together with rW = 1 leaves the rotation at identity.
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

// Shapes one ranking row with the key names the server sends. The previous rank is one place lower
// than the current one, so rank 40 carries 41. The player's own row offers no ghost, which leaves
// the other rows as the ones that can be raced or watched.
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
    // The loopback address has to be in place before a test loads the menu, because the screens'
    // requests go to whatever server_url() returns at that time. The base fixture comes first,
    // since the profile and data sheet used below are reached through it.
    void SetUp() override {
        RaceFixture::SetUp();
        OnlineServices::Install();
        MenusLinks::Install();
        // server_url() hands out a reference to shared state, so the old value is kept here and
        // put back in TearDown. Otherwise later tests would call a server that is gone.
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
        // The two ghosts reach the client by different ways: Marina's travels inside the
        // matchmaking answer, while Tobi's is stored by user id and has to be downloaded. The own
        // score is kept apart from the list, so the screen is expected to list two rows and pin a
        // third.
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
    // Undoes this fixture's changes to process-wide state before the base fixture comes down. The
    // controller's League and LastRank are statics, so without the reset one test's league or paid
    // rank would carry over into the next.
    void TearDown() override {
        WebRequestBase::server_url() = savedUrl;
        DailyChallengeController::ResetStatics();
        // The road comes back to the menu from its races: the next test's menu must not think so too.
        MenusLinks::ResetStatics();
        RaceLinks::Get().menuFlags = {};
        RaceFixture::TearDown();
    }
    // Finds a component by its path below MenuCanvas, looking it up afresh on each call. A missing
    // canvas or path gives null, so a test may also poll it to learn when the menu scene is back.
    // A pointer obtained here belongs to the loaded menu and has to be fetched again after a scene
    // change.
    template <typename T>
    T* Menu(const std::string& path) {
        eng::SceneObject* root = engine->Find("MenuCanvas");
        eng::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    // True once the server has logged at least one request for the path. Each test gets a new
    // fixture and so a new server, which means requests of earlier tests cannot answer for this
    // one.
    bool Asked(const std::string& path) { return !dc.Requests(path).empty(); }

    // The order of these two matters: dc is built on http, so http has to be constructed before it
    // and destroyed after it.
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
    // The tap waits for a settled menu. Having a top controller is not enough, as it may still be
    // moving in, so both conditions are polled together here and in the later waits.
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() && !nav->IsInTransition(); }, 20.0));

    // The menu's daily-race button: version check, the day's races and information, matchmaking.
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/MainMenu/DailyRaceButton"));
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == selection && !nav->IsInTransition(); }, 30.0))
        << "the ride selection never opened for the daily race";
    EXPECT_TRUE(Asked("settings/trackpiecesgameversion"));
    EXPECT_TRUE(Asked("dailychallenge/download"));
    EXPECT_TRUE(Asked("dailychallenge/getinformation"));
    EXPECT_TRUE(Asked("dailychallenge/matchmaking"));
    // The selection screen serves several kinds of level, so being on top does not prove the right
    // road was taken. The level type and the ride step are checked as well.
    EXPECT_EQ(selection->SelectedLevelType(), LevelSelectionType::DailyChallenge);
    EXPECT_EQ(selection->SelectionType(), SelectionType::Ride);
    DailyChallengeController* controller = DailyChallengeController::Instance();
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_TRUE(controller->CurrentOtherPlayer);
    EXPECT_EQ(controller->CurrentOtherPlayer->PlayerId, "u-marina");

    // The daily-challenge screen: the league's list from the server, the player pinned below it.
    nav->PopToRootViewController(false);
    ASSERT_TRUE(RunRealUntil([&] { return !nav->IsInTransition(); }, 10.0));
    nav->PushViewController(screen, true);
    // The handler is held through a reference on the screen, so it is fetched and checked before
    // the wait's lambda uses it on each poll.
    DailyChallengeTableViewHandler* list = screen->dailychallengeTableviewHandler.Get();
    ASSERT_NE(list, nullptr);
    // Two is the number of listed rows alone. The player's row goes to playerCell and does not
    // count, so waiting for three would time out.
    ASSERT_TRUE(RunRealUntil([&] { return list->cellData.size() == 2 && !nav->IsInTransition(); }, 20.0))
        << "the screen never listed the day's rows";
    EXPECT_EQ(list->cellData[0].Name, "Marina");
    EXPECT_EQ(list->cellData[1].UserId, "u-tobi");
    // The pinned cell object may exist while hidden, so its active flag is checked before its
    // texts are read. The 640.0 metres sent by the server read as "640m", without decimals.
    ASSERT_TRUE(list->playerCell && list->playerCell->gameObject()->activeSelf());
    EXPECT_EQ(list->playerCell->rank->text(), "40");
    EXPECT_EQ(list->playerCell->distance->text(), "640m");
    EXPECT_TRUE(list->gameObject()->activeInHierarchy());

    // A listed ghost: its popup, raced for free, downloaded, then the ride selection for the race.
    screen->OnClickedShowReplayPopup(list->cellData[1]);
    PopupReplayViewController* popup = screen->replayPopupViewController.Get();
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == popup && !nav->IsInTransition(); }, 10.0));
    // Opening the popup is what changes the opponent: until now it was u-marina from the
    // matchmaking, and the race that follows takes its ghost from this player.
    EXPECT_EQ(controller->CurrentOtherPlayer->PlayerId, "u-tobi");
    EXPECT_TRUE(popup->raceFreeButtonObj->activeSelf());
    popup->OnClickedRaceForFree();
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == selection && !nav->IsInTransition(); }, 20.0))
        << "the ghost's race never reached the ride selection";
    // Bodies() is checked for being empty first, since back() on an empty list is undefined. The
    // user id in the request then shows that Tobi's ghost was asked for, not the matched
    // opponent's.
    ASSERT_FALSE(dc.Bodies("dailychallenge/downloadghostdata").empty());
    EXPECT_EQ(dc.Bodies("dailychallenge/downloadghostdata").back()["UserId"], "u-tobi");
    ASSERT_TRUE(controller->GhostData().has_value());
}

TEST_F(DailyChallengeRoad, YesterdaysRankIsPaidOnceOnThePayoutScreen) {
    RaceEconomyLinks::Install();
    int dailyGrants = 0;
    // The installed reward function is wrapped, not replaced. The wrapper counts grants whose
    // source is the daily challenge and passes everything on, so the real payout with its screen
    // still runs. Install() has to come before this, or there would be no installed function to
    // wrap.
    auto pay = RaceLinks::Get().economy.Reward;
    RaceLinks::Get().economy.Reward = [&dailyGrants, pay](RewardSource source, const DataReward& r, const std::string& where,
                                                          const std::string& param, std::function<void()> done, int depth) {
        if (source == RewardSource::DailyChallenge) ++dailyGrants;
        return pay(source, r, where, param, std::move(done), depth);
    };
    // The server reports rank 2 in Bronze for the previous day. The same 2 is expected later in
    // LastRank and in the payout screen's text.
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
    // The payout screen hangs below RewardManager and not below MenuCanvas, so the Menu helper
    // cannot find it. Each step is checked for null before the next one uses it.
    eng::SceneObject* rewards = engine->Find("RewardManager");
    ASSERT_NE(rewards, nullptr);
    eng::Transform* payoutTransform = rewards->transform()->Find("DailyChallengeReward");
    eng::SceneObject* payoutObject = payoutTransform ? payoutTransform->gameObject() : nullptr;
    ASSERT_NE(payoutObject, nullptr);
    auto* payout = payoutObject->GetComponent<DailyChallengeRewardViewController>();
    ASSERT_NE(payout, nullptr);
    // The grant is counted when the reward function is called, which may be before its screen
    // appears, so the screen gets a wait of its own.
    ASSERT_TRUE(RunRealUntil([&] { return payoutObject->activeInHierarchy(); }, 20.0)) << "the payout screen never showed";
    // The expected text is built from the same translation key, so the check holds whatever
    // language is loaded.
    EXPECT_EQ(payout->yourRankText->text(), MGLocalization::GetTranslationFormat("your_rank_plus_number", "2"));

    // The same day's set-up again pays nothing more.
    size_t versionChecks = dc.Requests("settings/trackpiecesgameversion").size();
    screen->DownloadDailyChallengeDataIfValidGameVersion();
    ASSERT_TRUE(RunRealUntil([&] { return dc.Requests("settings/trackpiecesgameversion").size() > versionChecks; }, 20.0));
    // A payment that does not happen gives no event to wait for. The new version check shows that
    // the set-up has started again, and these two seconds give a second grant time to turn up
    // before the count is compared with 1.
    engine->RunSeconds(2.0);
    EXPECT_EQ(dailyGrants, 1);
    EXPECT_EQ(DailyChallengeController::LastRank, 2);
}

// The race's own samples, as the race director hands them to the submission.
std::vector<RecordObjectBinary> Samples(const GhostBytes& bytes) {
    // Bytes that cannot be decoded give an empty vector and not an error. Callers therefore have
    // to check the size, as the race test does before it reads back().
    std::optional<RecordingContainerBinary> r = RecordingContainerBinary::ToObject(bytes);
    return r ? r->recordingArray : std::vector<RecordObjectBinary>{};
}

TEST_F(DailyChallengeRoad, TheRaceToTimeUpPaysOnceSubmitsItsRunAndAWatchedGhostEndsOnTheRewatchScreen) {
    // Level 8 opens the silver league: an ante of 100 and a jackpot of 500.
    DataLinks::Get().playerLevel = [] { return 8; };
    // A six-second limit keeps the race short enough for the waits and shorter than the opponent's
    // ghost, whose samples run to 9.75 s.
    SetSetting("dailychallenge_max_time_in_seconds", "6");
    SetSetting(PopupReplayViewController::kObserveSetting, "");
    SetSetting("dailychallenge_retry_for_free", "true");
    dc.Edit([this](DCServer::State& s) {
        // The opponent's result is cut from the fixture's 812.5 to 4.0, so that even a few seconds
        // of riding win. Both wins below depend on this.
        s.match = DCServer::Opponent{"u-marina", "Marina", GhostJson(character, ride), 4.0f, false, 0, character, ride};
        s.raceData = nlohmann::json::array({DCServer::Race("Bronze", {"Endless_1", "Endless_2"}, {0, 1}),
                                            DCServer::Race("Silver", {"Endless_2", "Endless_3"}, {0, 1, 0})});
    });
    // A known purse makes the payments readable: 1000 less the ante of 100 leaves 900.
    Profile().Currencies.currencyData.goldAmount = 1000;
    // Experience with room for both races' bonuses within one level: no level-up's reward joins the gold.
    auto levels = DataManager::DataSheet()->UserLevels;
    // Steps up by 10 until the experience and the experience plus 600 fall in the same level. If a
    // level ended at 500, for example, 0 would be refused because 600 lies in the next one, and
    // 500 would be taken if the following level reached past 1100. The upper bound ends the search
    // if no level is wide enough.
    int64_t xp = 0;
    while (xp < 1000000 && levels->GetUserLevelByXP(xp)->level != levels->GetUserLevelByXP(xp + 600)->level) xp += 10;
    Profile().Experience.data.experience = static_cast<int>(xp);
    // The previous values are set to match the current ones, so the experience given here does not
    // itself look like a gain or a level-up.
    Profile().Experience.previousExperience = static_cast<int>(xp);
    Profile().Experience.PreviousLevel = levels->GetUserLevelByXP(xp)->level;
    ASSERT_TRUE(engine->sceneManager().LoadSceneNow("Scenes/MainMenu", eng::LoadSceneMode::Single));
    auto* nav = Menu<MGGUI::MGNavigationController>("MenuNavigation");
    auto* selection = Menu<SelectionViewController>("Selection");
    ASSERT_TRUE(nav && selection);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() && !nav->IsInTransition(); }, 20.0));
    ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/MainMenu/DailyRaceButton"));
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == selection && !nav->IsInTransition(); }, 30.0));
    // The league is checked before the start because the ante, the jackpot and the leaderboard
    // name further down all depend on it.
    EXPECT_EQ(DailyChallengeController::League, DailyChallengeLeague::Silver);

    // The selection's start takes the ante and loads the race.
    SelectionStartController* start = selection->selectionStartController.Get();
    ASSERT_NE(start, nullptr);
    start->OnStartDailyChallengeWithGoldButtonClicked();
    // Read straight after the click with no frame run in between, so the ante has to be taken
    // inside the handler and not when the race loads.
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 900) << "the ante is taken";
    // A recommended try-out may hold the start up; declined, the start goes on with the ante paid.
    eng::Transform* offerAt = engine->Find("MenuCanvas")->transform()->Find("TryOutRecommended");
    auto* offer = offerAt ? offerAt->gameObject()->GetComponent<TryOutRecommandedRideOrCharacterPopup>() : nullptr;
    // Waits for whichever comes first, the offer or the race scene, so a start without an offer
    // does not use up the ten seconds. IsShowing() is asked again afterwards because the wait may
    // have ended on the scene instead.
    if (offer && RunRealUntil([&] { return offer->IsShowing() || MGSceneManager::HasSceneLoaded("GameEndless"); }, 10.0) &&
        offer->IsShowing()) {
        // The condition never holds, so this simply lets half a second pass before the card's
        // close button is tapped.
        RunRealUntil([] { return false; }, 0.5);
        ASSERT_TRUE(test::TapObject(*engine, "MenuCanvas/TryOutRecommended/Card/Close"));
    }
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, 900) << "the ante is taken once";
    DailyChallengeController* controller = DailyChallengeController::Instance();
    // The ante is what puts the jackpot at stake. The flag should stay set until the win is paid,
    // and a free retry should not set it again.
    EXPECT_TRUE(controller->JackpotOwed());
    ASSERT_TRUE(RunRealUntil([&] { return LevelManager::Exists() && LevelManager::Instance()->IsInitialized(); }, 90.0))
        << "the race never loaded";
    LevelManager* level = LevelManager::Instance();
    // An initialised level may not have its HUD yet, so the HUD is awaited separately before it is
    // dereferenced.
    ASSERT_TRUE(RunRealUntil([&] { return level->gameHUDViewController.Get() != nullptr; }, 30.0));
    GameHUDViewController* hud = level->gameHUDViewController.Get();
    MGGUI::MGNavigationController* raceNav = hud->NavigationController();
    // The HUD holds the screen under another type, so it is cast to reach the daily-challenge
    // members. A screen of the wrong kind gives null and stops the test at the assert.
    auto* screen = dynamic_cast<IngameDailyChallengeViewController*>(hud->ingameDailyChallengeViewController.Get());
    ASSERT_TRUE(screen && raceNav);
    ASSERT_TRUE(RunRealUntil([&] { return raceNav->TopViewController() == screen && !raceNav->IsInTransition(); }, 30.0));
    // One controller serves as both start screen and results screen, and isResultsScreen tells
    // which. Later waits therefore have to test the flag as well as the top controller.
    EXPECT_FALSE(screen->isResultsScreen);
    EXPECT_EQ(screen->otherNameText->text(), "Marina");
    screen->OnStartButtonClick();
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 30.0))
        << "on top: " << (raceNav->TopViewController() ? raceNav->TopViewController()->gameObject()->name() : "nothing");
    auto* rival = dynamic_cast<GhostPlayer*>(level->GhostPlayer.Get());
    ASSERT_NE(rival, nullptr) << "the opponent's ghost races";

    // To time-up: the results, and the jackpot paid once.
    eng::LogCapture log;
    // The purse is noted on the first poll that sees the results, with -1 meaning not yet noted.
    // Comparing with that amount instead of 900 leaves out gold picked up on the ride: with 930 at
    // the results, the jackpot has to bring 1430.
    int goldAtResults = -1;
    ASSERT_TRUE(RunRealUntil(
        [&] {
            if (raceNav->TopViewController() == screen && screen->isResultsScreen && goldAtResults < 0)
                goldAtResults = Profile().Currencies.currencyData.goldAmount;
            return goldAtResults >= 0;
        },
        60.0))
        << "the race never showed its results";
    EXPECT_TRUE(log.Contains("Game over: TimeUp"));
    EXPECT_EQ(screen->winState, IngameDailyChallengeViewController::WinState::Win);
    ASSERT_TRUE(RunRealUntil([&] { return Profile().Currencies.currencyData.goldAmount == goldAtResults + 500; }, 20.0))
        << "the win never paid the jackpot";
    EXPECT_FALSE(controller->JackpotOwed());
    // Three more seconds give a repeated payment time to show before the same sum is checked
    // again.
    engine->RunSeconds(3.0);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, goldAtResults + 500) << "paid once";

    // A free retry takes no ante: its win pays no jackpot.
    ASSERT_TRUE(RunRealUntil([&] { return !raceNav->IsInTransition(); }, 10.0));
    screen->OnRetryButtonClick();
    ASSERT_TRUE(RunRealUntil(
        [&] { return raceNav->TopViewController() == screen && !screen->isResultsScreen && !raceNav->IsInTransition(); },
        30.0))
        << "the retry never showed the start screen";
    screen->OnStartButtonClick();
    ASSERT_TRUE(RunRealUntil([&] { return level->GameState == GameState::Playing; }, 30.0));
    // The mark has to be cleared, or the wait below would succeed at once with the first race's
    // purse.
    goldAtResults = -1;
    ASSERT_TRUE(RunRealUntil(
        [&] {
            if (raceNav->TopViewController() == screen && screen->isResultsScreen && goldAtResults < 0)
                goldAtResults = Profile().Currencies.currencyData.goldAmount;
            return goldAtResults >= 0;
        },
        60.0))
        << "the retry never showed its results";
    ASSERT_TRUE(RunRealUntil([&] { return !raceNav->IsInTransition(); }, 10.0));
    // Gives a wrongly paid jackpot time to arrive, since the purse is expected to stay exactly as
    // it was when the results appeared.
    engine->RunSeconds(4.0);
    EXPECT_EQ(screen->winState, IngameDailyChallengeViewController::WinState::Win);
    EXPECT_EQ(screen->goldFlyText->text(), "0") << "the retry won no jackpot";
    EXPECT_EQ(screen->playerGoldAmountText->text(), std::to_string(goldAtResults));
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, goldAtResults);

    // Leaving the results submits the distance with the race's own ghost.
    std::vector<RecordObjectBinary> run = Samples(level->GetGhostData());
    // The distance the results showed (the rider slides on behind the screen).
    float distance = screen->distanceScore;
    EXPECT_EQ(screen->distanceText->text(), IngameDailyChallengeViewController::ValueToIntString(distance) + " m");
    // The size check comes first because back() needs at least one sample. It also fails the test
    // if the recording could not be decoded.
    ASSERT_GT(run.size(), 10u);
    EXPECT_GT(run.back().timestamp, 4.0f) << "the recording covers the race";
    // Counted before the button is pressed, so that the wait sees this submission, and used again
    // at the end to show that watching added none.
    size_t submitted = dc.Requests("dailychallenge/submitscore").size();
    screen->OnNextButtonClick();
    ASSERT_TRUE(RunRealUntil([&] { return dc.Requests("dailychallenge/submitscore").size() > submitted; }, 20.0));
    nlohmann::json body = dc.Bodies("dailychallenge/submitscore").back();
    // The leaderboard name carries the league, so a race run in Silver must not be submitted to
    // Bronze.
    EXPECT_EQ(body["LeaderboardIdentifier"], "DailyChallenge_Silver");
    EXPECT_FLOAT_EQ(body["Score"].get<float>(), distance);
    // The ghost is a JSON string inside the JSON body, so it is taken out as text and parsed a
    // second time before its bytes can be decoded.
    std::optional<SerializedGhostData> sent = SerializedGhostData::FromJson(body["JSONGhostData"].get<std::string>());
    ASSERT_TRUE(sent);
    std::vector<RecordObjectBinary> readBack = Samples(sent->Data);
    // Sizes have to match before the loop, which uses one index for both vectors.
    ASSERT_EQ(readBack.size(), run.size());
    for (size_t i = 0; i < run.size(); ++i) {
        // Exact equality is meant here: the samples travel as binary floats, so storing and
        // sending them must not round anything.
        EXPECT_EQ(readBack[i].timestamp, run[i].timestamp) << i;
        EXPECT_EQ(readBack[i].pX, run[i].pX) << i;
        EXPECT_EQ(readBack[i].pY, run[i].pY) << i;
        EXPECT_EQ(readBack[i].pZ, run[i].pZ) << i;
        EXPECT_EQ(readBack[i].rW, run[i].rW) << i;
    }

    // Back in the menu, past the race's follow-up screens (the day's quests, an offer): a listed ghost
    // watched from its popup to its end.
    eng::Ref<MGGUI::MGNavigationController> raceNavRef(raceNav);
    eng::Ref<IngameDailyChallengeViewController> screenRef(screen);
    ASSERT_TRUE(RunRealUntil(
        [&] {
            MGGUI::MGNavigationController* n = raceNavRef.Get();
            MGGUI::MGViewController* top = n ? n->TopViewController() : nullptr;
            // Closes each follow-up screen as it settles on top. The results screen is left out
            // because its next button has already been pressed, and Back() during a transition is
            // avoided.
            if (top && top != screenRef.Get() && !n->IsInTransition()) top->Back();
            return Menu<DailyChallengeViewController>("DailyChallenge") != nullptr;
        },
        60.0))
        << "the results never led back to the menu";
    // The menu has been loaded anew, so the navigation pointer from the start of the test is stale
    // and has to be replaced.
    nav = Menu<MGGUI::MGNavigationController>("MenuNavigation");
    auto* board = Menu<DailyChallengeViewController>("DailyChallenge");
    ASSERT_TRUE(nav && board);
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() && !nav->IsInTransition(); }, 20.0));
    nav->PopToRootViewController(false);
    nav->PushViewController(board, true);
    DailyChallengeTableViewHandler* list = board->dailychallengeTableviewHandler.Get();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(RunRealUntil([&] { return list->cellData.size() == 2 && !nav->IsInTransition(); }, 20.0));
    board->OnClickedShowReplayPopup(list->cellData[1]);
    PopupReplayViewController* popup = board->replayPopupViewController.Get();
    ASSERT_TRUE(RunRealUntil([&] { return nav->TopViewController() == popup && !nav->IsInTransition(); }, 10.0));
    popup->OnClickedObserveForFree();
    ASSERT_TRUE(RunRealUntil(
        [&] {
            // IsObserving is tested first to tell the watched race from an ordinary one. Existence
            // comes before Instance(), and the HUD is included because it is dereferenced right
            // after the wait.
            return GameController::Instance()->IsObserving && LevelManager::Exists() &&
                   LevelManager::Instance()->IsInitialized() && LevelManager::Instance()->gameHUDViewController;
        },
        90.0))
        << "the watched race never loaded";
    // The level and HUD pointers still refer to the finished race, so both are fetched again for
    // the watched one.
    level = LevelManager::Instance();
    hud = level->gameHUDViewController.Get();
    EXPECT_FALSE(DailyChallengeController::Instance()->JackpotOwed()) << "watching stakes nothing";
    ASSERT_TRUE(hud->rewatchDailyChallengeViewcontroller);
    auto* watched = dynamic_cast<GhostPlayer*>(level->GhostPlayer.Get());
    ASSERT_NE(watched, nullptr);
    ASSERT_TRUE(RunRealUntil(
        [&] {
            // The controller is looked up on each poll and may be null. The screen counts as
            // reached only when it is on top and has stopped moving.
            MGGUI::MGNavigationController* n = hud->NavigationController();
            return n && n->TopViewController() == hud->rewatchDailyChallengeViewcontroller.Get() && !n->IsInTransition();
        },
        60.0))
        << "the watched ghost never ended on the rewatch screen";
    EXPECT_FALSE(watched->isPlaying);
    // The latest download has to be for the ghost picked in the popup.
    EXPECT_EQ(dc.Bodies("dailychallenge/downloadghostdata").back()["UserId"], "u-tobi");
    // The one extra submission is the race left above, as the count was taken just before its
    // results were closed.
    EXPECT_EQ(dc.Requests("dailychallenge/submitscore").size(), submitted + 1) << "watching submits nothing";
}

}  // namespace
