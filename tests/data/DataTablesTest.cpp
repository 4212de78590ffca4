/*
 * Tests the tables of a data sheet: levels, rewards, offers, wheels, quests, calendars and
 * leagues. Most tests hand a small JSON text to Use and query the tables of the sheet it returns;
 * code that is given no sheet, such as DataReward, also finds its settings through that call.
 * Player state comes from hooks in DataLinks and AppServices, set to lambdas that often capture
 * test locals by reference, so changing a local changes the next answer. Those hooks must not be
 * called after their test has ended.
 */
#include <cmath>
#include <map>
#include <set>

#include "DataFixture.h"

class DataTablesTest : public DataFixture {};

TEST_F(DataTablesTest, StarCountsByFinishTime) {
    auto sheet = Use(R"({"Levels":[{"id":1,"worldId":1,"star1ScoreRequired":60,"star2ScoreRequired":45,
                                    "star3ScoreRequired":30}]})");
    struct Case {
        // Time limits are inclusive and a lower time is better: 45.0 still earns two stars, 31.0
        // just misses the third, and 60.5 is past the last limit.
        float time;
        int stars;
    } cases[] = {{30.0f, 3}, {31.0f, 2}, {45.0f, 2}, {60.0f, 1}, {60.5f, 0}};
    for (const auto& c : cases) EXPECT_EQ(sheet->Levels->GetLevelStarCountByTime(1, c.time), c.stars) << c.time;
    EXPECT_EQ(sheet->Levels->GetLevelStarCountByTime(2, 1.0f), 0);
    // The capture opens after the lookup of level 2, so the single warning counted below belongs
    // to the request for level 9.
    eng::LogCapture log;
    auto none = sheet->Levels->GetStarScoreRequirements(9);
    EXPECT_EQ(none.star1 + none.star2 + none.star3, 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u);
}

TEST_F(DataTablesTest, LevelsByWorld) {
    std::string levels;
    // Ids 1 to 10 go to world 1 and 11 to 20 to world 2; a comma precedes every entry but the
    // first to keep the JSON valid.
    for (int i = 1; i <= 20; ++i)
        levels += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"worldId\":" +
                  (i <= 10 ? "1" : "2") + "}";
    auto sheet = Use("{\"Levels\":[" + levels + "]}");
    auto w2 = sheet->Levels->GetAllLevelsForWorld(2);
    ASSERT_EQ(w2.size(), 10u);
    EXPECT_EQ(w2.front()->id, 11);
    EXPECT_EQ(w2.back()->id, 20);
    EXPECT_EQ(sheet->Levels->GetLevelCountForWorld(2), 10);
    // Ten levels at three stars each make 30; a world without levels totals 0.
    EXPECT_EQ(sheet->Levels->GetTotalStarsForWorld(2), 30);
    EXPECT_TRUE(sheet->Levels->GetAllLevelsForWorld(3).empty());
    EXPECT_EQ(sheet->Levels->GetTotalStarsForWorld(3), 0);
}

TEST_F(DataTablesTest, LevelLockFollowsThePreviousLevelsRecord) {
    auto sheet = Use(R"({"Levels":[{"id":1,"star1ScoreRequired":60},{"id":2,"star1ScoreRequired":60},
                                   {"id":3,"star1ScoreRequired":60}]})");
    std::map<int, float> fastest;
    std::map<int, bool> unlocked;
    // The largest float stands for "no record". Both maps are captured by reference, so the edits
    // below take effect on the next call.
    DataLinks::Get().levelFastestTime = [&](int id) {
        return fastest.count(id) ? fastest[id] : std::numeric_limits<float>::max();
    };
    DataLinks::Get().worldmapLevelUnlocked = [&](int id) { return unlocked[id]; };
    EXPECT_FALSE(sheet->Levels->LevelShouldBeLocked(1));  // no level 0
    EXPECT_TRUE(sheet->Levels->LevelShouldBeLocked(2));   // level 1 has no record
    // The world map flag is enough to open level 2, even though level 1 still has no record.
    unlocked[2] = true;
    EXPECT_FALSE(sheet->Levels->LevelShouldBeLocked(2));
    // 3600 is far above the 60 limit and earns no star, so it is having a time at all that opens
    // the level.
    fastest[3] = 3600.0f;  // its own time marks it open
    EXPECT_FALSE(sheet->Levels->LevelShouldBeLocked(3));
    // Puts level 3 back to "no record", so the next answers depend on the time of level 2.
    fastest.erase(3);
    fastest[2] = 50.0f;  // one star
    EXPECT_FALSE(sheet->Levels->LevelShouldBeLocked(3));
    fastest[2] = 70.0f;  // finished without a star: locked only when its own time is 0 or less
    EXPECT_FALSE(sheet->Levels->LevelShouldBeLocked(3));
    fastest[3] = 0.0f;
    EXPECT_TRUE(sheet->Levels->LevelShouldBeLocked(3));
}

