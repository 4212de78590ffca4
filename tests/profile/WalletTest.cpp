// Gold, diamonds and experience: grants and spendings with their tracking, the automatic save, the
// merge of the device's changes into the server's balance, and level-ups.

#include <climits>

#include "ProfileTestEnv.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/data/DateTime.h"
#include "profile/ProfileLinks.h"
#include "services/NubraWalletUtil.h"

namespace {

using proftest::ProfileTest;
using Wallet = ProfileTest;

// A change is applied whole or not at all: 5 - 10 is refused and leaves 5 instead of stopping at
// 0, while 5 - 5 may reach 0 exactly. At the top INT_MAX is allowed and one more is refused.
// INT_MIN is the awkward delta because its negation does not fit an int.
TEST_F(Wallet, AddGoldTable) {
    struct Case {
        int start, delta;
        bool ok;
        int balance;
    } cases[] = {
        {5, -10, false, 5},  {5, -5, true, 0},        {0, 10, true, 10},
        {INT_MAX - 1, 1, true, INT_MAX}, {INT_MAX, 1, false, INT_MAX}, {10, INT_MIN, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.delta);
        // All cases use the same reason, so an entry left from an accepted case would make a later
        // refused one look queued.
        NubraWalletUtil::ResetForTests();
        PlayerCurrencyModel wallet;
        wallet.currencyData.goldAmount = c.start;
        int events = 0;
        auto id = PlayerCurrencyModel::onUserCurrencyDataUpdated.Subscribe([&](int, int) { ++events; });
        EXPECT_EQ(wallet.AddGold(c.delta, "Reason", "Where", "", true, false, true), c.ok);
        // The event is static and outlives this pass of the loop, while the handler holds a
        // reference to the local counter.
        PlayerCurrencyModel::onUserCurrencyDataUpdated.Unsubscribe(id);
        EXPECT_EQ(wallet.currencyData.goldAmount, c.balance);
        // The difference records what was really applied: 1 for INT_MAX - 1 plus 1, and 0 for a
        // refusal.
        EXPECT_EQ(wallet.currencyData.diffGoldSinceUpdate, c.ok ? c.balance - c.start : 0);
        EXPECT_EQ(NubraWalletUtil::Queued("Reason") != nullptr, c.ok);
        EXPECT_EQ(events, 0);  // no save asked: no event
        EXPECT_TRUE(saves.empty());
    }
}

TEST_F(Wallet, SpendingIsQueuedUnderItsReasonAndTheAutomaticSaveRaisesTheEventWhenItAnswers) {
    PlayerCurrencyModel& wallet = Profile().Currencies;
    wallet.currencyData.diamondAmount = 10;
    std::vector<std::pair<int, int>> events;
    PlayerCurrencyModel::onUserCurrencyDataUpdated.Subscribe([&](int g, int d) { events.emplace_back(g, d); });
    // The sixth argument asks for the automatic save; the table above passes false there and sees
    // neither a save nor an event.
    ASSERT_TRUE(wallet.AddDiamonds(-3, "Item Bought", "Store", "item", true, true, true));
    const auto* entry = NubraWalletUtil::Queued("Item Bought");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Location(), "Store");
    ASSERT_EQ(entry->TrackingCurrencies().size(), 1u);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].online);
    EXPECT_TRUE(events.empty());  // only once the save has answered
    AnswerSaves(false);          // whatever its result
    ASSERT_EQ(events.size(), 1u);
    // The event carries the balances, gold then diamonds, not the change: 0 gold and 10 - 3 = 7
    // diamonds.
    EXPECT_EQ(events[0], std::make_pair(0, 7));
    EXPECT_GT(wallet.currencyData.latestUpdateTimeUTC, 0);
    // Untracked changes leave the difference alone.
    ASSERT_TRUE(wallet.AddDiamonds(4, "Other", "Store", "", false, false, true));
    // The balance itself moved on to 7 + 4 = 11; the difference holds just the tracked -3.
    EXPECT_EQ(wallet.currencyData.diffDiamondsSinceUpdate, -3);
}

