// The race director's events and end: the daily time limit, the obstacle and stunt quests, powerups,
// checkpoints in both rules, the win with its stars, gold and experience, the game over, the daily
// finish and the retry.

#include "DirectorFixture.h"
#include "data/DataDailyChallengeModels.h"
#include "profile/VLQuestManager.h"
#include "race/props/CheckPoint.h"
#include "race/props/FinishLine.h"
#include "race/props/HitHeadEnforcer.h"
#include "race/props/StartLine.h"
#include "tracks/TrackContainer.h"

namespace {

using Director = DirectorFixture;

// The race time, as the score keeper's real-time clock will read it at the next frame.
void SetRaceTime(ScoreManager* score, float seconds) {
    // One frame of 1/60 s is added because the clock advances before the score keeper reads it.
    // For 115 seconds the start is placed so that the next frame, not this moment, reads 115.
    score->startGameTime = eng::Time::realtimeSinceStartup() + (1.0f / 60.0f) - seconds;
}

TEST_F(Director, TheDailyLimitCountsDownAfterLimitMinusFiveAndEndsTheRaceAfterTheLimit) {
    SetSetting("dailychallenge_max_time_in_seconds", "120");
    Flow().InitializeDailyChallengeGameMode();
    Play();
    // With a limit of 120 the countdown belongs to the last five seconds. Exactly 115 is still
    // outside; the 0.2 s used further on clears the boundary without depending on rounding.
    SetRaceTime(score, 115.0f);
    engine->RunFrames(1);
    EXPECT_FALSE(level->isShowingLastSecondsCountdown) << "both comparisons are strictly greater";
    SetRaceTime(score, 115.2f);
    engine->RunFrames(1);
    EXPECT_TRUE(level->isShowingLastSecondsCountdown);
    EXPECT_TRUE(level->isGameRunning);
    SetRaceTime(score, 120.2f);
    engine->RunFrames(1);
    EXPECT_FALSE(level->isGameRunning);
    // Running out of time stops the race as Paused, unlike a campaign win, which leaves it
    // Finished.
    EXPECT_EQ(level->GameState, GameState::Paused);
}

TEST_F(Director, AnObservedDailyRaceHasNoTimeLimit) {
    SetSetting("dailychallenge_max_time_in_seconds", "120");
    Flow().InitializeDailyChallengeGameMode();
    Flow().SetObserverMode(true);
    Play();
    // Far beyond the limit of 120, so either the countdown or the end would show within these
    // frames if observing did not switch them off.
    SetRaceTime(score, 500.0f);
    engine->RunFrames(2);
    EXPECT_TRUE(level->isGameRunning);
    EXPECT_FALSE(level->isShowingLastSecondsCountdown);
}

// The value is the setting's text, with nullopt for a setting that is missing; expected is the
// limit in seconds that the director then uses.
struct LimitCase {
    std::optional<std::string> value;
    int expected;
};
class DailyLimit : public Director, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(DailyLimit, AMissingOrNonPositiveLimitIsLoggedAndASafeValueStands) {
    SetSetting("dailychallenge_max_time_in_seconds", GetParam().value);
    eng::LogCapture log;
    EXPECT_EQ(level->MaxSecondsForDailyChallenge(), GetParam().expected);
    // An error is expected exactly where the fallback of 180 is used, and a valid 120 must log
    // none.
    EXPECT_EQ(log.Contains(eng::LogLevel::Error, "dailychallenge_max_time_in_seconds"), GetParam().expected == 180);
    Flow().InitializeDailyChallengeGameMode();
    Play();
    // A limit of 0 or -5 taken as it stands would be exceeded at once. With 180 in its place the
    // race keeps running.
    engine->RunFrames(3);
    EXPECT_TRUE(level->isGameRunning) << "the first running frame does not end the race";
}

INSTANTIATE_TEST_SUITE_P(Settings, DailyLimit,
                         ::testing::Values(LimitCase{"120", 120}, LimitCase{std::nullopt, 180}, LimitCase{"0", 180},
                                           LimitCase{"-5", 180}));

TEST_F(Director, DestroyedObstaclesCountTheirQuests) {
    VLQuestManager* quests = GameController::QuestManager();
    // The result is -1 for a type that is not in the set, so the comparisons with 0 further on
    // also prove that the quest was there and simply did not move.
    auto progressOf = [&](QuestType t) {
        for (const auto& q : quests->GetAllQuests())
            if (q.GetQuestType() == t) return q.Progress;
        return -1.0f;
    };
    struct Case {
        const char* id;
        QuestType type;
    };
    // The boy and the girl both count for BUMP; the other obstacles have a quest type of their
    // own.
    for (const Case& c : {Case{"des_beachball", QuestType::BEACHBALL}, Case{"des_boy", QuestType::BUMP},
                          Case{"des_girl", QuestType::BUMP}, Case{"des_planks", QuestType::PLANKS},
                          Case{"des_sign", QuestType::SIGNS}}) {
        SCOPED_TRACE(c.id);
        quests->AddQuest(QuestType::STUNTS);  // clears the set
        quests->AddQuest(c.type);
        // A second obstacle quest serves as a control that must stay at 0. It is BUMP, except when
        // BUMP itself is being tested; then it is SIGNS.
        quests->AddQuest(c.type == QuestType::BUMP ? QuestType::SIGNS : QuestType::BUMP);
        level->OnObstacleDestroyed(c.id);
        EXPECT_GT(progressOf(c.type), 0.0f);
        EXPECT_EQ(progressOf(c.type == QuestType::BUMP ? QuestType::SIGNS : QuestType::BUMP), 0.0f);
        EXPECT_EQ(progressOf(QuestType::STUNTS), 0.0f);
    }
    // Starting a new set gives the beach ball quest a progress of 0 again before the unrelated
    // obstacle is destroyed.
    quests->AddQuest(QuestType::STUNTS);
    quests->AddQuest(QuestType::BEACHBALL);
    level->OnObstacleDestroyed("des_rubber_duck");
    EXPECT_EQ(progressOf(QuestType::BEACHBALL), 0.0f) << "other obstacles count nothing";
}

// Being selected is not enough: a use has to take one from the owned count before the effect
// starts. The shield is tried first with none owned and later with one, the doubler with two.
TEST_F(Director, AShieldOrDoublerWorksOnlyWhenOneWasUsedUp) {
    Play();
    Profile().Powerups.SelectPowerup("PU_Shield");
    level->OnPowerupUsed("PU_Shield", true);
    EXPECT_FALSE(level->shieldIsActive) << "none owned: nothing switches on";
    EXPECT_EQ(Profile().Powerups.GetSelectedPowerupIdentifier(), "") << "and the selection is cleared";
    Profile().Powerups.AddPowerupCount("PU_CoinDoubler", 2, "test", "test", false, false);
    level->OnPowerupUsed("PU_CoinDoubler", true);
    EXPECT_TRUE(level->coinDoublerIsActive);
    EXPECT_EQ(score->CoinDoublerMultiplier(), 2);
    level->OnPowerupUsed("PU_CoinDoubler", true);
    EXPECT_EQ(Profile().Powerups.GetPowerupCount("PU_CoinDoubler"), 0) << "the second use still consumes one";
    // Using a second doubler while one is active does not stack to 4, although it takes the owned
    // count from 1 to 0.
    EXPECT_EQ(score->CoinDoublerMultiplier(), 2);
    Profile().Powerups.AddPowerupCount("PU_Shield", 1, "test", "test", false, false);
    level->OnPowerupUsed("PU_Shield", true);
    EXPECT_TRUE(level->shieldIsActive);
    // The shield works through the character's invincibility, which is also what makes head hits
    // harmless.
    EXPECT_TRUE(character->IsInvincible);
}

// The same identifier twice in a row counts once, and a new one raises the count to 2. A report
// without an identifier is how the start line says that the attempt begins anew.
TEST_F(Director, ACampaignCheckpointRewardsOnceAndTheStartLineClearsIt) {
    Play();
    level->SetCheckPoint(std::string("0-11"), eng::Vector3(1.0f), eng::Quaternion(1, 0, 0, 0));
    level->SetCheckPoint(std::string("0-11"), eng::Vector3(1.0f), eng::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(score->currentScoreData.checkpointsReached, 1);
    EXPECT_EQ(level->currentCheckpointIdentifier, "0-11");
    level->SetCheckPoint(std::string("0-18"), eng::Vector3(2.0f), eng::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(score->currentScoreData.checkpointsReached, 2);
    level->SetCheckPoint(std::nullopt, eng::Vector3(0.0f), eng::Quaternion(1, 0, 0, 0));
    EXPECT_FALSE(level->currentCheckpointIdentifier.has_value());
    // The identifier was cleared just before, so anything a dead rider recorded would be visible.
    character->IsAlive = false;
    level->SetCheckPoint(std::string("0-20"), eng::Vector3(3.0f), eng::Quaternion(1, 0, 0, 0));
    EXPECT_FALSE(level->currentCheckpointIdentifier.has_value()) << "a dead rider records no checkpoint";
}

// The daily race remembers the identifiers already reached, so that a repeat brings no second
// reward. The repeat must still leave the identifier and the position in place, because the rider
// comes back there: at (40, -8, 0), not at zero.
TEST_F(Director, ADailyCheckpointReachedAgainKeepsTheRespawnThere) {
    Flow().InitializeDailyChallengeGameMode();
    Play();
    eng::Vector3 first(10.0f, -2.0f, 0.0f), second(40.0f, -8.0f, 0.0f);
    level->SetCheckPoint(std::string("0-4"), first, eng::Quaternion(1, 0, 0, 0));
    level->SetCheckPoint(std::string("1-4"), second, eng::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(score->currentScoreData.checkpointsReached, 2);
    level->SetCheckPoint(std::string("1-4"), second, eng::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(level->currentCheckpointIdentifier, "1-4");
    EXPECT_EQ(level->endlessLatestCheckpointPosition, second) << "not the origin";
    EXPECT_EQ(score->currentScoreData.checkpointsReached, 2) << "rewarded once";
    level->SetCheckPoint(std::nullopt, eng::Vector3(0.0f), eng::Quaternion(1, 0, 0, 0));
    EXPECT_FALSE(level->currentCheckpointIdentifier.has_value());
    // The start report also empties the list of reached checkpoints, not just the current one.
    EXPECT_TRUE(level->endlessCheckpointIdentifiersReached.empty());
}

TEST_F(Director, TheDailyGameOverBanksThePendingComboIntoItsGold) {
    SetSetting("stunt_front360", "100");
    Flow().InitializeDailyChallengeGameMode();
    Play();
    int gold = Profile().Currencies.currencyData.goldAmount;
    bool finished = false;
    RaceLinks::Get().dailyChallenge.FinishRace = [&] { finished = true; };
    level->OnPlayerDidStunt("stunt_front360");
    // Makes sure that the 100 is still pending. Had it been paid out already, the gold compared at
    // the end would say nothing about the game over.
    ASSERT_EQ(score->DelayedScore(), 100);
    EXPECT_TRUE(level->OnGameOver(GameOverReason::BelowLevel));
    EXPECT_TRUE(finished);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, gold + 100);
}

// The win gives Bronze's 20 and each of the two stunts gives 5: 20 + 2 * 5 = 30. The stunt reward
// is set up with no gold, only experience.
TEST_F(Director, ACampaignWinWithTwoStuntsEarnsThirtyExperience) {
    SetReward("single_stunt_reward", Gold(0, 5));
    auto sheet = OwnSheet();
    // The rows are changed in a copy, which then goes into a new model, so the model the sheet
    // held before is not edited in place.
    auto leagues = sheet->DailyChallengeLeagues->collection;
    for (auto& row : leagues)
        if (row.league == "Bronze") row.xpForWinning = 20;
    sheet->DailyChallengeLeagues = std::make_shared<DataDailyChallengeLeaguesModel>(leagues);
    Play();
    level->OnPlayerDidStunt("stunt_front360");
    level->OnPlayerDidStunt("stunt_back360");
    int xp = Profile().Experience.data.experience;
    level->OnWinGame();
    EXPECT_EQ(Profile().Experience.data.experience, xp + 30);
    EXPECT_EQ(level->GameState, GameState::Finished);
}

struct StarCase {
    float raceTime;
    int stars;
};
class CampaignStars : public Director, public ::testing::WithParamInterface<StarCase> {};

TEST_P(CampaignStars, StarsComeFromTheRaceTimeAgainstTheLevelsThresholds) {
    // Level 1's thresholds in the shipped sheet: 56, 40 and 26 seconds; star gold 100, 150, 250.
    SetSetting("stunt_front360", "100");
    Play();
    SetRaceTime(score, GetParam().raceTime);
    // The score keeper needs a frame to read the shifted clock; without it the win would be judged
    // by the time from before.
    engine->RunFrames(1);
    int gold = Profile().Currencies.currencyData.goldAmount;
    level->OnWinGame();
    // Gold adds up over the stars earned: 100, then 100 + 150 = 250, then 250 + 250 = 500. A time
    // of 30 s beats 56 and 40 but not 26, which makes two stars and 250 gold; 70 s beats none and
    // pays nothing.
    const int starGold[] = {0, 100, 250, 500};
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, gold + starGold[GetParam().stars]);
    // The tolerance of 0.05 s leaves room for about three frames of 1/60 s.
    EXPECT_NEAR(Profile().LevelScores.GetLevelFastestTimeById(1), GetParam().raceTime, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Times, CampaignStars,
                         ::testing::Values(StarCase{20.0f, 3}, StarCase{30.0f, 2}, StarCase{50.0f, 1},
                                           StarCase{70.0f, 0}));

// The rider can touch the line several times in one crossing, so the win has to be taken once. The
// race has barely begun, which puts its time under the three-star limit: 500 gold, where three
// wins would pay more.
TEST_F(Director, ManyFinishTouchesWinOnceAndADeadRiderDoesNotWin) {
    Play();
    auto* finish = engine->CreateObject("Finish")->AddComponent<FinishLine>();
    int gold = Profile().Currencies.currencyData.goldAmount;
    for (int i = 0; i < 3; ++i) finish->OnTriggerEnter(nullptr);
    int afterWin = Profile().Currencies.currencyData.goldAmount;
    EXPECT_EQ(afterWin - gold, 500) << "one win: a fast race's three stars";
    EXPECT_TRUE(level->didWinNonDailyChallengeGame);
    finish->OnTriggerEnter(nullptr);
    EXPECT_EQ(Profile().Currencies.currencyData.goldAmount, afterWin);
    // The reset clears the win flag, which would otherwise still be true and hide the result of
    // the next touch. The rider is marked dead after it, so nothing in the reset can undo that.
    level->ResetGame(true, false, false);
    character->IsAlive = false;
    finish->OnTriggerEnter(nullptr);
    EXPECT_FALSE(level->didWinNonDailyChallengeGame);
}

TEST_F(Director, AHeadHitAndAFallInOneStepAreOneGameOver) {
    Play();
    auto* head = engine->CreateObject("Low bridge")->AddComponent<HitHeadEnforcer>();
    eng::LogCapture log;
    head->OnTriggerEnter(nullptr);
    EXPECT_FALSE(character->IsAlive);
    // The head hit has already ended the race, so the second cause is turned down with false, and
    // the log names the first reason alone.
    EXPECT_FALSE(level->OnGameOver(GameOverReason::BelowLevel));
    EXPECT_TRUE(log.Contains("Game over: HitHead"));
    EXPECT_FALSE(log.Contains("Game over: BelowLevel"));
}

TEST_F(Director, AHeadHitWhileInvincibleOrPausedIsIgnored) {
    Play();
    rider->SetShieldEnabled(true);
    character->OnHitHead();
    EXPECT_TRUE(character->IsAlive);
    // The shield is taken off so that in the second half the pause alone protects the rider.
    rider->SetShieldEnabled(false);
    level->StopGame(GameState::Paused);
    character->OnHitHead();
    EXPECT_TRUE(character->IsAlive);
}

// Adds a piece with id "11" in the container with index 2, from which the lines build the
// identifier "2-11". The director's set-up has to run first because it provides the engine that
// creates these objects.
class RaceLines : public Director {
protected:
    void SetUp() override {
        Director::SetUp();
        auto* c = engine->CreateObject("Container")->AddComponent<TrackContainer>();
        c->Index = 2;
        piece = engine->CreateObject("Piece")->AddComponent<Piece>();
        piece->trackContainer = c;
        piece->Data.ID = "11";
    }
    Piece* piece = nullptr;
};

TEST_F(RaceLines, ACheckpointReportsOncePerAttemptUnderItsContainerAndPieceId) {
    Play();
    auto* cp = piece->gameObject()->AddComponent<CheckPoint>();
    cp->owner = piece;
    cp->OnTriggerEnter(nullptr);
    EXPECT_EQ(level->currentCheckpointIdentifier, "2-11");
    // Emptied by hand so that a second report, if there were one, would be seen. ResetComponent
    // later clears the checked mark, which lets the same checkpoint report again in a new attempt.
    level->currentCheckpointIdentifier.reset();
    cp->OnTriggerEnter(nullptr);
    EXPECT_FALSE(level->currentCheckpointIdentifier.has_value()) << "checked: no second report";
    cp->ResetComponent();
    cp->OnTriggerEnter(nullptr);
    EXPECT_EQ(level->currentCheckpointIdentifier, "2-11");
}

// The checkpoint sets its mark whether or not the director accepts the report. After a dead
// rider's touch it therefore stays silent until it is reset.
TEST_F(RaceLines, ADeadRiderMarksACheckpointCheckedWithoutRecordingIt) {
    Play();
    auto* cp = piece->gameObject()->AddComponent<CheckPoint>();
    cp->owner = piece;
    character->IsAlive = false;
    cp->OnTriggerEnter(nullptr);
    EXPECT_TRUE(cp->isChecked);
    EXPECT_FALSE(level->currentCheckpointIdentifier.has_value());
}

TEST_F(RaceLines, TheStartLineReportsTheStartOnEveryEntryAndOwnerlessLinesOnlyLog) {
    Play();
    auto* start = piece->gameObject()->AddComponent<StartLine>();
    start->owner = piece;
    for (int i = 0; i < 2; ++i) {
        // Set again on each pass, because the first entry has already cleared it. Unlike a
        // checkpoint, the start line keeps no mark that would stop the second report.
        level->currentCheckpointIdentifier = "2-5";
        start->OnTriggerEnter(nullptr);
        EXPECT_FALSE(level->currentCheckpointIdentifier.has_value());
    }
    auto* orphan = engine->CreateObject("Orphan")->AddComponent<CheckPoint>();
    eng::LogCapture log;
    level->currentCheckpointIdentifier = "2-5";
    orphan->OnTriggerEnter(nullptr);
    orphan->OnTriggerEnter(nullptr);
    // Without an owner there is no identifier to report. The checkpoint is not marked as checked
    // either, so the second entry logs its own error instead of passing silently, and the recorded
    // "2-5" is left alone.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 2u);
    EXPECT_FALSE(orphan->isChecked);
    EXPECT_EQ(level->currentCheckpointIdentifier, "2-5");
}

}  // namespace