TEST_F(DataTablesTest, UserLevelAndProgressByExperience) {
    auto sheet = Use(R"({"UserLevels":[{"level":1,"requiredXp":0},{"level":2,"requiredXp":100},
                                       {"level":3,"requiredXp":250}]})");
    const auto& m = *sheet->UserLevels;
    struct Case {
        int64_t xp;
        int level;
        float progress;
    } cases[] = {{0, 1, 0.0f}, {99, 1, 0.99f}, {100, 2, 0.0f}, {250, 3, 1.0f}, {10000, 3, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(m.GetUserLevelByXP(c.xp)->level, c.level) << c.xp;
        EXPECT_FLOAT_EQ(m.GetNextLevelProgressByXP(c.xp), c.progress) << c.xp;
    }
    EXPECT_EQ(m.MaximumLevel(), 3);
    // One more than the last level's requirement of 250.
    EXPECT_EQ(m.MaximumLevelXP(), 251);
}

TEST_F(DataTablesTest, OtherPrizesSplitIntoItems) {
    using R = DataReward;
    // The separator is a comma followed by a space, and the prefix of each id decides its type.
    auto items = R::GetAllSingleRewardsFromOtherPrizeString("CH_X, RI_Y");
    EXPECT_EQ(items, (std::vector<SingleReward>{{"character", "CH_X"}, {"ride", "RI_Y"}}));
    // A blank piece in the middle or at the end stays in the result as an empty SingleReward, so
    // positions still match the text.
    items = R::GetAllSingleRewardsFromOtherPrizeString("CH_X, , RI_Y");
    EXPECT_EQ(items, (std::vector<SingleReward>{{"character", "CH_X"}, {}, {"ride", "RI_Y"}}));
    items = R::GetAllSingleRewardsFromOtherPrizeString("CH_X, ");
    EXPECT_EQ(items, (std::vector<SingleReward>{{"character", "CH_X"}, {}}));
    // Without the space there is no split: the whole text becomes one character id.
    items = R::GetAllSingleRewardsFromOtherPrizeString("CH_X,RI_Y");
    EXPECT_EQ(items, (std::vector<SingleReward>{{"character", "CH_X,RI_Y"}}));
    // A leading separator adds no empty item. League rewards rely on this, because they are
    // appended as ", DCL_Silver" even to an empty text.
    items = R::GetAllSingleRewardsFromOtherPrizeString(", DCL_Silver");
    EXPECT_EQ(items, (std::vector<SingleReward>{{"dailychallengeleague", "DCL_Silver"}}));
    // Amounts of 0 produce no item, but a negative amount does.
    EXPECT_EQ(DataReward(-5, 0, 0, 0, "").CreateRewardCollection(), (std::vector<SingleReward>{{"diamond", "-5"}}));
}

TEST_F(DataTablesTest, BundleTests) {
    DataReward longer(0, 0, 0, 0, "CH_MiaBlue");
    // The bundle holds "CH_MiaBlue", yet asking for "CH_Mia" succeeds: the match is on text and
    // not on a whole id.
    EXPECT_TRUE(longer.HasOtherPrize("CH_Mia"));
    // CH_ALL and RI_ALL answer for ids of their own prefix that the bundle does not list.
    EXPECT_TRUE(DataReward(0, 0, 0, 0, "CH_ALL").HasOtherPrize("CH_Any"));
    EXPECT_TRUE(DataReward(0, 0, 0, 0, "RI_ALL").HasOtherPrize("RI_Any"));
    EXPECT_FALSE(DataReward().HasOtherPrize("CH_Mia"));

    DataReward twoCharacters(0, 0, 0, 0, "CH_A, CH_B");
    SingleReward single;
    // The two calls count differently. IsSingleReward takes the whole otherPrizes text as one
    // reward, while TryGetSingleReward looks at the separate items, finds two and refuses. Check
    // the result of the second before using its output.
    EXPECT_TRUE(twoCharacters.IsSingleReward());
    EXPECT_FALSE(twoCharacters.TryGetSingleReward(single));
    EXPECT_FALSE(DataReward(5, 0, 0, 0, "CH_A").IsSingleReward());
    ASSERT_TRUE(DataReward(0, 250, 0, 0, "").TryGetSingleReward(single));
    EXPECT_EQ(single, SingleReward("gold", "250"));
    // "N0" adds thousands separators and no decimals. An empty bundle has no text to format and
    // answers nullopt.
    EXPECT_EQ(DataReward(0, 12500, 0, 0, "").GetSingleRewardAsString("N0"), std::optional<std::string>("12,500"));
    EXPECT_EQ(DataReward().GetSingleRewardAsString(), std::nullopt);
    EXPECT_EQ(DataReward(0, 0, 0, 0, "PACK_3").GetOtherPrizeType(), "pack");
}