TEST_F(Wallet, MergeAddsTheDevicesChangesToTheServersBalanceWithinRange) {
    // A refused server wallet (negative, overflowing with the device's changes, stamped beyond
    // tomorrow) leaves the device's 999 gold and 3 diamonds.
    constexpr int kRefused = -1;
    // The limit for a server stamp is one day ahead of now. The accepted case sits one tick inside
    // it and the refused one a full second outside, so it stays refused even if the clock moves on
    // a little before the merge.
    const int64_t now = eng::DateTime::UtcNow().Ticks();
    const int64_t day = eng::TimeSpan::TicksPerDay;
    // The result is the server's balance plus the device's difference: 100 + 10 = 110. A sum below
    // zero is raised to 0 (5 - 20), whereas a sum above INT_MAX refuses the whole server wallet
    // instead of being cut. INT_MAX - 10 plus 10 just fits. INT64_MAX as a stamp checks that the
    // comparison with tomorrow does not itself overflow.
    struct Case {
        int server, deviceDiff;
        int64_t stamp;
        int merged;
    } cases[] = {
        {100, 10, 0, 110},
        {5, -20, 0, 0},
        {0, 0, 0, 0},
        {100, 10, now + day - 1, 110},
        {INT_MAX - 10, 10, 0, INT_MAX},
        {INT_MAX, 10, 0, kRefused},
        {INT_MAX, INT_MAX, 0, kRefused},
        {-50, 10, 0, kRefused},
        {100, 10, now + day + eng::TimeSpan::TicksPerSecond, kRefused},
        {100, 10, INT64_MAX, kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.server << " + " << c.deviceDiff << " at " << c.stamp);
        PlayerCurrencyModel device, server;
        // The device's own balance must not enter an accepted result, so 999 and 3 differ from
        // every expected sum and show up only after a refusal.
        device.currencyData.goldAmount = 999;
        device.currencyData.diffGoldSinceUpdate = c.deviceDiff;
        device.currencyData.diamondAmount = 3;
        device.currencyData.diffDiamondsSinceUpdate = c.deviceDiff;
        server.currencyData.goldAmount = c.server;
        server.currencyData.diamondAmount = c.server;
        server.currencyData.latestUpdateTimeUTC = c.stamp;
        // A fresh capture for each case keeps an earlier refusal's warning from counting for this
        // one.
        eng::LogCapture log;
        PlayerCurrencyModel merged = PlayerCurrencyModel::Merge(device, server);
        EXPECT_EQ(log.Contains(eng::LogLevel::Warning, "The server's wallet was refused"), c.merged == kRefused);
        EXPECT_EQ(merged.currencyData.goldAmount, c.merged == kRefused ? 999 : c.merged);
        EXPECT_EQ(merged.currencyData.diamondAmount, c.merged == kRefused ? 3 : c.merged);
        // Still the device's to add until a copy holding them is accepted.
        EXPECT_EQ(merged.currencyData.diffGoldSinceUpdate, c.deviceDiff);
        // The server's stamp is not taken over, not even in the case where a stamp almost a day
        // ahead was accepted.
        EXPECT_EQ(merged.currencyData.latestUpdateTimeUTC, 0);
    }
}

TEST_F(Wallet, ExperienceAcrossTwoLevelsLevelsUpOnceAndIsCappedAtTheLastLevel) {
    std::vector<std::string> levelUps;
    ProfileLinks::Get().rewardLevelUp = [&](const std::string& location) { levelUps.push_back(location); };
    std::vector<int> shown;
    PlayerExperienceModel::onUserLevelDataUpdated.Subscribe([&](int level, float) { shown.push_back(level); });
    PlayerExperienceModel& xp = Profile().Experience;
    // The second argument turns on the level-up check, and with it the cap. One gain that crosses
    // two levels gives one reward call and one event, with the final level 3; level 2 is not
    // announced.
    xp.AddExperience(260, true, true);  // 0 -> 260: levels 2 and 3
    EXPECT_EQ(xp.PlayerLevel(), 3);
    EXPECT_EQ(xp.PreviousLevel, 1);
    ASSERT_EQ(levelUps.size(), 1u);
    EXPECT_EQ(levelUps[0], "Ingame");
    EXPECT_EQ(shown, std::vector<int>{3});
    xp.AddExperience(10000, true, false);  // beyond the last level
    // 260 + 10000 would be 10260; the points stop at 501, and reaching the top still counts as a
    // level-up.
    EXPECT_EQ(xp.data.experience, 501);    // MaximumLevelXP
    EXPECT_TRUE(xp.IsAtMaxLevel());
    EXPECT_EQ(levelUps.size(), 2u);
    xp.AddExperience(50, true, true);  // at the top: nothing
    EXPECT_EQ(xp.data.experience, 501);
    EXPECT_EQ(levelUps.size(), 2u);

    // 400 + 400 passes the top of 501 because neither the cap nor the reward runs on this path.
    PlayerExperienceModel uncapped;
    uncapped.AddExperience(400, false, true);
    uncapped.AddExperience(400, false, true);
    EXPECT_EQ(uncapped.data.experience, 800);  // no cap without the level-up check
    EXPECT_EQ(levelUps.size(), 2u);
}

