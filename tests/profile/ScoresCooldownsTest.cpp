// Level scores and stars, world-map unlocks, named cooldowns, login days and achievements, and their
// merges.

#include <limits>

#include "ProfileTestEnv.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "profile/ProfileLinks.h"

namespace {

using proftest::ProfileTest;
using Scores = ProfileTest;
using Cooldowns = ProfileTest;
using Achievements = ProfileTest;

// Equals what GetLevelFastestTimeById answers for a level without a usable time. As the largest
// float, it is never beaten by a missing run: any finite time compares as faster.
constexpr float kNoRecord = std::numeric_limits<float>::max();

// Time alone decides whether a run is taken, and the highscore belongs to that run, not to the
// best score. 45.0 loses to 42.5 although it scored 1200; the later 42.5 ties and replaces 900
// with 700. The diamond is kept apart from this: a refused run can still set it, and a taken run
// without one does not clear it.
TEST_F(Scores, FastestRunIsKeptAndTheDiamondStaysCollected) {
    PlayerLevelScoreModel scores;
    EXPECT_TRUE(scores.SetLevelScore(3, 900, 42.5f, false));
    EXPECT_FALSE(scores.SetLevelScore(3, 1200, 45.0f, true));  // slower, but the diamond counts
    EXPECT_TRUE(scores.GetDiamondCollectedById(3));
    EXPECT_EQ(scores.GetLevelHighscoreById(3), 900);
    EXPECT_TRUE(scores.SetLevelScore(3, 700, 42.5f, false));  // as fast: taken, also the lower score
    EXPECT_EQ(scores.GetLevelHighscoreById(3), 700);
    EXPECT_TRUE(scores.GetDiamondCollectedById(3));
    // Asking uses the answer up: the first call reports the new score and the second finds nothing
    // left to report, so a caller must act on the first true.
    EXPECT_TRUE(scores.CheckForNewScoreUnlock(3));
    EXPECT_FALSE(scores.CheckForNewScoreUnlock(3));
    EXPECT_EQ(scores.GetLevelFastestTimeById(4), kNoRecord);
}

// Rows written straight into the list bypass SetLevelScore, as loaded data might. Looking up level
// 2 answers null and leaves one row of the three, so both of its zero-time rows are gone while
// level 1 keeps its 33.0. The size is checked after the lookup for that reason.
TEST_F(Scores, AZeroTimeIsNoRecord) {
    PlayerLevelScoreModel scores;
    scores.levelScores = {{2, 50, 0.0f, true, true}, {1, 10, 33.0f, false, false}, {2, 70, 0.0f, false, true}};
    EXPECT_EQ(scores.GetById(2), nullptr);
    EXPECT_EQ(scores.levelScores.size(), 1u);
    EXPECT_EQ(scores.GetLevelFastestTimeById(2), kNoRecord);
    EXPECT_FLOAT_EQ(scores.GetLevelFastestTimeById(1), 33.0f);
}

// A level counts once for each star grade it reached: level 1 gives bronze and silver, level 4
// gives all three, so 2 + 2 + 1 = 5.
TEST_F(Scores, StarTotalsAndTheFirstLevelNotFinished) {
    PlayerLevelScoreModel scores;
    scores.SetLevelScore(1, 1, 35.0f, false);  // 2 stars
    scores.SetLevelScore(2, 1, 55.0f, false);  // 0 stars
    scores.SetLevelScore(4, 1, 29.0f, false);  // 3 stars
    scores.SetLevelScore(9, 1, 10.0f, false);  // not in the sheet: 0
    EXPECT_EQ(scores.GetTotalBronzeStars(), 2);
    EXPECT_EQ(scores.GetTotalSilverStars(), 2);
    EXPECT_EQ(scores.GetTotalGoldStars(), 1);
    EXPECT_EQ(scores.GetTotalLevelStars(), 5);
    // Level 3 is the first without a run. Level 2 earned no star yet counts as finished, and the
    // runs on 4 and 9 do not move the answer past the gap.
    EXPECT_EQ(scores.GetLastUnlockedLevelBasedOnPlayerLevelAndScores(), 3);
    EXPECT_FALSE(scores.HasUnlockedAllLevels());
    PlayerLevelScoreModel all;
    for (int id = 1; id <= 5; ++id) all.SetLevelScore(id, 1, 20.0f, false);
    // With no unfinished level left the answer stays on the last one, 5, rather than going to 6.
    EXPECT_EQ(all.GetLastUnlockedLevelBasedOnPlayerLevelAndScores(), 5);
    EXPECT_TRUE(all.HasUnlockedAllLevels());
}

// The rows are matched by level id. Levels 4 and 5 exist on the server side with times of 0 and
// -3, which are no valid runs, so three rows remain of five ids.
TEST_F(Scores, MergeTakesTheFasterRunAndEitherDiamond) {
    PlayerLevelScoreModel device, server;
    device.levelScores = {{1, 500, 40.0f, false, false}, {3, 100, 30.0f, true, false}};
    server.levelScores = {{1, 450, 38.0f, true, true}, {2, 300, 60.0f, false, true}, {3, 999, 31.0f, false, true},
                          {4, 1, 0.0f, false, true}, {5, 1, -3.0f, false, true}};
    PlayerLevelScoreModel merged = PlayerLevelScoreModel::Merge(device, server);
    ASSERT_EQ(merged.levelScores.size(), 3u);
    EXPECT_FLOAT_EQ(merged.GetLevelFastestTimeById(1), 38.0f);
    // The score travels with the faster run: 38.0 beats 40.0, so 450 replaces the device's higher
    // 500.
    EXPECT_EQ(merged.GetLevelHighscoreById(1), 450);
    EXPECT_TRUE(merged.GetDiamondCollectedById(1));  // collected on the server side
    // The server's winning row has this flag set and the device's does not; the merge leaves it
    // off, so taking over a server run does not announce an unlock here.
    EXPECT_FALSE(merged.levelScores[0].shouldShowUnlock);
    EXPECT_EQ(merged.GetLevelHighscoreById(2), 300);
    EXPECT_EQ(merged.GetLevelHighscoreById(3), 100);  // the device's faster run
    EXPECT_TRUE(merged.GetDiamondCollectedById(3));
}

TEST_F(Scores, WorldMapUnlocksAndTheirMerge) {
    PlayerWorldmapUnlocksModel map;
    // The return value tells whether the level was unlocked before the call, not whether the call
    // succeeded: false the first time, true on the repeat.
    EXPECT_FALSE(map.UnlockLevel(4));
    EXPECT_TRUE(map.GetIsUnlocked(4));
    EXPECT_TRUE(map.UnlockLevel(4));
    EXPECT_TRUE(map.HasUnlockedWorld(2));
    EXPECT_FALSE(map.HasUnlockedWorld(1));
    EXPECT_FALSE(map.DidShowLevelBlockForLevel(2, false));
    map.SetShowLevelBlockForLevel(2);
    EXPECT_TRUE(map.DidShowLevelBlockForLevel(2, false));

    PlayerWorldmapUnlocksModel device, server;
    device.data = {{5, false, true}};
    server.data = {{5, true, false}, {6, true, false}};
    PlayerWorldmapUnlocksModel merged = PlayerWorldmapUnlocksModel::Merge(device, server);
    ASSERT_EQ(merged.data.size(), 2u);
    // Each flag survives if either side has it: the unlock comes from the server's row for level
    // 5, the shown gate from the device's.
    EXPECT_TRUE(merged.data[0].isUnlocked);
    EXPECT_TRUE(merged.data[0].isLevelGateShown);
    EXPECT_EQ(merged.data[1].levelIdentifier, 6);
}

TEST_F(Cooldowns, AStampRunsForItsSheetLength) {
    PlayerCooldownTimesModel& c = Profile().CooldownTimes;
    EXPECT_EQ(c.GetTimeLeftInSecondsOnCooldown("facebook_tease"), 0);  // never stamped
    c.SetCooldownUtcNow("facebook_tease");                           // 10:00:00 UTC
    c.SetCooldownUtcNow("no_such_row");
    // The stamp lasts one hour. Its end is exclusive, so 11:00:00 is already off with 0 left. At
    // 10:30:00.500 the remaining 1799.5 seconds are cut to 1799, and after the end the count goes
    // on below zero, to -600 at 11:10.
    struct Case {
        int h, m, s, ms;
        bool on;
        int left;
    } cases[] = {{10, 59, 59, 0, true, 1}, {11, 0, 0, 0, false, 0}, {10, 30, 0, 500, true, 1799},
                 {11, 10, 0, 0, false, -600}};
    for (const Case& k : cases) {
        SetUtc(2024, 3, 10, k.h, k.m, k.s, k.ms);
        EXPECT_EQ(c.IsOnCooldown("facebook_tease"), k.on) << k.h << ":" << k.m;
        EXPECT_EQ(c.GetTimeLeftInSecondsOnCooldown("facebook_tease"), k.left) << k.h << ":" << k.m;
        EXPECT_FALSE(c.IsOnCooldown("no_such_row"));
    }
}

// Each name is settled separately, so the result can mix both sides: 200 from the server, 50 from
// the device. The negative stamp of "b" reads as 0, the same as a name never stamped.
TEST_F(Cooldowns, MergeKeepsTheLaterStamp) {
    PlayerCooldownTimesModel device, server;
    device.cooldownTimes = {{"facebook_tease", 100}, {"a", 50}};
    server.cooldownTimes = {{"facebook_tease", 200}, {"worldmap_pack_tease", 300}, {"a", 40}, {"b", -9}};
    PlayerCooldownTimesModel merged = PlayerCooldownTimesModel::Merge(device, server);
    EXPECT_EQ(merged.GetTimeStamp("facebook_tease").Ticks(), 200);
    EXPECT_EQ(merged.GetTimeStamp("a").Ticks(), 50);
    EXPECT_EQ(merged.GetTimeStamp("worldmap_pack_tease").Ticks(), 300);
    EXPECT_EQ(merged.GetTimeStamp("b").Ticks(), 0);
}

TEST_F(Cooldowns, LoginDaysAreFull24HoursAndCountPerMonth) {
    PlayerDailyLoginModel& login = Profile().DailyLogins;
    // The question changes state: a true answer also stamps the day, raises the count and saves
    // once, locally only. Asking again within 24 hours therefore gives false.
    EXPECT_TRUE(login.IsANewLoginDay());
    EXPECT_EQ(login.DailyLoginCount(), 1);
    EXPECT_EQ(login.dailyLoginData.dailyLoginMonth, 3);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(saves[0].online);
    SetUtc(2024, 3, 10, 11, 0);
    EXPECT_FALSE(login.IsANewLoginDay());
    SetUtc(2024, 3, 11, 10, 0);
    EXPECT_TRUE(login.IsANewLoginDay());
    EXPECT_EQ(login.DailyLoginCount(), 2);
    // The month differs from the stored one, so the count restarts at 1 instead of going on to 3.
    SetUtc(2024, 4, 2, 10, 0);
    EXPECT_TRUE(login.IsANewLoginDay());
    EXPECT_EQ(login.DailyLoginCount(), 1);
    // A stamp in the future (the clock was set back) answers false until 24 hours after it.
    Profile().CooldownTimes.SetCooldown("dailylogin", eng::DateTime(2024, 4, 5, 10, 0, 0));
    EXPECT_FALSE(login.IsANewLoginDay());
    SetUtc(2024, 4, 6, 9, 59);
    EXPECT_FALSE(login.IsANewLoginDay());
    SetUtc(2024, 4, 6, 10, 0);
    EXPECT_TRUE(login.IsANewLoginDay());
}

// The month nearest to the current one decides, never the larger count: 5 from March beats 9 from
// February, and in the last pair 2 from January beats 4 under month 0.
TEST_F(Cooldowns, LoginMergeTakesTheNearerMonth) {
    // Now is March.
    PlayerDailyLoginModel device, server;
    device.dailyLoginData = {5, 3};
    server.dailyLoginData = {9, 2};
    EXPECT_EQ(PlayerDailyLoginModel::Merge(device, server).dailyLoginData.dailyLoginCount, 5);
    device.dailyLoginData = {4, 1};
    server.dailyLoginData = {2, 3};
    EXPECT_EQ(PlayerDailyLoginModel::Merge(device, server).dailyLoginData.dailyLoginCount, 2);
    device.dailyLoginData = {4, 0};
    server.dailyLoginData = {2, 1};
    EXPECT_EQ(PlayerDailyLoginModel::Merge(device, server).dailyLoginData.dailyLoginCount, 2);
}

TEST_F(Achievements, ProgressMergeAndReward) {
    PlayerAchievementModel a;
    a.SetAchievementProgress(7, 100.0);
    EXPECT_TRUE(a.DidCompleteAchievement(7));
    // A direct set overwrites even with less, so completion can be lost again. The merge below
    // differs: it keeps the higher progress for each id.
    a.SetAchievementProgress(7, 40.0);
    EXPECT_FALSE(a.DidCompleteAchievement(7));

    PlayerAchievementModel device, server;
    device.data = {{7, 40.0}};
    device.goldEarnedInRaces = 1500;
    device.destructablesKilledInRaces = 30;
    server.data = {{7, 100.0}, {9, 20.0}};
    server.goldEarnedInRaces = 900;
    server.destructablesKilledInRaces = 45;
    server.completedNewAchievement = true;
    PlayerAchievementModel merged = PlayerAchievementModel::Merge(device, server);
    EXPECT_TRUE(merged.DidCompleteAchievement(7));
    EXPECT_DOUBLE_EQ(merged.GetById(9)->progress, 20.0);
    // The race counters take the larger side one by one and are not summed: 1500 from the device,
    // 45 from the server.
    EXPECT_DOUBLE_EQ(merged.goldEarnedInRaces, 1500);
    EXPECT_DOUBLE_EQ(merged.destructablesKilledInRaces, 45);
    EXPECT_TRUE(merged.completedNewAchievement);

    {
        eng::LogCapture log;
        Profile().Achievements.GiveAchievementReward(7);  // no reward manager in the scene
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to show achievement reward!"));
    }
    std::vector<std::pair<RewardSource, int>> granted;
    // The links are read when a reward is given, so setting them here turns the same call that
    // just failed into a grant.
    ProfileLinks::Get().rewardManagerExists = [] { return true; };
    ProfileLinks::Get().rewardBundle = [&](RewardSource s, const DataReward& d, const std::string& location) {
        granted.emplace_back(s, d.diamondAmount);
        EXPECT_EQ(location, "Ingame");
    };
    Profile().Achievements.GiveAchievementReward(7);
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted[0], std::make_pair(RewardSource::Achievement, 10));
    // A fresh capture is needed because the same message was logged earlier; this one can be
    // satisfied by achievement 8 alone.
    eng::LogCapture log;
    Profile().Achievements.GiveAchievementReward(8);  // no sheet row
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Unable to show achievement reward!"));
    EXPECT_EQ(granted.size(), 1u);
}

}  // namespace