TEST_F(DataTablesTest, SetTypeAndAmountsAndDuplicateCompensation) {
    Use(R"({"Settings":[{"key":"chest_duplicate_gold_compensation","value":"250"}]})");
    DataReward r(0, 100, 0, 0, "");
    // The last argument chooses between adding and replacing: true gives 100 + 50 = 150, and false
    // then sets the amount to 50.
    r.SetTypeAndAmounts("gold", 50, true);
    EXPECT_EQ(r.goldAmount, 150);
    r.SetTypeAndAmounts("gold", 50, false);
    EXPECT_EQ(r.goldAmount, 50);
    r.SetTypeAndAmounts("Gold", 7, false);  // not an amount word
    EXPECT_EQ(r.goldAmount, 50);
    // An unknown word is stored as a prize id instead, and its amount of 7 goes nowhere.
    EXPECT_EQ(r.otherPrizes, "Gold");

    DataLinks::Get().hasUnlockedCharacter = [](const std::string& id) { return id == "CH_Owned"; };
    DataReward owned(0, 0, 0, 0, "RI_Kept");
    // A character the player already has is turned into the gold set in
    // chest_duplicate_gold_compensation. The prize text is left alone, so "RI_Kept" survives
    // although the last argument asks for replacement.
    owned.SetTypeAndAmounts("CH_Owned", 1, false);
    EXPECT_EQ(owned.goldAmount, 250);
    EXPECT_EQ(owned.otherPrizes, "RI_Kept");
    DataReward fresh;
    fresh.SetTypeAndAmounts("CH_New", 1, false);
    EXPECT_EQ(fresh.goldAmount, 0);
    EXPECT_EQ(fresh.otherPrizes, "CH_New");
    DataReward pack(0, 0, 0, 0, "CH_New");
    // For prize ids the new text replaces the old one even when the last argument is true; only
    // amounts add up.
    pack.SetTypeAndAmounts("PACK_2", 9, true);
    EXPECT_EQ(pack.otherPrizes, "PACK_2");

    for (const char* value : {"0", "abc", "-5"}) {
        // Use puts a new sheet in place for each value, while the ownership hook set above stays
        // in force. Zero, unreadable and negative compensation all pay nothing.
        Use(std::string(R"({"Settings":[{"key":"chest_duplicate_gold_compensation","value":")") + value + "\"}]}");
        DataReward d;
        d.SetTypeAndAmounts("CH_Owned", 1, false);
        EXPECT_EQ(d.goldAmount, 0) << value;
    }
    // With the setting missing, GetInt would answer INT32_MIN. This case makes sure that signal
    // never ends up as a gold amount.
    Use(R"({"Settings":[]})");
    DataReward d;
    d.SetTypeAndAmounts("CH_Owned", 1, false);
    EXPECT_EQ(d.goldAmount, 0);
}

