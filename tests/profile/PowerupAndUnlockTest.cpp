// Powerup stocks and their merge; owned characters and rides, their purchases and stat steps, their
// merge, and the selection with its fixed partner.

#include <climits>

#include "ProfileTestEnv.h"
#include "data/DataCharacterModel.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "profile/ProfileLinks.h"
#include "services/NubraWalletUtil.h"

namespace {

using proftest::ProfileTest;
using Powerups = ProfileTest;
using Unlocks = ProfileTest;

// Uses a model of its own, outside the profile; its changes still reach the save list and the
// wallet queue that the test looks at.
TEST_F(Powerups, LookupsMakeRecordsAndSpendingBeyondTheStockIsRefused) {
    PlayerPowerupModel model;
    EXPECT_EQ(model.GetPowerupCount("PU_Shield"), 0);
    // Asking for a count has a side effect: the missing record is created with 0. Code that walks
    // the records must expect such empty ones.
    ASSERT_EQ(model.data.size(), 1u);
    EXPECT_EQ(model.data[0].powerupType, "PU_Shield");
    EXPECT_EQ(model.GetSelectedPowerupCount(), 0);  // no selection: a record for ""
    EXPECT_EQ(model.data.size(), 2u);
    // The result tells whether the selection changed, so choosing the same powerup again gives
    // false.
    EXPECT_TRUE(model.SelectPowerup("PU_Shield"));
    EXPECT_FALSE(model.SelectPowerup("PU_Shield"));
    // Taking 1 from a stock of 0 is refused before anything is queued or saved, as the next two
    // checks show.
    EXPECT_FALSE(model.AddPowerupCount("PU_SuperTurbo", -1, "Powerup Used", "Ingame", true, true));
    EXPECT_EQ(NubraWalletUtil::Queued("Powerup Used"), nullptr);
    EXPECT_TRUE(saves.empty());
    ASSERT_TRUE(model.AddPowerupCount("PU_SuperTurbo", 2, "Item Bought", "Powerup", true, true));
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(saves[0].online);  // a stock change saves locally
    // The change is also kept as a difference since the last update. Merge later adds this number
    // to the server's stock.
    EXPECT_EQ(model.GetById("PU_SuperTurbo").diffpowerupSinceUpdate, 2);
    // 2 + INT_MAX does not fit in an int. The grant is refused as a whole, and the stock stays at
    // 2 instead of wrapping or being capped.
    EXPECT_FALSE(model.AddPowerupCount("PU_SuperTurbo", INT_MAX, "Item Bought", "Powerup", true, false));
    EXPECT_EQ(model.GetPowerupCount("PU_SuperTurbo"), 2);
}

// The merged stock is the server's amount plus the device's difference, never below 0. The
// device's own amount is not used, since it already contains changes the server may have counted.
TEST_F(Powerups, MergeAddsTheDevicesChangesPerIdentifier) {
    PlayerPowerupModel device, server;
    device.data.push_back(PlayerPowerupData("", 9));  // an empty identifier merges nothing
    device.data.push_back(PlayerPowerupData("PU_Shield", 3));
    // back() is the record just added, so each difference must be set before the next push_back.
    device.data.back().diffpowerupSinceUpdate = 2;
    device.data.push_back(PlayerPowerupData("PU_Parachute", 1));
    device.data.back().diffpowerupSinceUpdate = 1;
    device.data.push_back(PlayerPowerupData("PU_SuperTurbo", 0));
    device.data.back().diffpowerupSinceUpdate = -7;
    server.data.push_back(PlayerPowerupData("PU_Shield", 4));
    server.data.push_back(PlayerPowerupData("PU_CoinDoubler", 5));
    server.data.push_back(PlayerPowerupData("PU_SuperTurbo", 4));
    server.data.push_back(PlayerPowerupData("PU_Bad", -30));  // outside data: no negative stock
    PlayerPowerupModel merged = PlayerPowerupModel::Merge(device, server);
    std::map<std::string, int> stock;
    for (const auto& r : merged.data) stock[r.powerupType] = r.powerupAmount;
    // PU_Shield is 4 + 2 = 6, PU_Parachute 0 + 1 = 1, and PU_SuperTurbo 4 - 7 = -3, raised to 0.
    // An entry for the empty identifier would make the maps differ, so its absence is checked here
    // too.
    EXPECT_EQ(stock, (std::map<std::string, int>{{"PU_Shield", 6}, {"PU_CoinDoubler", 5}, {"PU_SuperTurbo", 0},
                                                 {"PU_Bad", 0}, {"PU_Parachute", 1}}));
    EXPECT_EQ(merged.selectedPowerupIdentifier, "");
    // A server without records holds none: the device's changes alone.
    PlayerPowerupModel alone = PlayerPowerupModel::Merge(device, PlayerPowerupModel{});
    // 0 + 2 = 2: the 3 on the device does not count, even when the server has no record at all.
    EXPECT_EQ(alone.GetPowerupCount("PU_Shield"), 2);
}

TEST_F(Unlocks, OwnershipThroughPacksAndUnknownIdentifiers) {
    PlayerCharacterUnlockModel& chars = Profile().CharacterUnlocks;
    EXPECT_FALSE(chars.HasUnlocked("CH_A"));
    Profile().Packs.playerBoughtPacks.push_back(PlayerPackData{3, 0});  // pack 3 holds CH_ALL
    // Owning the pack is enough. The question itself adds the missing unlock record with zero
    // counters, and it queues nothing because nothing was bought at this moment.
    EXPECT_TRUE(chars.HasUnlocked("CH_A"));
    ASSERT_EQ(chars.playerCharacterUnlocks.size(), 1u);
    EXPECT_EQ(chars.playerCharacterUnlocks[0].statOneUpgradeCounter, 0);
    EXPECT_EQ(NubraWalletUtil::Queued("Item Bought"), nullptr);
    // Asked several times because a lookup may add records; an identifier of the wrong kind must
    // not make the list grow.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(chars.HasUnlocked("RI_A"));  // not a character
    EXPECT_EQ(chars.playerCharacterUnlocks.size(), 1u);
    EXPECT_FALSE(chars.UnlockCharacter("CH_MISSING", "Item Bought", "Store"));
    EXPECT_EQ(chars.playerCharacterUnlocks.size(), 1u);
    // Both ways of buying refuse an identifier that the sheet does not know, just as unlocking
    // does.
    EXPECT_FALSE(chars.PurchaseCharacter("CH_MISSING", true, "Item Bought", "Store"));
    EXPECT_FALSE(chars.PurchaseCharacterCustomAmount("CH_MISSING", 5, true, "Item Bought", "Store"));
}

// One call on the character also unlocks RI_B, and both items are gathered in the same queued
// entry.
TEST_F(Unlocks, UnlockingACharacterUnlocksItsFixedRide) {
    EXPECT_TRUE(Profile().CharacterUnlocks.UnlockCharacter("CH_B", "Item Bought", "Store"));
    EXPECT_TRUE(Profile().RideUnlocks.HasUnlocked("RI_B"));
    const auto* entry = NubraWalletUtil::Queued("Item Bought");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->TrackingItems().size(), 2u);  // one per item
    // Unlocking an owned character gives false and must not report the items again, so the entry
    // still has two.
    EXPECT_FALSE(Profile().CharacterUnlocks.UnlockCharacter("CH_B", "Item Bought", "Store"));
    EXPECT_EQ(NubraWalletUtil::Queued("Item Bought")->TrackingItems().size(), 2u);
}