TEST_F(Wallet, ManualLevelUpCheck) {
    int levelUps = 0;
    ProfileLinks::Get().rewardLevelUp = [&](const std::string&) { ++levelUps; };
    PlayerExperienceModel xp;
    EXPECT_FALSE(xp.CheckLevelUpManually(false));  // fresh: no previous points
    // Writing the points directly leaves the previous points unset. The gain that follows records
    // 50 as the previous value, which gives the manual check something to compare with 110.
    xp.data.experience = 50;
    xp.AddExperience(60, false, true);  // previous 50 (level 1), now 110 (level 2)
    EXPECT_TRUE(xp.CheckLevelUpManually(false));
    EXPECT_EQ(xp.PreviousLevel, 1);
    // Without that step a repeated check would reward the same level-up again.
    EXPECT_FALSE(xp.CheckLevelUpManually(false));  // the level-up moved the previous points on
    EXPECT_EQ(levelUps, 1);
}

TEST_F(Wallet, AFirstGainFromNoPointsStillLevelsUpButALoadedProfileIsNotGrantedAgain) {
    int levelUps = 0;
    ProfileLinks::Get().rewardLevelUp = [&](const std::string&) { ++levelUps; };
    // A grant's points added without the check, from 0 (level 1) to 110 (level 2).
    PlayerExperienceModel fresh;
    fresh.AddExperience(110, false, true);
    // A known 0 is different from an unknown previous value. Here 0 was recorded by the gain, so
    // the rise to 110 counts as a level-up.
    EXPECT_EQ(fresh.previousExperience, 0);
    EXPECT_TRUE(fresh.CheckLevelUpManually(false));
    EXPECT_EQ(fresh.PreviousLevel, 1);
    EXPECT_EQ(levelUps, 1);
    // A profile read at start-up: its points are old, the previous points unknown.
    PlayerExperienceModel loaded;
    loaded.data.experience = 300;
    // 300 points are well above level 1, but without previous points there is no rise to reward.
    // Treating unknown as 0 would grant old levels again at each start.
    EXPECT_FALSE(loaded.CheckLevelUpManually(false));
    EXPECT_EQ(levelUps, 1);
    // A merge keeps what the device knew.
    EXPECT_FALSE(PlayerExperienceModel::Merge(loaded, fresh).CheckLevelUpManually(false));
    // Both sides hold 300 points, but this device gained them from a known 0. The merge must keep
    // that 0, or the level-up still owed would be lost.
    PlayerExperienceModel gained;
    gained.AddExperience(300, false, false);
    EXPECT_TRUE(PlayerExperienceModel::Merge(gained, loaded).CheckLevelUpManually(false));
    EXPECT_EQ(levelUps, 2);
}

// The side with more points wins as a whole: its previous level, and for the device its previous
// points, come along with them. The second merge swaps the arguments to show that the position
// does not decide. Points are not added up, since 300 and 200 stay 300.
TEST_F(Wallet, ExperienceMergeKeepsTheRicherSide) {
    PlayerExperienceModel device, server;
    device.data.experience = 300;
    device.PreviousLevel = 2;
    device.previousExperience = 280;
    server.data.experience = 200;
    server.PreviousLevel = 1;
    PlayerExperienceModel a = PlayerExperienceModel::Merge(device, server);
    EXPECT_EQ(a.data.experience, 300);
    EXPECT_EQ(a.PreviousLevel, 2);
    EXPECT_EQ(a.previousExperience, 280);
    PlayerExperienceModel b = PlayerExperienceModel::Merge(server, device);
    EXPECT_EQ(b.data.experience, 300);
    EXPECT_EQ(b.PreviousLevel, 2);
    server.data.experience = 900;  // beyond the top: the top
    EXPECT_EQ(PlayerExperienceModel::Merge(device, server).data.experience, 501);
}

}  // namespace