TEST_F(DataTablesTest, StarRewardsOfARace) {
    auto sheet = Use(R"({"Levels":[{"id":1,"star1ScoreRequired":60,"star2ScoreRequired":45,"star3ScoreRequired":30},
                                   {"id":2,"star1ScoreRequired":30,"star2ScoreRequired":45,"star3ScoreRequired":60}],
        "Settings":[{"key":"ucl_star1_requirement","value":"90"},{"key":"ucl_star2_requirement","value":"60"},
                    {"key":"ucl_star3_requirement","value":"x"}],
        "Rewards":[{"identifier":"level_star1_reward","goldAmount":10,"xpAmount":1},
                   {"identifier":"level_star2_reward","goldAmount":20,"xpAmount":2},
                   {"identifier":"level_star3_reward","goldAmount":40,"xpAmount":4},
                   {"identifier":"ugc_level_star1_reward","goldAmount":5}]})");
    const auto& rewards = *sheet->Rewards;
    int selected = 1;
    // The race does not name its level; the model asks this hook, so changing selected switches
    // levels.
    AppServices::Get().selectedLevelIndex = [&] { return selected; };
    EXPECT_EQ(rewards.GetStarsRewarded(AppGameMode::Normal, 40.0f), 2);
    EXPECT_EQ(rewards.GetStarsRewarded(AppGameMode::Normal, 30.0f), 3);
    selected = 2;
    // Level 2 has its limits in rising order, 30, 45 and 60. A time of 40 misses the first limit
    // and earns nothing, although it is under the other two.
    EXPECT_EQ(rewards.GetStarsRewarded(AppGameMode::Normal, 40.0f), 0);
    // User-created levels take their limits from the ucl_ settings instead of the selected level.
    // The third one, "x", reads as 0, so 60 seconds meets 90 and 60 but not the last.
    EXPECT_EQ(rewards.GetStarsRewarded(AppGameMode::UserCreated, 60.0f), 2);
    // Totals add the reward of every star up to the count, 10 + 20 + 40 = 70; stars beyond the
    // third have no row and add nothing.
    EXPECT_EQ(rewards.GetTotalGoldRewardForStars(5, AppGameMode::Normal), 70);
    EXPECT_EQ(rewards.GetTotalGoldRewardForStars(0, AppGameMode::Normal), 0);
    EXPECT_EQ(rewards.GetTotalXPRewardForStars(2, AppGameMode::Normal), 3);
    // A daily challenge pays no experience, yet its gold comes from the same level_star rows as a
    // normal race.
    EXPECT_EQ(rewards.GetTotalXPRewardForStars(2, AppGameMode::DailyChallenge), 0);
    EXPECT_EQ(rewards.GetTotalGoldRewardForStars(1, AppGameMode::DailyChallenge), 10);
    EXPECT_EQ(rewards.GetSingleXPRewardForStar(4, AppGameMode::Normal), 0);
    EXPECT_EQ(DataRewardsModel::GetLevelTypeStringFormat(AppGameMode::DailyChallenge), "level_star{0}_reward");
    eng::LogCapture log;
    EXPECT_EQ(rewards.GetSingleRewardCollectionById(""), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No identifier has been set, we can't find any rewards!"));
    // Asking twice must give the same collection object, because the pointers themselves are
    // compared here.
    EXPECT_EQ(rewards.GetSingleRewardCollectionById("level_star1_reward"),
              rewards.GetSingleRewardCollectionById("level_star1_reward"));
    // An unknown identifier gives an empty collection, while an empty identifier gives null and
    // logs an error, so callers need to handle both.
    EXPECT_TRUE(rewards.GetSingleRewardCollectionById("nothing")->empty());
}

TEST_F(DataTablesTest, RewardIconPaths) {
    Use(R"({"Characters":[],"Rides":[]})");
    EXPECT_EQ(DataReward::GetRewardIconPathByType(SpriteSize::Small, "gold", "gold"),
              "CommonResources/GUI/General/Small/gold");
    // For a prize wheel the icon is named after the type, and the id "PW_X" does not appear in the
    // path.
    EXPECT_EQ(DataReward::GetRewardIconPathByType(SpriteSize::Large, "prizewheel", "PW_X"),
              "CommonResources/GUI/General/Large/prizewheel");
    eng::LogCapture log;
    // The character is not in the table, but a path is still built from its id.
    EXPECT_EQ(DataReward::GetRewardIconPathByType(SpriteSize::Large, "character", "CH_None"),
              "IPSpecific/GUI/Characters/Large/CH_None");
}

