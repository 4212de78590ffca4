// Try-outs counted per local calendar day, and bought packs with their inclusion rule and contents.

#include "ProfileTestEnv.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "services/NubraWalletUtil.h"

namespace {

using proftest::ProfileTest;
using TryOuts = ProfileTest;
using Packs = ProfileTest;

// The daily amount is 2 here, and the day is the local calendar day, not a span of 24 hours: ten
// minutes after being used up at 23:50 the try-outs are back. The end of January is crossed so
// that a comparison of the day number alone (31 against 1) would show.
TEST_F(TryOuts, AttemptsRenewOnTheNextLocalDayAcrossAMonthEnd) {
    SetZone(120);                    // local = UTC + 2 h
    SetUtc(2024, 1, 31, 21, 50);     // 23:50 local on the 31st
    PlayerTryOutModel& t = Profile().TryOuts;
    EXPECT_TRUE(t.IsTryOutAvailable());
    EXPECT_EQ(t.TryoutsRemainingToday, 2);
    // The first argument is the selection to return to, the second the item to try. Each accepted
    // call takes one from the remaining count: 2, 1, 0.
    EXPECT_TRUE(t.TryOutIdentifier("CH_FREE", "CH_A"));
    EXPECT_TRUE(t.TryOutIdentifier("CH_FREE", "CH_B"));
    EXPECT_EQ(t.TryoutsRemainingToday, 0);
    EXPECT_FALSE(t.TryOutIdentifier("CH_FREE", "CH_F"));
    EXPECT_EQ(t.CurrentTryingOutIdentifier, "CH_B");  // the refused one changed nothing
    // CH_A and CH_B are recorded; the refused CH_F leaves no entry.
    EXPECT_EQ(t.data.size(), 2u);
    SetUtc(2024, 1, 31, 21, 59, 59);  // 23:59:59 local: still the same day
    EXPECT_FALSE(t.IsTryOutAvailable());
    SetUtc(2024, 1, 31, 22, 0, 0);  // 00:00 local on 1 February
    // The query itself renews the count. It stood at 0 after the two try-outs, and nothing but
    // clock changes and these queries come between that and the 2 read next.
    EXPECT_TRUE(t.IsTryOutAvailable());
    EXPECT_EQ(t.TryoutsRemainingToday, 2);
    // The stamp holds the local time of the latest try-out.
    ASSERT_TRUE(t.IncrementTryOutAmount());
    // In UTC this moment is still 31 January, 22:00. A stamp taken in UTC would put the try-out on
    // the day before and fail here.
    EXPECT_EQ(Profile().CooldownTimes.GetTimeStamp("daily_tryout_attempts"),
              eng::DateTime(2024, 2, 1, 0, 0, 0));
}

TEST_F(TryOuts, WithoutTheSettingOneTryOutPerNewDay) {
    // An empty settings list leaves no daily amount to renew the count from, so the change of day
    // alone decides.
    DataManager::DataSheet()->Settings = std::make_shared<DataSettingsModel>(std::vector<DataSetting>{});
    PlayerTryOutModel& t = Profile().TryOuts;
    EXPECT_TRUE(t.IncrementTryOutAmount());
    EXPECT_EQ(t.TryoutsRemainingToday, -1);
    // Refused because a try-out was already made on this day. The count stays at -1, as the next
    // accepted one shows by taking it to -2.
    EXPECT_FALSE(t.IncrementTryOutAmount());
    SetUtc(2024, 3, 11, 9, 0);
    EXPECT_TRUE(t.IncrementTryOutAmount());
    // The new day did not reset the count. It runs on below zero, so a negative count by itself
    // does not refuse a try-out here.
    EXPECT_EQ(t.TryoutsRemainingToday, -2);
}

TEST_F(TryOuts, FinishingRestoresTheSelectionBefore) {
    PlayerData& p = Profile();
    p.RideSkinSelections.SelectSkin("RI_FREE");
    ASSERT_TRUE(p.TryOuts.TryOutIdentifier("RI_FREE", "RI_A"));
    p.RideSkinSelections.SelectSkin("RI_A");
    p.TryOuts.FinishCurrentTryOut();
    EXPECT_EQ(p.RideSkinSelections.GetSelectedIdentifier(), "RI_FREE");
    EXPECT_FALSE(p.TryOuts.CurrentTryingOutIdentifier.has_value());
    // Finishing empties the current identifier but keeps the latest, so what was tried last can
    // still be read afterwards.
    EXPECT_EQ(p.TryOuts.LatestTryingOutIdentifier, "RI_A");
    // An empty earlier selection selects nothing.
    ASSERT_TRUE(p.TryOuts.TryOutIdentifier("", "RI_B"));
    p.RideSkinSelections.SelectSkin("RI_B");
    p.TryOuts.FinishCurrentTryOut();
    EXPECT_EQ(p.RideSkinSelections.GetSelectedIdentifier(), "RI_B");
}

// CH_A is known to both sides and appears once; the server's RI_B follows the device's entries.
// The remaining count is the device's 1, neither the server's 5 nor a sum. The running try-out
// survives the merge, but the coming-back flag does not, although the device had it set.
TEST_F(TryOuts, MergeUnitesTheTriedIdentifiersAndKeepsTheDevicesDay) {
    PlayerTryOutModel device, server;
    device.data = {{"CH_A"}};
    device.TryoutsRemainingToday = 1;
    device.CurrentTryingOutIdentifier = "CH_A";
    device.IsComingBackFromTryoutSession = true;
    server.data = {{"CH_A"}, {"RI_B"}};
    server.TryoutsRemainingToday = 5;
    PlayerTryOutModel merged = PlayerTryOutModel::Merge(device, server);
    ASSERT_EQ(merged.data.size(), 2u);
    EXPECT_EQ(merged.data[1].identifier, "RI_B");
    EXPECT_EQ(merged.TryoutsRemainingToday, 1);
    EXPECT_EQ(merged.CurrentTryingOutIdentifier, "CH_A");
    EXPECT_FALSE(merged.IsComingBackFromTryoutSession);
}

// In these cases a bought pack covers its own id and lower ones: 3 covers 2 and 4 covers 0, but 3
// does not cover 7. With nothing bought not even 0 is covered, and a negative id still covers
// itself.
TEST_F(Packs, InclusionRule) {
    struct Case {
        std::vector<int> bought;
        int asked;
        bool covered;
    } cases[] = {{{3}, 2, true}, {{2}, 3, false}, {{7}, 7, true}, {{4}, 0, true}, {{6}, 5, true},
                 {{1}, 3, false}, {{}, 0, false}, {{3}, 7, false}, {{-2}, -2, true}};
    for (const Case& c : cases) {
        PlayerPackDataModel packs;
        for (int id : c.bought) packs.playerBoughtPacks.push_back(PlayerPackData{id, 0});
        EXPECT_EQ(packs.DidPlayerBuyPackContents(c.asked), c.covered) << "asked " << c.asked;
    }
}

TEST_F(Packs, PurchaseRecordsOnceAndGrantsEveryTime) {
    PlayerData& p = Profile();
    p.Packs.PurchasePack(2, eng::DateTime(2024, 3, 10), "IAP", "Store", true);
    p.Packs.PurchasePack(2, eng::DateTime(2024, 3, 11), "IAP", "Store", true);
    ASSERT_EQ(p.Packs.playerBoughtPacks.size(), 1u);
    EXPECT_EQ(p.Packs.playerBoughtPacks[0].timestamp, eng::DateTime(2024, 3, 10).Ticks());
    // Two grants of 5 add up although there is one record, and that record keeps the first
    // purchase's date. The tracked difference grows with the balance.
    EXPECT_EQ(p.Currencies.currencyData.diamondAmount, 10);
    EXPECT_EQ(p.Currencies.currencyData.diffDiamondsSinceUpdate, 10);
    EXPECT_TRUE(saves.empty());  // the caller saves
    p.Packs.PurchasePack(99, eng::DateTime(2024, 3, 10), "IAP", "Store", true);  // unknown: nothing
    EXPECT_EQ(p.Packs.playerBoughtPacks.size(), 1u);
}

TEST_F(Packs, AllCharactersUnlocksEachWithItsFixedRide) {
    PlayerData& p = Profile();
    p.Packs.PurchasePack(3, eng::DateTime(2024, 3, 10), "IAP", "Store", false);
    EXPECT_EQ(p.Currencies.currencyData.goldAmount, 100);
    for (const char* id : {"CH_A", "CH_B", "CH_FREE", "CH_F"}) EXPECT_TRUE(p.CharacterUnlocks.HasUnlocked(id)) << id;
    EXPECT_TRUE(p.RideUnlocks.HasUnlocked("RI_B"));
    // A ride comes along only as a character's fixed ride, so RI_A stays locked.
    EXPECT_FALSE(p.RideUnlocks.HasUnlocked("RI_A"));
}

TEST_F(Packs, AContentThatIsNoNumberGrantsNothing) {
    PlayerData& p = Profile();
    eng::LogCapture log;
    p.Packs.PurchasePack(7, eng::DateTime(2024, 3, 10), "IAP", "Store", false);  // its prize "PACK_5"
    EXPECT_EQ(p.Currencies.currencyData.diamondAmount, 0);
    // The purchase is recorded even though its prize could not be granted; the error in the log is
    // what tells of it.
    EXPECT_TRUE(p.Packs.DidBuyPack(7));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "no whole number"));
}

// Records are matched by identifier, not by time: pack 3 keeps the device's 30 over the server's
// 99. The server's pack 5, unknown to the device, is appended, giving 1, 3, 5.
TEST_F(Packs, MergeKeepsTheLocalRecordsFirst) {
    PlayerPackDataModel device, server;
    device.playerBoughtPacks = {{1, 10}, {3, 30}};
    server.playerBoughtPacks = {{3, 99}, {5, 50}};
    PlayerPackDataModel merged = PlayerPackDataModel::Merge(device, server);
    ASSERT_EQ(merged.playerBoughtPacks.size(), 3u);
    EXPECT_EQ(merged.playerBoughtPacks[1].timestamp, 30);
    EXPECT_EQ(merged.playerBoughtPacks[2].identifier, 5);
}

}  // namespace
