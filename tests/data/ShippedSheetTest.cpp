/*
 * Checks the shipped data sheet for internal consistency, so that a bad edit to the data fails
 * here rather than in the game. The fixture loads the sheet before each test, and its helpers look
 * up characters, rides, wheels, packs and leagues by identifier. The tests walk the tables and
 * pass every reference they find to those helpers, next to checks on ordering, ranges and required
 * rows. The last test works from the other side: it scans the source text for settings keys and
 * demands a value for each.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "DataFixture.h"
#include "app/Constants.h"
#include "app/IdentifierUtil.h"

namespace fs = std::filesystem;

// The sheet the game ships: it builds, every identifier it names exists, and every setting the game
// reads has a value.
class ShippedSheetTest : public DataFixture {
protected:
    // The fatal assert keeps the test body from running, so tests can use the sheet without a null
    // check.
    void SetUp() override {
        DataFixture::SetUp();
        sheet = Use(ShippedSheetText());
        ASSERT_TRUE(sheet);
    }
    // A file that cannot be opened gives an empty string, not an error, so it shows up in the
    // caller's parse or marker checks.
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Every identifier that a reward text names must exist in its table.
    void ExpectPrizeResolves(const std::string& id, const std::string& where) {
        // An empty identifier means that nothing is named, which is allowed.
        if (id.empty()) return;
        // These two stand for no single row, so they have to be let through before the lookups
        // below.
        if (id == "CH_ALL" || id == "RI_ALL") return;
        // The kind of identifier selects the table. "PACK_3" loses its first five characters and
        // becomes pack id 3; text that is not a number makes stoi throw, which fails the test. An
        // identifier that fits no branch is a failure too, so a new kind of prize needs a branch
        // here.
        if (IdentifierUtil::IsCharacterId(id)) { EXPECT_TRUE(Character(id)) << where << ": " << id; }
        else if (IdentifierUtil::IsRideId(id)) { EXPECT_TRUE(Ride(id)) << where << ": " << id; }
        else if (IdentifierUtil::IsPrizeWheelId(id)) { EXPECT_TRUE(sheet->PrizeWheel->GetById(id)) << where << ": " << id; }
        else if (id.rfind("PACK_", 0) == 0) { EXPECT_TRUE(sheet->IAPPacks->GetById(std::stoi(id.substr(5)))) << where; }
        else if (id.rfind("DCL_", 0) == 0) { EXPECT_TRUE(League(id)) << where << ": " << id; }
        else { ADD_FAILURE() << where << ": unknown prize " << id; }
    }
    void ExpectRewardResolves(const DataReward& r, const std::string& where) {
        for (const auto& item : DataReward::GetAllSingleRewardsFromOtherPrizeString(r.otherPrizes))
            ExpectPrizeResolves(item.rewardValue, where);
        // Guards against entries the parser drops, which the loop above would never see. A list
        // with two commas must give three rewards, and an empty string none.
        EXPECT_EQ(DataReward::GetAllSingleRewardsFromOtherPrizeString(r.otherPrizes).size(),
                  r.otherPrizes.empty() ? 0u : std::count(r.otherPrizes.begin(), r.otherPrizes.end(), ',') + 1u)
            << where;
    }
    // A row that exists but is not available counts as missing, so nothing may refer to it. The
    // pointer leads into the sheet and is valid only as long as the sheet is.
    const DataCharacter* Character(const std::string& id) {
        for (const auto& c : sheet->Characters->characters)
            if (c.identifier == id && c.available) return &c;
        return nullptr;
    }
    const DataRide* Ride(const std::string& id) {
        for (const auto& r : sheet->Rides->rides)
            if (r.identifier == id && r.available) return &r;
        return nullptr;
    }
    // Leagues are matched by identifier alone, with no availability check.
    const DataDailyChallengeLeagues* League(const std::string& id) {
        for (const auto& l : sheet->DailyChallengeLeagues->collection)
            if (l.identifier == id) return &l;
        return nullptr;
    }
    std::shared_ptr<ParsedDataSheet> sheet;
};

TEST_F(ShippedSheetTest, HasEveryTableAndItsVersionRecordMatches) {
    // The models have unrelated types, so their addresses are compared as plain pointers in one
    // loop. The other tests dereference these tables without checking them.
    for (const void* model : std::initializer_list<const void*>{
             sheet->Levels.get(), sheet->Characters.get(), sheet->Rides.get(), sheet->TrackPieces.get(),
             sheet->Rewards.get(), sheet->Destructables.get(), sheet->Settings.get(), sheet->CooldownTimes.get(),
             sheet->Achievements.get(), sheet->PrizeWheel.get(), sheet->UserLevels.get(), sheet->Powerups.get(),
             sheet->StoreItems.get(), sheet->IAPPacks.get(), sheet->StatUpgrades.get(), sheet->MonthlyLoginData.get(),
             sheet->DailyQuestGrandPrize.get(), sheet->DailyChallengeRewards.get(), sheet->DailyChallengeLeagues.get(),
             sheet->QuestModel.get(), sheet->SpecialOfferModel.get()})
        EXPECT_NE(model, nullptr);
    // The record is a separate file beside the sheet, so changing the sheet's version or
    // identifier means changing the record as well.
    SavedDataSheetVersion version;
    std::string error;
    ASSERT_TRUE(eng::Json::FromJson(
        ReadFile(fs::path(SP_SOURCE_DIR) / "resources/IPSpecific/raw_SavedDataSheetVersion.json"), version, &error));
    EXPECT_EQ(version.SavedVersion, sheet->versionNumber);
    EXPECT_EQ(version.Identifier, sheet->identifier);
}

TEST_F(ShippedSheetTest, CampaignHasThreeWorldsWithStarTimesAndKnownRiders) {
    for (int world = 1; world <= 3; ++world) EXPECT_GE(sheet->Levels->GetLevelCountForWorld(world), 1) << world;
    for (const auto& l : sheet->Levels->levels) {
        std::string where = "level " + std::to_string(l.id);
        // The requirements are times, so more stars need a smaller number: 60, 45 and 30 would
        // pass, while 45, 45 and 30 would fail because the order is strict.
        EXPECT_GT(l.star1ScoreRequired, l.star2ScoreRequired) << where;
        EXPECT_GT(l.star2ScoreRequired, l.star3ScoreRequired) << where;
        EXPECT_GT(l.star3ScoreRequired, 0) << where;
        EXPECT_TRUE(Ride(l.recommendedRide)) << where;
        EXPECT_TRUE(Character(l.recommendedCharacter)) << where;
        // An unknown character is given the opposite sex, so the comparison fails instead of
        // dereferencing null.
        EXPECT_EQ(Character(l.recommendedMale) ? Character(l.recommendedMale)->sex : Sex::Female, Sex::Male) << where;
        EXPECT_EQ(Character(l.recommendedFemale) ? Character(l.recommendedFemale)->sex : Sex::Male, Sex::Female)
            << where;
    }
}

TEST_F(ShippedSheetTest, CharactersAndRides) {
    int male = 0, female = 0;
    // The conditional yields one of the two counters itself, which is then incremented.
    for (const auto& c : sheet->Characters->AvailableCharacters()) (c->sex == Sex::Male ? male : female)++;
    EXPECT_GE(male + female, 8);
    EXPECT_GE(male, 1);
    EXPECT_GE(female, 1);
    EXPECT_GE(sheet->Rides->AvailableRides().size(), 8u);
    EXPECT_FALSE(sheet->Characters->GetUnlockedByDefault().empty());
    EXPECT_FALSE(sheet->Rides->GetUnlockedByDefault().empty());
    for (const auto* c : sheet->Characters->AvailableCharacters()) {
        EXPECT_LE(c->startingStatOne, c->maxStatOne) << c->identifier;
        EXPECT_LE(c->maxStatOne, 20) << c->identifier;
        // A pack index of -1 means that the character belongs to no pack; 0 is a real pack id and
        // is looked up.
        if (c->cellPackIndex != -1) { EXPECT_TRUE(sheet->IAPPacks->GetById(c->cellPackIndex)) << c->identifier; }
        if (!c->fixedRide.empty()) { EXPECT_TRUE(Ride(c->fixedRide)) << c->identifier; }
    }
    for (const auto* r : sheet->Rides->AvailableRides()) {
        EXPECT_LE(r->maxStatThree, 20) << r->identifier;
        if (r->cellPackIndex != -1) { EXPECT_TRUE(sheet->IAPPacks->GetById(r->cellPackIndex)) << r->identifier; }
        if (!r->fixedCharacter.empty()) { EXPECT_TRUE(Character(r->fixedCharacter)) << r->identifier; }
        if (!r->characterIconOverride.empty()) { EXPECT_TRUE(Character(r->characterIconOverride)) << r->identifier; }
    }
    // Stats may go up to 20, so every step from 1 to that limit needs an upgrade row. Raising the
    // limit above means extending this range.
    for (int step = 1; step <= 20; ++step) EXPECT_TRUE(sheet->StatUpgrades->GetStatUpgradeDataByUpgradeStep(step));
}

TEST_F(ShippedSheetTest, RewardsPacksAndOffersResolve) {
    // Rewards that are required under these exact identifiers; renaming a row in the sheet fails
    // here.
    for (const char* id : {"level_star1_reward", "level_star2_reward", "level_star3_reward", "bonus_star1_reward",
                           "bonus_star2_reward", "bonus_star3_reward", "ugc_level_star1_reward",
                           "ugc_level_star2_reward", "ugc_level_star3_reward", "single_stunt_reward",
                           "endless_milestone_reward", "level_share_reward", "advertisement_watchvideo",
                           "advertisement_watchvideo_selection", "facebook_connected"})
        EXPECT_TRUE(sheet->Rewards->GetById(id)) << id;
    for (const auto& r : sheet->Rewards->collection) ExpectRewardResolves(r.rewardData, "reward " + r.identifier);
    for (const auto& a : sheet->Achievements->data) ExpectRewardResolves(a.rewardData, "achievement " + a.name);
    // The required ids have gaps, so they are listed one by one instead of as a range.
    for (int id : {1, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17}) EXPECT_TRUE(sheet->Achievements->GetById(id)) << id;
    for (const auto& l : sheet->UserLevels->userLevels) ExpectRewardResolves(l.rewardData, "user level");
    for (const auto& g : sheet->DailyQuestGrandPrize->data) {
        ExpectRewardResolves(g.rewardData, "grand prize");
        // None is the answer for a chest name that maps to no chest type.
        EXPECT_NE(DataDailyQuestGrandPrizeModel::GetGrandPrizeChestTypeFromString(g.chestType),
                  DailyQuestGrandPrizeChestType::None);
    }
    // Collected while the packs are checked, so that ids 0 to 6 can be required afterwards;
    // further packs are allowed.
    std::set<int> packIds;
    for (const auto& p : sheet->IAPPacks->data) {
        packIds.insert(p.id);
        // Every pack needs a reward row, while the limited offer is optional and is looked up only
        // when named.
        EXPECT_TRUE(sheet->Rewards->GetById(p.packRewardKey)) << "pack " << p.id;
        if (!p.limitedOfferKey.empty()) { EXPECT_TRUE(sheet->CooldownTimes->GetCooldowntimeById(p.limitedOfferKey)); }
    }
    for (int id = 0; id <= 6; ++id) EXPECT_TRUE(packIds.count(id)) << id;
    for (const auto& s : sheet->StoreItems->data)
        if (!s.limitedOfferKey.empty()) { EXPECT_TRUE(sheet->CooldownTimes->GetCooldowntimeById(s.limitedOfferKey)); }
    // Looks up in the other direction, from the offer key to the store item, where an empty result
    // means that no item carries the key.
    EXPECT_NE(sheet->StoreItems->GetStoreIAPByLimitedOffeyKey("limited_offer_diamonds"), "");
    // Not found is -1 here, because 0 is a valid pack id.
    for (const char* key : {"limited_offer_pack_1", "limited_offer_pack_2"})
        EXPECT_NE(sheet->IAPPacks->GetPackIdByLimitedOfferKey(key), -1) << key;
    // Positive seconds are required, so a cooldown that is present but set to zero fails as well.
    for (const char* key : {"worldmap_pack_tease", "facebook_tease", "limited_offer_diamonds", "dailylogin",
                            "daily_tryout_attempts"})
        EXPECT_GT(sheet->CooldownTimes->GetSecondsById(key), 0) << key;
    for (const auto& o : sheet->SpecialOfferModel->data) {
        // A type may be one of four plain amounts, a powerup or a prize identifier. The first two
        // are filtered out because ExpectPrizeResolves would report "gold" as an unknown prize.
        if (o.type != "gold" && o.type != "diamond" && o.type != "xp" && o.type != "score" &&
            !sheet->Powerups->GetPowerupByIdentifier(o.type))
            ExpectPrizeResolves(o.type, "special offer");
        EXPECT_NE(o.noAdsCost.TypeEnum(), CurrencyType::None);
    }
    // These settings hold pack ids as numbers, so each value is read first and then looked up as a
    // pack.
    for (const char* key : {"limited_time_is_over_boy_pack_id", "limited_time_is_over_girl_pack_id",
                            "worldmap_boys_pack_id", "worldmap_girls_pack_id"})
        EXPECT_TRUE(sheet->IAPPacks->GetById(sheet->Settings->GetInt(key))) << key;
    // Reading past the end of the list gives -1, which ends the loop. For "3,1,2" the indexes 0 to
    // 2 are checked and index 3 stops it.
    for (int i = 0; sheet->Settings->GetNumberInCommaSeparatedString("packpreview_order_by_id", i) != -1; ++i)
        EXPECT_TRUE(sheet->IAPPacks->GetById(sheet->Settings->GetNumberInCommaSeparatedString("packpreview_order_by_id", i)));
}

TEST_F(ShippedSheetTest, WheelsCalendarsLevelsLeaguesQuestsAndPowerups) {
    for (const auto& w : sheet->PrizeWheel->data) {
        // A wheel has exactly eight options; the fatal assert ends the test at the first one that
        // differs.
        ASSERT_EQ(w.options.size(), 8u) << w.spinIdentifier;
        int total = 0;
        for (const auto& o : w.options) {
            total += o.weight;
            if (o.type != "gold" && o.type != "diamond" && o.type != "xp" && o.type != "score" &&
                !sheet->Powerups->GetPowerupByIdentifier(o.type))
                ExpectPrizeResolves(o.type, w.spinIdentifier);
        }
        // A single option may weigh nothing, but the sum must be positive for a weighted draw to
        // have something to pick.
        EXPECT_GT(total, 0) << w.spinIdentifier;
    }
    for (const auto* month : {&sheet->MonthlyLoginData->odd, &sheet->MonthlyLoginData->even}) {
        // Both calendars cover 31 days, whatever the length of the real month. The fatal assert
        // also protects the indexing below.
        ASSERT_EQ(month->size(), 31u);
        for (int d = 1; d <= 31; ++d) {
            // Day d sits at index d - 1, so the rows have to be in day order without gaps.
            EXPECT_EQ((*month)[static_cast<size_t>(d - 1)].day, d);
            ExpectRewardResolves((*month)[static_cast<size_t>(d - 1)].rewardData, "login day");
        }
    }
    const auto& levels = sheet->UserLevels->userLevels;
    ASSERT_GE(levels.size(), 2u);
    // Starting at 0 gives a new player a level at once, and the strict rise below lets each XP
    // amount belong to one level. With 0, 100 and 250, an amount of 120 falls in the second.
    EXPECT_EQ(levels.front().requiredXp, 0);
    for (size_t i = 1; i < levels.size(); ++i) EXPECT_GT(levels[i].requiredXp, levels[i - 1].requiredXp) << i;
    for (const char* name : {"Bronze", "Silver", "Gold", "Diamond", "Expert"}) {
        auto league = DataDailyChallengeLeaguesModel::GetLeagueEnum(name);
        EXPECT_NE(sheet->DailyChallengeLeagues->GetLevelRequiredForLeague(league), -1) << name;
        // Samples from the top rank to far down the list, so a league whose payouts stop before
        // rank 5000 fails.
        for (int rank : {1, 2, 5, 50, 5000})
            EXPECT_TRUE(sheet->DailyChallengeRewards->GetRewardByRankAndLeague(rank, league)) << name << rank;
    }
    for (const auto& r : sheet->DailyChallengeRewards->collection) {
        // Payouts are bare prize strings, so each is wrapped in a reward with zero amounts to
        // reuse the same check.
        ExpectRewardResolves(DataReward(0, 0, 0, 0, r.maleRewards), "male payout");
        ExpectRewardResolves(DataReward(0, 0, 0, 0, r.femaleRewards), "female payout");
    }
    for (const auto& q : sheet->QuestModel->data) {
        EXPECT_NE(q.type, QuestType::None) << q.identifier;
        EXPECT_NE(q.duration, QuestDuration::None) << q.identifier;
        EXPECT_NE(q.rewardType, QuestRewardType::None) << q.identifier;
        EXPECT_GE(q.quantity, 1) << q.identifier;
        // The condition is optional. "WORLD_2" loses its first six characters and asks for at
        // least one level in world 2; other conditions are checked like prizes.
        const auto& c = q.conditionIdentifier;
        if (c.empty()) continue;
        if (c.rfind("WORLD_", 0) == 0) { EXPECT_GE(sheet->Levels->GetLevelCountForWorld(std::stoi(c.substr(6))), 1); }
        else ExpectPrizeResolves(c, "quest " + q.identifier);
    }
    // The code refers to these rows through constants, so the constants and the sheet have to
    // change together.
    for (const char* id : {Constants::C_POWERUP_TURBO, Constants::C_POWERUP_PARACHUTE, Constants::C_POWERUP_BALLOON,
                           Constants::C_POWERUP_SHIELD, Constants::C_POWERUP_COINDOUBLER})
        EXPECT_TRUE(sheet->Powerups->GetPowerupByIdentifier(id)) << id;
    for (const char* id : {Constants::C_DEST_BOY, Constants::C_DEST_GIRL, Constants::C_DEST_BEACHBALL,
                           Constants::C_DEST_SIGN, Constants::C_DEST_PLANKS})
        EXPECT_TRUE(sheet->Destructables->GetDestructableById(id)) << id;
    // The fallbacks must themselves be available, since Character and Ride ignore rows that are
    // not.
    EXPECT_TRUE(Character(*sheet->Settings->Get("fallback_character_identifier")));
    EXPECT_TRUE(Ride(*sheet->Settings->Get("fallback_ride_identifier")));
    auto ghostCharacters = DataSettingsModel::SeparateStringByComma(sheet->Settings->Get("ghost_override_characters"));
    auto ghostRides = DataSettingsModel::SeparateStringByComma(sheet->Settings->Get("ghost_override_rides"));
    // Both lists must have been read before they are dereferenced below.
    ASSERT_TRUE(ghostCharacters && ghostRides);
    for (const auto& id : *ghostCharacters) EXPECT_TRUE(Character(id)) << id;
    for (const auto& id : *ghostRides) EXPECT_TRUE(Ride(id)) << id;
}

// Every key read through the settings model anywhere in the game's sources, and every settings-key
// constant, has a value in the shipped sheet.
TEST_F(ShippedSheetTest, EverySettingTheGameReadsHasAValue) {
    // Maps a constant's name to its text, so that a read through Constants can be turned into the
    // key it stands for.
    std::map<std::string, std::string> constants;
    std::string constantsText = ReadFile(fs::path(SP_SOURCE_DIR) / "src/app/Constants.h");
    // The raw strings use the delimiter "re" because the pattern itself contains a closing
    // parenthesis followed by a quote, which would end a plain raw string.
    std::regex constantRe(R"re((C_[A-Z0-9_]+)\s*=\s*"([^"]*)")re");
    for (std::sregex_iterator it(constantsText.begin(), constantsText.end(), constantRe), end; it != end; ++it)
        constants[(*it)[1]] = (*it)[2];

    std::set<std::string> keys;
    // The constants between the settings-key and the remote-settings comments.
    size_t from = constantsText.find("Data-sheet setting keys");
    // Both searches look for comment text in Constants.h, so rewording those comments trips the
    // asserts, and their order there has to stay.
    size_t to = constantsText.find("Remote-settings keys");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    std::string block = constantsText.substr(from, to - from);
    // Named there but kept in other tables: cooldowns, rewards and a reward parameter.
    std::set<std::string> otherTables{"limited_offer_diamonds", "limited_offer_pack_1", "limited_offer_pack_2",
                                      "worldmap_pack_tease", "single_stunt_reward", "endless_milestone_reward",
                                      "ad_watchToEarn_Selection"};
    for (std::sregex_iterator it(block.begin(), block.end(), constantRe), end; it != end; ++it)
        if (!otherTables.count((*it)[2])) keys.insert((*it)[2]);

    // Matches a read through Settings or settingsGetInt with a literal or a constant as its key.
    // In Settings->GetInt("tryout_attempts_per_day") the first group holds the key; with
    // Constants::C_NAME the second holds the name. A key put together at run time is not seen.
    std::regex readRe(
        R"re((?:Settings(?:\(\))?(?:->|\.)|settingsGetInt\()\s*(?:Get|GetInt|GetIntOr|GetBool|GetNumberInCommaSeparatedString)?\(?\s*(?:"([a-z0-9_]+)"|Constants::(C_[A-Z0-9_]+)))re");
    // Scans all .cpp and .h files under src, so a new read of a setting is covered without editing
    // this test.
    for (const auto& e : fs::recursive_directory_iterator(fs::path(SP_SOURCE_DIR) / "src")) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string text = ReadFile(e.path());
        for (std::sregex_iterator it(text.begin(), text.end(), readRe), end; it != end; ++it) {
            // A constant that is not in the map, because Constants.h gives it no quoted text, is
            // passed over.
            if ((*it)[1].matched) keys.insert((*it)[1]);
            else if (constants.count((*it)[2])) keys.insert(constants[(*it)[2]]);
        }
    }
    // If a pattern stopped matching, few or no keys would be left and the loop below would pass
    // without checking much; this floor exposes that.
    EXPECT_GE(keys.size(), 40u);
    for (const auto& key : keys) {
        // A key that is present with an empty value fails too, whereas the list at the end only
        // asks for presence.
        auto value = sheet->Settings->Get(key);
        EXPECT_TRUE(value && !value->empty()) << key;
    }
    // The keys of the settings table list.
    for (const char* key :
         {"amount_of_challenges_to_schedule", "minimal_minutes_to_wait_until_sending_notification",
          "notify_minutes_before_challenge_ends", "dailychallenge_race_ghost_diamonds_cost",
          "dailychallenge_observe_ghost_diamonds_cost", "ucl_star1_requirement", "ucl_star2_requirement",
          "ucl_star3_requirement", "chest_duplicate_gold_compensation", "tryout_attempts_per_day"})
        EXPECT_TRUE(sheet->Settings->Get(key).has_value()) << key;
}