TEST_F(DataTablesTest, SpecialOfferPricesRoundHalfToEven) {
    // One character and one ride are on offer, so the random choice has a single outcome and the
    // prices can be checked exactly.
    auto sheet = Use(R"({"Characters":[{"identifier":"CH_Offer","sex":"male","available":true,"diamondCost":250}],
                         "Rides":[{"identifier":"RI_Offer","available":true,"diamondCost":250}],
                         "Settings":[{"key":"character_offer_diamonds_percentage","value":"50"}],
                         "SpecialOfferItems":[{"type":"gold","amount":5,"tier1":1}]})");
    auto gift = sheet->SpecialOfferModel->GenerateRandomGiftBasedOnTier(SpecialOfferTier::Tier2);
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->RewardData.otherPrizes, "CH_Offer");
    EXPECT_EQ(gift->NoAdsCost.Type, "diamond");
    EXPECT_EQ(gift->NoAdsCost.Amount, 125);
    // Swaps only the settings of the sheet in use; the static call below reads them from there. 49
    // percent of 250 is 122.5, which goes to the even neighbour 122, where rounding half up would
    // give 123.
    sheet->Settings = std::make_shared<DataSettingsModel>(
        std::vector<DataSetting>{{"character_offer_diamonds_percentage", "49"}});
    EXPECT_EQ(DataSpecialOfferModel::GetRandomCharacterOrRide(SpecialOfferTier::Tier2)->NoAdsCost.Amount, 122);
    // A missing percentage must not price from the smallest int: full price, with a warning.
    eng::LogCapture log;
    auto ride = DataSpecialOfferModel::GetRandomCharacterOrRide(SpecialOfferTier::Tier3);
    ASSERT_TRUE(ride);
    EXPECT_EQ(ride->NoAdsCost.Amount, 250);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "ride_offer_diamonds_percentage"));
}

TEST_F(DataTablesTest, TierOneGiftsSkipOwnedRidersAndDrawByWeight) {
    auto sheet = Use(R"({"SpecialOfferItems":[{"type":"CH_Owned","amount":1,"tier1":3},
                                              {"type":"gold","amount":100,"tier1":1},
                                              {"type":"diamond","amount":5,"tier1":2}]})");
    // The owned rider has the largest weight, 3, so it would dominate the draws if it were not
    // left out. The remaining weights of 1 and 2 split 3000 draws into about 1000 and 2000.
    DataLinks::Get().hasUnlockedCharacter = [](const std::string& id) { return id == "CH_Owned"; };
    std::map<std::string, int> seen;
    DataRandom::Seed(3);
    for (int i = 0; i < 3000; ++i) seen[sheet->SpecialOfferModel->GetRandomGiftRow(SpecialOfferTier::Tier1)->type]++;
    EXPECT_EQ(seen.count("CH_Owned"), 0u);
    EXPECT_NEAR(seen["gold"], 1000, 120);
    EXPECT_NEAR(seen["diamond"], 2000, 120);
}

TEST_F(DataTablesTest, PrizeWheelDrawsByWeight) {
    auto sheet = Use(R"({"PrizeWheel":[
        {"spinIdentifier":"PW_A","o1Type":"gold","o1Amount":10,"o1Weight":10,"o8Type":"diamond","o8Amount":3,"o8Weight":30},
        {"spinIdentifier":"PW_Zero"}]})");
    const auto& wheels = *sheet->PrizeWheel;
    std::map<int, int> seen;
    DataRandom::Seed(11);
    for (int i = 0; i < 4000; ++i) seen[wheels.GetRandomPrizeIndex("PW_A")]++;
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 1000, 120);
    EXPECT_NEAR(seen[7], 3000, 120);
    // With no weight to draw from, the answer falls back to 0. An unknown wheel also gives 0, so
    // the index alone does not tell a failure from a drawn first prize.
    EXPECT_EQ(wheels.GetRandomPrizeIndex("PW_Zero"), 0);
    eng::LogCapture log;
    EXPECT_EQ(wheels.GetRandomPrizeIndex("PW_None"), 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Prizewheel \"PW_None\" not found!"));
    // Valid indices run from 0 to 7; 8 is one past the end and gives null with an error.
    EXPECT_EQ(wheels.GetReward({"PW_A", 8}), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Prizewheel index out of range! wheel doesn't have 8 options!"));
    auto r = wheels.GetReward({"PW_A", 7});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->diamondAmount, 3);
    DataPrizeWheelModel seven;
    // Built by hand to get a wheel with seven options, since the sheet row above has a slot 7
    // although it names just two options. The draw refuses such a wheel, logs an error and answers
    // 0.
    seven.data.push_back(DataPrizeWheel());
    seven.data[0].spinIdentifier = "PW_7";
    seven.data[0].options.resize(7, PrizeWheelOptionData("gold", 1, 5));
    EXPECT_EQ(seven.GetRandomPrizeIndex("PW_7"), 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Need 8 options to calculate index"));
}