TEST_F(Unlocks, PurchasesChargeTheWallet) {
    PlayerData& p = Profile();
    // CH_A costs 100 here: 150 - 100 leaves 50, too little for the purchase of CH_F further down.
    p.Currencies.currencyData.goldAmount = 150;
    EXPECT_TRUE(p.CharacterUnlocks.PurchaseCharacter("CH_A", true, "Item Bought", "Character Selection"));
    EXPECT_EQ(p.Currencies.currencyData.goldAmount, 50);
    EXPECT_EQ(NubraWalletUtil::Queued("Item Bought"), nullptr);  // sent
    // Buying an owned character succeeds without a charge, unlike UnlockCharacter, which gives
    // false for one. Callers can't take true as proof that gold was spent.
    EXPECT_TRUE(p.CharacterUnlocks.PurchaseCharacter("CH_A", true, "Item Bought", "Character Selection"));
    EXPECT_EQ(p.Currencies.currencyData.goldAmount, 50);  // owned: nothing charged
    // A refused purchase leaves both sides untouched: no unlock and no charge.
    EXPECT_FALSE(p.CharacterUnlocks.PurchaseCharacter("CH_F", true, "Item Bought", "Character Selection"));
    EXPECT_FALSE(p.CharacterUnlocks.HasUnlocked("CH_F"));
    EXPECT_EQ(p.Currencies.currencyData.goldAmount, 50);
}

