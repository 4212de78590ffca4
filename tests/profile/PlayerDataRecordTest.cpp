/*
 * Writes PlayerData to JSON text, reads it back and checks what the stored form promises. The key
 * order is compared with one list, nested models are checked as raw text, and the other tests read
 * text into a fresh profile and look at single fields. Together they hold the rules for changing
 * the profile: stored keys keep their place, fields meant for the running session stay out of the
 * text, and text with unknown or absent keys still loads. Each test builds its own profiles, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"
#include "profile/PlayerData.h"

namespace {

// The profile file's keys, in the order the file must hold them.
const std::vector<std::string> kProfileKeys = {
    "PlayerDataGameVersion", "LoginToken", "activeControlType", "TryOuts", "CharacterUnlocks",
    "CharacterSkinSelections", "RideUnlocks", "RideSkinSelections", "LevelScores", "Experience", "Currencies",
    "CooldownTimes", "DailyLogins", "Achievements", "WorldmapUnlocks", "Packs", "QuestManagerSaveData",
    "musicVolume", "sfxVolume", "selectedLevelIndex", "selectedWorldIndex", "selectedPowerupIdentifier",
    "selectedPowerupCount", "Powerups", "previousRandomPowerupIdentifier", "didPlayTutorial",
    "didAttemptAuthentication", "starterPackGameVersion", "purchasedAnyIAP", "normalFreeStartCounter",
    "DaynumberDailyChallenge", "PreviousDailyChallengeLeaguesRanksUnlockedToday", "CanShowPopups",
    "PromotypeToShowIndex", "PreviewPackToShowIndex", "HasSeenUserRateAppToday", "DidUserRateApp",
    "DidUserHasSeenKelpieApp", "DidUserSeeZindaraApp", "NumberOfTimesStartedAnyRace",
    "NumberOfTimesStartedDailyChallenge", "NumberOfTimesStartedNormalRace", "HasUsedForcedTryoutToday",
    "HasUsedFreeTurboThisGameversion", "lastBoughtOffersPerGameVersion", "didShareAnyLevel",
    // The store purchases whose goods the profile holds, written with them (the purchase delivery's ledger).
    "settledPurchaseTransactions"};

TEST(PlayerDataRecord, WritesTheFortySevenKeysInFileOrder) {
    PlayerData p;
    std::string text = eng::Json::ToJson(p);
    std::string err;
    eng::Json::Tree tree;
    ASSERT_TRUE(eng::Json::Parse(text, tree, &err)) << err;
    std::vector<std::string> keys;
    for (auto it = tree.begin(); it != tree.end(); ++it) keys.push_back(it.key());
    // Comparing vectors checks order as well as content: two swapped keys fail just as a missing
    // one does. A new stored field needs its place in the list and a higher count below.
    EXPECT_EQ(keys, kProfileKeys);
    EXPECT_EQ(keys.size(), 47u);
    // Nested models keep their own key order.
    EXPECT_NE(text.find(R"("Currencies":{"currencyData":{"goldAmount":0,"diamondAmount":0,"latestUpdateTimeUTC":0,)"
                        R"("diffGoldSinceUpdate":0,"diffDiamondsSinceUpdate":0}})"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("Experience":{"PreviousLevel":1,"data":{"experience":0}})"), std::string::npos);
    // This fragment ends after the timestamp's comma, so it fixes only the first three keys of the
    // model.
    EXPECT_NE(text.find(R"("QuestManagerSaveData":{"quests":[],"amountOfCluesGathered":0,"questsRenewedTimestamp":0,)"),
              std::string::npos);
}

TEST(PlayerDataRecord, NewProfileRoundTripsWithItsDefaults) {
    PlayerData written;
    PlayerData read;
    read.selectedWorldIndex = 99;  // must be overwritten by the file
    ASSERT_TRUE(eng::Json::FromJson(eng::Json::ToJson(written), read, nullptr));
    EXPECT_EQ(read.selectedWorldIndex, 1);
    EXPECT_EQ(read.selectedLevelIndex, 0);
    EXPECT_EQ(read.musicVolume, 1.0f);
    EXPECT_EQ(read.sfxVolume, 1.0f);
    EXPECT_EQ(read.DaynumberDailyChallenge, -1);
    EXPECT_EQ(read.PreviewPackToShowIndex, -1);
    EXPECT_EQ(read.PromotypeToShowIndex, 0);
    EXPECT_EQ(read.activeControlType, PlayerControlType::Buttons);
    EXPECT_TRUE(read.lastBoughtOffersPerGameVersion.empty());
    // An identifier that was never set must come back as no value, not as an empty string.
    EXPECT_FALSE(read.TryOuts.BeforeTryingOutIdentifier.has_value());
    EXPECT_EQ(read.PlayerDataGameVersion, written.PlayerDataGameVersion);
}

TEST(PlayerDataRecord, NeverStoredFieldsAreAbsentAndTicksStayExact) {
    PlayerData p;
    // The unstored fields get values other than their defaults, so a field written by mistake
    // could not hide behind an omitted default.
    p.navigateToToken = NavigateToType::Store;
    p.selectedLocalTrackName = "my level";
    p.Experience.previousExperience = 77;
    p.TryOuts.LatestTryingOutIdentifier = "CH_1";
    // A double at this size can only hold multiples of 128, so this odd number would change if the
    // writer or the reader passed it through floating point.
    const int64_t ticks = 638712345678901237;  // above 2^53
    p.Currencies.currencyData.latestUpdateTimeUTC = ticks;
    p.Packs.playerBoughtPacks.push_back({3, ticks});
    std::string text = eng::Json::ToJson(p);
    // The search covers the whole text, values included, so no value set above may contain one of
    // these names.
    for (const char* absent : {"navigateToToken", "selectedLocalTrackName", "previousExperience",
                               "LatestTryingOutIdentifier", "cachedNubraUserId", "userCreatedSource"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    PlayerData back;
    ASSERT_TRUE(eng::Json::FromJson(text, back, nullptr));
    EXPECT_EQ(back.Currencies.currencyData.latestUpdateTimeUTC, ticks);
    ASSERT_EQ(back.Packs.playerBoughtPacks.size(), 1u);
    EXPECT_EQ(back.Packs.playerBoughtPacks[0].timestamp, ticks);
    // Store was set before writing, but the text has no such key, so the fresh profile keeps None.
    EXPECT_EQ(back.navigateToToken, NavigateToType::None);
}

TEST(PlayerDataRecord, UnknownKeysIgnoredMissingKeysKeepDefaults) {
    PlayerData back;
    // The unknown key holds a nested array and object and stands first, so the reader must skip
    // the whole value and still find selectedLevelIndex after it.
    ASSERT_TRUE(eng::Json::FromJson(R"({"someFutureField":[1,2,{"x":1}],"selectedLevelIndex":12})", back, nullptr));
    EXPECT_EQ(back.selectedLevelIndex, 12);
    EXPECT_EQ(back.selectedWorldIndex, 1);
    EXPECT_EQ(back.DaynumberDailyChallenge, -1);
}

}  // namespace