TEST_F(DataTablesTest, QuestTargetsFromQuantityTexts) {
    struct Case {
        const char* text;
        int min, max;
        bool logs;
    } cases[] = {{"5", 5, 5, false}, {"3-7", 3, 7, false}, {"7-7", 7, 7, false}, {"-5", 0, 5, false},
                 {"1-2-3", 1, 1, true}, {"abc", 0, 0, false}, {"", 0, 0, false}};
    DataRandom::Seed(5);
    for (const auto& c : cases) {
        std::set<int> seen;
        eng::LogCapture log;
        // The widest range has six values, so 200 draws miss one of its ends with a chance of
        // about (5/6)^200, which is negligible.
        for (int i = 0; i < 200; ++i) {
            DataQuest q;
            // Set before parsing because the error message names the quest.
            q.identifier = "q";
            q.ParseQuantityValue(c.text);
            seen.insert(q.quantity);
        }
        // A std::set is sorted, so its first and last elements are the smallest and largest
        // targets drawn.
        EXPECT_EQ(*seen.begin(), c.min) << c.text;
        EXPECT_EQ(*seen.rbegin(), c.max) << c.text;
        EXPECT_EQ(log.Contains(eng::LogLevel::Error,
                               "Unable to parse quantity value for quest q , please check the datasheet!"),
                  c.logs)
            << c.text;
    }
    auto sheet = Parse(R"({"DailyQuests":[{"identifier":"a","type":"stunts","duration":"Short","rewardType":"gold",
                                            "quantity":"2"},{"identifier":"b","type":"FLYING"}]})");
    // Enum names match in either case, "stunts" as well as "Short", while typeString keeps the
    // sheet's own spelling. A name that is not known, like "FLYING", becomes None.
    EXPECT_EQ(sheet->QuestModel->data[0].type, QuestType::STUNTS);
    EXPECT_EQ(sheet->QuestModel->data[0].typeString, "stunts");
    EXPECT_EQ(sheet->QuestModel->data[0].duration, QuestDuration::SHORT);
    EXPECT_EQ(sheet->QuestModel->data[0].rewardType, QuestRewardType::GOLD);
    EXPECT_EQ(sheet->QuestModel->data[1].type, QuestType::None);
    EXPECT_EQ(sheet->QuestModel->GetQuestByType(QuestType::STUNTS)->identifier, "a");
    eng::LogCapture log;
    // Without a reward type the amount of 10 has nowhere to go: the bundle stays empty and an
    // error names the quest.
    DataReward none = DataReward::FromQuest("b", QuestRewardType::None, 10);
    EXPECT_EQ(none.goldAmount + none.diamondAmount + none.xpAmount, 0);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "No rewardtype was being set for quest b "));
    EXPECT_EQ(DataReward::FromQuest("a", QuestRewardType::XP, 10).xpAmount, 10);
}

TEST_F(DataTablesTest, GrandPrizesAndLoginCalendars) {
    auto sheet = Use(R"({"DailyQuestGrandPrize":[{"chestType":"BRONZE"},{"chestType":"SILVER"},{"chestType":"GOLD"},
                           {"chestType":"GOLD"},{"chestType":"PLATINUM","gold":9}],
                         "MonthlyLoginOdd":[{"day":1,"goldAmount":1},{"day":5},{"day":10}]})");
    const auto& g = *sheet->DailyQuestGrandPrize;
    EXPECT_EQ(g.GetGrandPrize(2)->chestType, "GOLD");
    // Indices outside the list, too high or negative, give the last prize. Only an empty table
    // answers null.
    EXPECT_EQ(g.GetGrandPrize(7)->chestType, "PLATINUM");
    EXPECT_EQ(g.GetGrandPrize(-1)->chestType, "PLATINUM");
    EXPECT_EQ(DataDailyQuestGrandPrizeModel().GetGrandPrize(0), nullptr);
    // Chest names are case-sensitive, unlike quest names: "Gold" is not "GOLD" and falls to None.
    EXPECT_EQ(DataDailyQuestGrandPrizeModel::GetGrandPrizeChestTypeFromString("Gold"),
              DailyQuestGrandPrizeChestType::None);

    std::vector<DataMonthlyLogin> month;
    // The gold amount equals the day number, so a reward shows which day it came from.
    for (int d = 1; d <= 31; ++d) month.push_back({d, DataReward(0, d, 0, 0, "")});
    DataMonthlyLoginModel calendars(month, month);
    calendars.even[0].rewardData.goldAmount = 1000;  // tell the even calendar apart
    DataLinks::LocalDate date{2026, 3, 1};
    // Reads date by reference, so each assignment below moves the calendar to another month.
    DataLinks::Get().localDate = [&] { return date; };
    EXPECT_EQ(calendars.GetMonthlyLoginDataForDay(31)->rewardData.goldAmount, 31);
    EXPECT_EQ(calendars.GetMonthlyLoginDataForDay(1)->rewardData.goldAmount, 1);
    date = {2026, 4, 1};
    // Both calendars hold 31 rows, so null here comes from the length of the month and not from a
    // missing row. April also picks the even calendar, hence the 1000 for day 1.
    EXPECT_EQ(calendars.GetMonthlyLoginDataForDay(31), nullptr);
    EXPECT_EQ(calendars.GetMonthlyLoginDataForDay(1)->rewardData.goldAmount, 1000);
    EXPECT_EQ(calendars.GetDaysInMonth(), 30);
    // A leap year, so February has a day 29.
    date = {2028, 2, 1};
    EXPECT_EQ(calendars.GetMonthlyLoginDataForDay(29)->rewardData.goldAmount, 29);
    EXPECT_EQ(calendars.GetDaysInMonth(), 29);
    // Returns to an odd month, because the JSON sheet fills only the odd calendar.
    date = {2026, 3, 1};
    EXPECT_EQ(sheet->MonthlyLoginData->GetMonthlyLoginDataForDay(1)->rewardData.goldAmount, 1);
    EXPECT_EQ(sheet->MonthlyLoginData->GetMonthlyLoginDataForDay(5), nullptr);
}

