// The race score: the combo and its multiplier, pickups, checkpoints and their snapshot, retries, the
// combo cap from the character's third stat, and the race timer on real time.

#include "RaceFixture.h"
#include "data/DataCharacterModel.h"
#include "data/DataStatUpgradeModel.h"
#include "race/ScoreManager.h"

namespace {

class Score : public RaceFixture {
protected:
    // The stunt is set to a round 100 points before the component is made, so the sums in the
    // tests can be read off as multiples of 100.
    void SetUp() override {
        RaceFixture::SetUp();
        SetSetting("stunt_front360", "100");
        score = engine->CreateObject("Score")->AddComponent<ScoreManager>();
    }
    ScoreManager* score = nullptr;
};

// The stunts come at 0, 0.5 and 1 s with the multipliers 1, 2 and 3 and the doubler on: 200 + 400
// + 600 = 1200. All of it stays pending until 2 s after the third. The loop does not wait after
// that one, so 1.9 s is still inside the window and 2.1 s is outside.
TEST_F(Score, ThreeDoubledStuntsUnderCapFiveBankTwelveHundredTwoSecondsAfterTheLast) {
    score->SetPowerupMultiplier(true);
    std::vector<int> multipliers;
    for (int i = 0; i < 3; ++i) {
        multipliers.push_back(score->OnStunt("stunt_front360"));
        if (i < 2) engine->RunSeconds(0.5);
    }
    EXPECT_EQ(multipliers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(score->DelayedScore(), 100 * 1 * 2 + 100 * 2 * 2 + 100 * 3 * 2);
    EXPECT_EQ(score->NormalScore(), 0);
    engine->RunSeconds(1.9);
    EXPECT_EQ(score->NormalScore(), 0) << "the window closes 2 s after the last event";
    engine->RunSeconds(0.2);
    EXPECT_EQ(score->NormalScore(), 1200);
    EXPECT_EQ(score->DelayedScore(), 0);
    EXPECT_EQ(score->activeMultiplier, 1);
}

// Even steps are stunts and odd ones obstacles, and both push the same combo. Each call returns
// the multiplier applied to that event, which climbs by one until it meets the cap of 5.
TEST_F(Score, SevenEventsInOneWindowClimbToTheCapAndStay) {
    std::vector<int> multipliers;
    for (int i = 0; i < 7; ++i)
        multipliers.push_back(i % 2 ? score->OnObstacleDestroyed("des_boy") : score->OnStunt("stunt_front360"));
    EXPECT_EQ(multipliers, (std::vector<int>{1, 2, 3, 4, 5, 5, 5}));
}

TEST_F(Score, TheWindowRunsOnScaledTimeAndStandsStillWhilePaused) {
    score->OnStunt("stunt_front360");
    GameController::PauseGame();
    engine->RunSeconds(5.0);
    EXPECT_EQ(score->NormalScore(), 0);
    GameController::ResumeGame();
    engine->RunSeconds(2.1);
    EXPECT_EQ(score->NormalScore(), 100);
}

TEST_F(Score, PickupsAddTheirGoldAtOnceWithoutTouchingTheCombo) {
    SetReward("pickup_coin", Gold(3));
    score->SetPowerupMultiplier(true);
    score->OnStunt("stunt_front360");
    engine->RunSeconds(1.5);
    // The coin's 3 gold is doubled and banked at once: 6. The return value leaves out the 200
    // still pending from the stunt.
    EXPECT_EQ(score->OnItemPickedUp("pickup_coin"), 6);
    EXPECT_EQ(score->activeMultiplier, 2) << "a coin leaves the combo as it is";
    // 1.5 + 0.6 = 2.1 s have passed since the stunt, so its window has closed; restarted by the
    // coin, it would be just 0.6 s old.
    engine->RunSeconds(0.6);
    EXPECT_EQ(score->NormalScore(), 6 + 200) << "the window was not restarted by the coin";
}

TEST_F(Score, PickupsWithoutARewardRowAndTheDiamond) {
    score->SetPowerupMultiplier(true);
    eng::LogCapture log;
    // Without a reward row a pickup is worth 1, doubled to 2. The return value is the running
    // total and not the item's own worth, which is why the diamond below still returns 2.
    EXPECT_EQ(score->OnItemPickedUp("pickup_nothing_like_it"), 2);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unknown pickup!"));
    EXPECT_EQ(score->OnItemPickedUp("pickup_diamond"), 2) << "the diamond scores nothing";
    EXPECT_TRUE(score->DidCollectDiamond());
    EXPECT_EQ(score->currentScoreData.pickupsHit, 2);
#ifdef NDEBUG
    // Release builds know no score cheat: the developer pickup is just an unknown one.
    EXPECT_EQ(score->OnItemPickedUp("cheat_setscore_5000"), 4);
#endif
}

TEST_F(Score, CheckpointBonusAndTheSnapshotThatBanksThePendingCombo) {
    SetReward("endless_milestone_reward", std::nullopt);
    score->OnStunt("stunt_front360");
    EXPECT_EQ(score->OnCheckpointReached(), 100) << "100 without the milestone reward";
    EXPECT_EQ(score->checkpointScoreData.normalScore, 200) << "the pending combo counts as banked in the snapshot";
    EXPECT_EQ(score->checkpointScoreData.delayedScore, 0);
    EXPECT_EQ(score->DelayedScore(), 100) << "the running race keeps it pending";
    SetReward("endless_milestone_reward", Gold(50));
    score->SetPowerupMultiplier(true);
    // 100 from the first checkpoint + 50 x 2 = 200; the stunt's 100 is still pending and not in
    // the returned total.
    EXPECT_EQ(score->OnCheckpointReached(), 200);
    EXPECT_EQ(score->currentScoreData.checkpointsReached, 2);
}

TEST_F(Score, RetriesAtACheckpointCountAndAStartFromTheBeginningClearsThem) {
    score->OnStunt("stunt_front360");
    score->OnCheckpointReached();      // the shipped milestone reward: 50 gold
    score->OnStunt("stunt_front360");  // pending at death: lost by the retry
    // The second flag takes the score back to the checkpoint's snapshot, 50 + 100 from the stunt
    // pending at that time; without it the score goes to 0. The first flag, when set, clears the
    // retry count as well.
    score->Reset(false, true);
    EXPECT_EQ(score->NormalScore(), 50 + 100);
    EXPECT_EQ(score->DelayedScore(), 0);
    EXPECT_EQ(score->currentScoreData.retriesDone, 1);
    score->Reset(false, true);
    EXPECT_EQ(score->currentScoreData.retriesDone, 2);
    score->Reset(false, false);
    EXPECT_EQ(score->currentScoreData.retriesDone, 3) << "a retry from the start without a full reset counts";
    EXPECT_EQ(score->NormalScore(), 0);
    score->Reset(true, false);
    EXPECT_EQ(score->currentScoreData.retriesDone, 0);
    EXPECT_EQ(score->CreateScoreCollection().retriesDone, 0);
}

TEST_F(Score, TheSummaryLeavesOutAPendingComboAndTotalsTheGameScore) {
    SetReward("pickup_coin", Gold(1));
    score->OnItemPickedUp("pickup_coin");
    score->OnStunt("stunt_front360");
    auto s = score->CreateScoreCollection();
    EXPECT_EQ(s.gameScore, 1);
    EXPECT_EQ(s.GetTotalScore(), 1);
    EXPECT_EQ(s.stuntCount, 1);
    score->OnFinishReached();
    EXPECT_EQ(score->CreateScoreCollection().gameScore, 101);
}

TEST_F(Score, AMissingStuntSettingScoresNothingInsteadOfAHugeNegative) {
    SetSetting("stunt_front360", std::nullopt);
    eng::LogCapture log;
    score->OnStunt("stunt_front360");
    EXPECT_EQ(score->DelayedScore(), 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "stunt_front360"));
}

struct CapCase {
    float value1;
    int cap;
};
class ComboCap : public Score, public ::testing::WithParamInterface<CapCase> {};

TEST_P(ComboCap, TheThirdStatsEffectRoundsHalvesToEven) {
    auto sheet = OwnSheet();
    // A copy of the model: the loop edits its rows, and they take effect when a new model is built
    // from them and put into the sheet.
    auto stats = *sheet->StatUpgrades;
    const DataCharacter* mia = sheet->Characters->GetCharacterByIdentifier("CH_Mia");
    ASSERT_NE(mia, nullptr);
    int level = mia->startingStatThree;  // Mia owns no stat upgrades
    for (auto& row : stats.data)
        if (row.upgradeStep == level) row.ch_statEffect_3.value1 = GetParam().value1;
    sheet->StatUpgrades = std::make_shared<DataStatUpgradeModel>(stats.data);
    // None of the accepted cases expects 5, so a cap left unchanged shows up in them, while the
    // refused case must find the 5 again.
    score->multiplierCap = 5;
    score->SetMultiplierCap();
    EXPECT_EQ(score->multiplierCap, GetParam().cap);
}

// 7.5 lies between 7 and 8 and goes to the even 8; 6.5 goes to the even 6, where rounding halves
// up would give 7.
INSTANTIATE_TEST_SUITE_P(Values, ComboCap,
                         ::testing::Values(CapCase{7.5f, 8}, CapCase{6.5f, 6}, CapCase{9.4f, 9},
                                           CapCase{0.1f, 5} /* below 1: refused, the cap stays */));

TEST_F(Score, TheShippedSheetGivesMiaACapOfFive) {
    score->SetMultiplierCap();
    EXPECT_EQ(score->multiplierCap, 5);
}

// 1 s while paused and 0.5 s after the restart add up to 1.5; the 3 s in between, with the timer
// stopped, do not count.
TEST_F(Score, TheTimerRunsOnRealTimeAndContinuesWhereItStopped) {
    score->StartTimer();
    GameController::PauseGame();  // slow motion and pauses do not slow the race time
    engine->RunSeconds(1.0);
    EXPECT_NEAR(score->GameTime(), 1.0, 0.05);
    score->StopTimer();
    engine->RunSeconds(3.0);
    score->StartTimer();
    engine->RunSeconds(0.5);
    EXPECT_NEAR(score->GameTime(), 1.5, 0.05);
    score->ResetTimer();
    engine->RunFrames(1);
    EXPECT_LT(score->GameTime(), 0.05);
}

}  // namespace