// A level is the character's starting value plus the counter of bought steps, capped at the stat's
// maximum. The price belongs to the level being reached, not to the number of steps bought.
TEST_F(Unlocks, StatLevelsAndThePriceOfTheNextStep) {
    PlayerData& p = Profile();
    p.Currencies.currencyData.goldAmount = 10000;
    p.Currencies.currencyData.diamondAmount = 100;
    PlayerCharacterUnlockModel& chars = p.CharacterUnlocks;
    // Not owned: the capped starting value; wrong stat numbers: 0.
    EXPECT_EQ(chars.RetrieveStatLevelForCharacter("CH_A", 1), 2);
    EXPECT_EQ(chars.RetrieveStatLevelForCharacter("CH_A", 0), 0);
    EXPECT_EQ(chars.RetrieveStatLevelForCharacter("CH_A", 4), 0);
    ASSERT_TRUE(chars.UnlockCharacter("CH_A", "Item Bought", "Store"));
    // Stat 1 starts at 2: its first step is sold at the price of step 3.
    ASSERT_TRUE(chars.PurchaseStatWithGold("CH_A", 1, "Item Upgrade", "Character Selection"));
    // From level 2 the step leads to 3, which costs 300 gold. Pricing by the counter would have
    // charged for step 1.
    EXPECT_EQ(p.Currencies.currencyData.goldAmount, 10000 - 300);
    EXPECT_EQ(chars.GetCharacterById("CH_A")->statOneUpgradeCounter, 1);
    ASSERT_TRUE(chars.PurchaseStatWithDiamonds("CH_A", 1, "Item Upgrade", "Character Selection"));
    EXPECT_EQ(p.Currencies.currencyData.diamondAmount, 100 - 8);  // step 4
    ASSERT_TRUE(chars.PurchaseStatWithGold("CH_A", 1, "Item Upgrade", "Character Selection"));  // step 5
    // Starting value 2 plus three bought steps gives 5. Gold and diamond purchases raise the same
    // counter.
    EXPECT_EQ(chars.RetrieveStatLevelForCharacter("CH_A", 1), 5);
    // The balance is kept here so that the refusals below can be checked without spelling out the
    // price of step 5.
    int gold = p.Currencies.currencyData.goldAmount;
    // At its maximum (and step 6 has no price row): refused, never given away.
    EXPECT_FALSE(chars.PurchaseStatWithGold("CH_A", 1, "Item Upgrade", "Character Selection"));
    EXPECT_EQ(chars.GetCharacterById("CH_A")->statOneUpgradeCounter, 3);
    EXPECT_EQ(p.Currencies.currencyData.goldAmount, gold);
    EXPECT_FALSE(chars.PurchaseStatWithGold("CH_A", 4, "Item Upgrade", "Character Selection"));
    EXPECT_EQ(p.Currencies.currencyData.goldAmount, gold);
    // A stat at its maximum is not sold, even where a price row exists (stat 2 of CH_A capped at 2 here).
    auto* row = const_cast<DataCharacter*>(ProfileLinks::Sheet()->Characters->GetCharacterByIdentifier("CH_A"));
    ASSERT_NE(row, nullptr);
    row->maxStatTwo = 2;
    p.Currencies.currencyData.goldAmount = 10000;
    ASSERT_TRUE(chars.PurchaseStatWithGold("CH_A", 2, "Item Upgrade", "Character Selection"));  // 1 -> 2
    EXPECT_EQ(p.Currencies.currencyData.goldAmount, 10000 - 200);
    EXPECT_FALSE(chars.PurchaseStatWithGold("CH_A", 2, "Item Upgrade", "Character Selection"));
    // The diamond purchase has to respect the maximum too, not only the gold one.
    EXPECT_FALSE(chars.PurchaseStatWithDiamonds("CH_A", 2, "Item Upgrade", "Character Selection"));
    EXPECT_EQ(p.Currencies.currencyData.goldAmount, 10000 - 200);
    EXPECT_EQ(chars.GetCharacterById("CH_A")->statTwoUpgradeCounter, 1);
    row->maxStatTwo = 5;
    // Back to no bought steps, so that the next refusal can only come from the lack of gold.
    chars.GetCharacterById("CH_A")->statTwoUpgradeCounter = 0;
    // Too little gold: nothing.
    p.Currencies.currencyData.goldAmount = 10;
    EXPECT_FALSE(chars.PurchaseStatWithGold("CH_A", 2, "Item Upgrade", "Character Selection"));
    EXPECT_EQ(chars.GetCharacterById("CH_A")->statTwoUpgradeCounter, 0);
    // UnlockStatTo of a stat that does not exist changes and queues nothing.
    NubraWalletUtil::ResetForTests();
    EXPECT_FALSE(chars.UnlockStatTo("CH_A", 4, 3, "Item Upgrade", "Character Selection"));
    EXPECT_EQ(NubraWalletUtil::Queued("Item Upgrade"), nullptr);
    // The counter is set to 9 as given. Reading the level applies the cap, so code that needs a
    // level must ask for it rather than add up the counter.
    EXPECT_TRUE(chars.UnlockStatTo("CH_A", 3, 9, "Item Upgrade", "Character Selection"));
    EXPECT_EQ(chars.RetrieveStatLevelForCharacter("CH_A", 3), 5);  // the level caps, the counter does not
    EXPECT_EQ(chars.GetCharacterById("CH_A")->statThreeUpgradeCounter, 9);
}