TEST_F(DataTablesTest, LeaguesOrderedFromTheHighestAndSelectedByLevel) {
    auto sheet = Use(R"({"DailyChallengeLeagues":[
        {"identifier":"DCL_Silver","league":"Silver","unlockedAtLevel":8},
        {"identifier":"DCL_Gold","league":"Gold","unlockedAtLevel":15,"anteAmount":0,"jackpotAmount":500},
        {"identifier":"DCL_Bronze","league":"Bronze","unlockedAtLevel":0}],
        "Settings":[{"key":"dailychallenge_only_expert_mode","value":"false"}]})");
    const auto& l = *sheet->DailyChallengeLeagues;
    ASSERT_EQ(l.collection.size(), 3u);
    // Rows are sorted by unlock level, highest first, whatever their order in the sheet. Level 10
    // therefore passes over Gold (15) and stops at Silver (8).
    EXPECT_EQ(l.collection[0].league, "Gold");
    EXPECT_EQ(l.collection[2].league, "Bronze");
    EXPECT_EQ(l.GetLeagueUnlockedForLevel(10), DailyChallengeLeague::Silver);
    EXPECT_EQ(l.GetLeagueUnlockedForLevel(15), DailyChallengeLeague::Gold);
    EXPECT_EQ(l.GetLeagueUnlockedForLevel(7), DailyChallengeLeague::Bronze);
    // An amount of 0 is reported as -1, the same answer as for a league that has no row.
    EXPECT_EQ(l.GetAnteAmountForLeague(DailyChallengeLeague::Gold), -1);
    EXPECT_EQ(l.GetJackpotAmountForLeague(DailyChallengeLeague::Gold), 500);
    EXPECT_EQ(l.GetJackpotAmountForLeague(DailyChallengeLeague::Expert), -1);
    // A value outside the enum still gets a printable name. In the other direction matching is
    // case-sensitive, and "gold" falls back to Bronze.
    EXPECT_EQ(DataDailyChallengeLeaguesModel::GetLeagueString(static_cast<DailyChallengeLeague>(7)), "NONE");
    EXPECT_EQ(DataDailyChallengeLeaguesModel::GetLeagueEnum("gold"), DailyChallengeLeague::Bronze);
    DataLinks::Get().playerLevel = [] { return 9; };
    EXPECT_EQ(l.GetHighestUnlockedLeague(), DailyChallengeLeague::Silver);
    eng::LogCapture log;
    // Expert has no row, so no level is high enough to unlock it by name.
    EXPECT_FALSE(l.LeagueIsUnlockedForLevel("Expert", 99));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Can't seem to find league Expert"));

    // Only the settings are swapped, so the reference l stays valid, and the model sees the new
    // value because it reads the setting on each call. Expert now wins at level 1, without needing
    // a row.
    sheet->Settings = std::make_shared<DataSettingsModel>(
        std::vector<DataSetting>{{"dailychallenge_only_expert_mode", "TRUE"}});
    EXPECT_EQ(l.GetLeagueUnlockedForLevel(1), DailyChallengeLeague::Expert);
    EXPECT_EQ(l.GetHighestUnlockedLeague(), DailyChallengeLeague::Expert);
}