// Unlocks merge differently from powerups: no differences are added, each counter simply takes the
// larger side. Merging the same data twice therefore changes nothing.
TEST_F(Unlocks, MergeIsTheUnionWithTheLargerCounters) {
    PlayerCharacterUnlockModel device, server;
    device.playerCharacterUnlocks.push_back(PlayerCharacterUnlock{{"CH_A", 1, 0, 2}});
    server.playerCharacterUnlocks.push_back(PlayerCharacterUnlock{{"CH_A", 0, 3, 1}});
    server.playerCharacterUnlocks.push_back(PlayerCharacterUnlock{{"CH_B", 2, 2, 2}});
    // A negative counter from outside data becomes 0, while the valid 1 beside it is kept.
    server.playerCharacterUnlocks.push_back(PlayerCharacterUnlock{{"CH_F", -4, 1, 0}});
    PlayerCharacterUnlockModel merged = PlayerCharacterUnlockModel::Merge(device, server);
    ASSERT_EQ(merged.playerCharacterUnlocks.size(), 3u);
    auto counters = [](const PlayerSelectableUnlock& u) {
        return std::vector<int>{u.statOneUpgradeCounter, u.statTwoUpgradeCounter, u.statThreeUpgradeCounter};
    };
    EXPECT_EQ(merged.playerCharacterUnlocks[0].identifier, "CH_A");
    // Each stat is decided alone: 1 and 0 give 1, 0 and 3 give 3, 2 and 1 give 2. The result can
    // be better than either side.
    EXPECT_EQ(counters(merged.playerCharacterUnlocks[0]), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(merged.playerCharacterUnlocks[1].identifier, "CH_B");
    EXPECT_EQ(counters(merged.playerCharacterUnlocks[1]), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(counters(merged.playerCharacterUnlocks[2]), (std::vector<int>{0, 1, 0}));
    const auto* entry = NubraWalletUtil::Queued("Client-Server Merge");
    ASSERT_NE(entry, nullptr);
    // Three characters come out, but only two items are tracked, matching CH_B and CH_F, which the
    // device did not hold before.
    EXPECT_EQ(entry->TrackingItems().size(), 2u);
}

// The link works both ways: choosing a character chooses its ride, and choosing a ride chooses its
// character. An item without a partner leaves the other selection alone.
TEST_F(Unlocks, SelectingSelectsTheFixedPartner) {
    PlayerData& p = Profile();
    p.CharacterSkinSelections.SelectSkin("CH_B");
    EXPECT_EQ(p.RideSkinSelections.GetSelectedIdentifier(), "RI_B");
    p.RideSkinSelections.SelectSkin("RI_A");
    EXPECT_EQ(p.CharacterSkinSelections.GetSelectedIdentifier(), "CH_B");  // RI_A has no partner
    p.CharacterSkinSelections.SelectSkin("CH_B");                         // already selected: nothing
    // Choosing CH_B again stops before the partner step; otherwise the ride would have jumped back
    // to RI_B and undone the player's choice.
    EXPECT_EQ(p.RideSkinSelections.GetSelectedIdentifier(), "RI_A");
    p.RideSkinSelections.SelectSkin("RI_B");
    EXPECT_EQ(p.CharacterSkinSelections.GetSelectedIdentifier(), "CH_B");
    EXPECT_EQ(p.CharacterSkinSelections.GetSelectedGender(), Sex::Male);
    p.CharacterSkinSelections.SelectSkin("CH_F");
    EXPECT_EQ(p.CharacterSkinSelections.GetSelectedGender(), Sex::Female);
    // With nothing selected there is no character to read, and the answer falls back to Male.
    EXPECT_EQ(PlayerSkinSelectionModel{}.GetSelectedGender(), Sex::Male);
}

}  // namespace