TEST_F(DataTablesTest, LevelUpRewardsGetTheOpenLeague) {
    auto sheet = Use(R"({"DailyChallengeLeagues":[{"identifier":"DCL_Silver","league":"Silver","unlockedAtLevel":8},
                                                  {"identifier":"DCL_Gold","league":"Gold","unlockedAtLevel":15}]})");
    std::vector<std::string> recorded;
    DataLinks::Get().addPreviousDailyChallengeLeagueUnlockedToday = [&](const std::string& s) { recorded.push_back(s); };
    DataLinks::Get().previousLevel = [] { return 8; };
    DataReward levelUp(5, 100, 0, 0, "");
    // Level 9 reaches Silver (8) but not Gold (15). The call answers with a bundle that has the
    // league added and reports the league's name, not its identifier, through the hook.
    DataReward answered = sheet->DailyChallengeLeagues->CheckAndRewardLeagueIfAvailable(9, levelUp);
    EXPECT_EQ(answered.otherPrizes, ", DCL_Silver");
    EXPECT_EQ(answered.diamondAmount, 5);
    EXPECT_EQ(levelUp.otherPrizes, "");  // the sheet's own bundle does not grow
    EXPECT_EQ(recorded, std::vector<std::string>{"Silver"});
    auto items = answered.CreateRewardCollection();
    // The amounts come first in the collection, so the league is its last item.
    EXPECT_EQ(items.back(), SingleReward("dailychallengeleague", "DCL_Silver"));
    recorded.clear();
    // Level 3 opens no league: the bundle comes back without a prize and nothing is recorded.
    EXPECT_EQ(sheet->DailyChallengeLeagues->CheckAndRewardLeagueIfAvailable(3, levelUp).otherPrizes, "");
    EXPECT_TRUE(recorded.empty());
}

TEST_F(DataTablesTest, PayoutByRankAndGender) {
    auto sheet = Use(R"({"DailyChallengeRewards":[
        {"league":"Gold","minimumRank":1,"maximumRank":1,"diamondAmount":30,"maleRewards":"CH_M","femaleRewards":"CH_F"},
        {"league":"Gold","minimumRank":2,"maximumRank":10,"diamondAmount":10},
        {"league":"Gold","minimumRank":11,"maximumRank":-1,"diamondAmount":1},
        {"league":"Silver","minimumRank":-1,"maximumRank":-1,"diamondAmount":7}]})");
    const auto& m = *sheet->DailyChallengeRewards;
    EXPECT_EQ(m.GetRewardByRankAndLeague(1, DailyChallengeLeague::Gold)->diamondAmount, 30);
    EXPECT_EQ(m.GetRewardByRankAndLeague(5, DailyChallengeLeague::Gold)->diamondAmount, 10);
    // A maximum rank of -1 means no upper limit, so rank 500 falls in the row that starts at 11.
    // With both limits at -1, as for Silver, the row fits rank 42 as well.
    EXPECT_EQ(m.GetRewardByRankAndLeague(500, DailyChallengeLeague::Gold)->diamondAmount, 1);
    EXPECT_EQ(m.GetRewardByRankAndLeague(42, DailyChallengeLeague::Silver)->diamondAmount, 7);
    EXPECT_EQ(m.GetRewardByRankAndLeague(1, DailyChallengeLeague::Expert), nullptr);
    Sex sex = Sex::Male;
    // Captures sex by reference, so the gender can change between the two lookups below.
    AppServices::Get().selectedCharacterIsMale = [&] { return sex == Sex::Male; };
    DataReward* first = m.GetRewardByRankAndLeague(1, DailyChallengeLeague::Gold);
    EXPECT_EQ(first->otherPrizes, "CH_M");
    sex = Sex::Female;
    DataReward* second = m.GetRewardByRankAndLeague(1, DailyChallengeLeague::Gold);
    // Both calls return the same object, whose prizes are filled in again for the current gender.
    // After the second call first also reads "CH_F", so a caller that wants to keep a result has
    // to copy it.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->otherPrizes, "CH_F");
}
