/*
 * Builds the small data sheet and the clean surroundings in which the profile tests run. SetUp
 * resets the global state, picks a fresh folder, fixes the clock, starts the engine and installs
 * the services, then puts the sheet and a new profile in force directly, without the load path.
 * Saves asked through the profile's hook are queued in a list, and a test decides with AnswerSaves
 * when and how they end. TearDown undoes this in an order that keeps the clock and folder alive
 * longer than the engine.
 */
#include "ProfileTestEnv.h"

#include <unistd.h>

#include "app/AppServices.h"
#include "app/Singleton.h"
#include "data/DataLinks.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/DeviceFolders.h"
#include "profile/PlayerExperienceModel.h"
#include "profile/ProfileLinks.h"
#include "profile/ProfileServices.h"
#include "services/NubraWalletUtil.h"

namespace proftest {

namespace {

// The three stats start at different values, so a test that mixes them up fails. The display name
// differs from the identifier for the same reason.
DataCharacter Character(const std::string& id, int unlockLevel, const std::string& fixedRide = "",
                        Sex sex = Sex::Male) {
    DataCharacter c;
    c.identifier = id;
    c.name = id + "_name";
    c.available = true;
    c.startingStatOne = 2, c.maxStatOne = 5;
    c.startingStatTwo = 1, c.maxStatTwo = 5;
    c.startingStatThree = 0, c.maxStatThree = 5;
    c.goldCost = 100;
    c.diamondCost = 10;
    c.goldUnlockLevel = unlockLevel;
    c.fixedRide = fixedRide;
    c.sex = sex;
    return c;
}

// Costs and stat limits differ from those of the characters, so a lookup in the wrong table gives
// a visibly wrong number.
DataRide Ride(const std::string& id, int unlockLevel, const std::string& fixedCharacter = "") {
    DataRide r;
    r.identifier = id;
    r.name = id + "_name";
    r.available = true;
    r.startingStatOne = 1, r.maxStatOne = 4;
    r.startingStatTwo = 1, r.maxStatTwo = 4;
    r.startingStatThree = 1, r.maxStatThree = 4;
    r.goldCost = 200;
    r.diamondCost = 20;
    r.goldUnlockLevel = unlockLevel;
    r.fixedCharacter = fixedCharacter;
    return r;
}

DataQuest Quest(const std::string& id, QuestType type, QuestDuration duration, int quantity, int rank = 0,
                const std::string& condition = "") {
    DataQuest q;
    q.identifier = id;
    q.type = type;
    // The type's text is looked up in the enum's member table, so it can't drift from the enum. A
    // value without a member leaves it empty.
    for (const auto& m : EnumMembers<QuestType>::Get())
        if (m.value == type) q.typeString = m.name;
    q.duration = duration;
    q.quantity = quantity;
    q.requiredRank = rank;
    q.conditionIdentifier = condition;
    q.rewardType = QuestRewardType::GOLD;
    q.rewardQuantity = 100;
    return q;
}

}  // namespace

std::shared_ptr<ParsedDataSheet> SmallSheet() {
    auto sheet = std::make_shared<ParsedDataSheet>();
    sheet->versionNumber = 1;
    // CH_B and RI_B name each other as fixed partners. The link is stored on both rows, so a
    // change to one needs the same change to the other.
    sheet->Characters = std::make_shared<DataCharacterModel>(std::vector<DataCharacter>{
        Character("CH_A", 3), Character("CH_B", 3, "RI_B"), Character("CH_FREE", 0),
        Character("CH_F", 3, "", Sex::Female)});
    sheet->Rides = std::make_shared<DataRideModel>(
        std::vector<DataRide>{Ride("RI_A", 3), Ride("RI_B", 3, "CH_B"), Ride("RI_FREE", 0)});
    std::vector<DataStatUpgrade> steps;
    // Step 3, for example, costs 300 gold and 6 diamonds.
    for (int step = 1; step <= 5; ++step) {
        DataStatUpgrade s;
        s.upgradeStep = step;
        s.goldCost = 100 * step;
        s.diamondCost = 2 * step;
        steps.push_back(s);
    }
    sheet->StatUpgrades = std::make_shared<DataStatUpgradeModel>(steps);
    std::vector<DataUserLevel> levels;
    int xp[] = {0, 100, 250, 500};
    // Levels count from 1 while i counts from 0: i = 2 gives level 3, reached at 250 xp and paying
    // 30 gold.
    for (int i = 0; i < 4; ++i) levels.push_back(DataUserLevel{i + 1, xp[i], DataReward(0, 10 * (i + 1), 0, 0, "")});
    sheet->UserLevels = std::make_shared<DataUserLevelModel>(levels);
    std::vector<DataLevel> campaign;
    for (int id = 1; id <= 5; ++id) {
        DataLevel l;
        l.id = id;
        l.worldId = id <= 3 ? 1 : 2;
        // The thresholds are times, so more stars need a smaller number.
        l.star3ScoreRequired = 30, l.star2ScoreRequired = 40, l.star1ScoreRequired = 50;
        campaign.push_back(l);
    }
    sheet->Levels = std::make_shared<DataLevelModel>(campaign);
    sheet->CooldownTimes = std::make_shared<DataCooldownTimesModel>(std::vector<DataCooldownTime>{
        {"facebook_tease", 3600}, {"worldmap_pack_tease", 86400}});
    sheet->Settings = std::make_shared<DataSettingsModel>(std::vector<DataSetting>{
        {"tryout_attempts_per_day", "2"},
        {"amount_of_quests_replaced_per_day", "1"},
        {"max_amount_of_clues_per_day", "3"},
        {"amount_of_clues_required_for_grand_prize", "5"},
        {"max_questtypes_amount", "1"},
        {"quest_cooldown_in_days", "3"}});
    // Packs carry no prize themselves: packRewardKey leads to the row of the same key in Rewards
    // below, so the two lists must be kept in step.
    DataIAPPack p2, p3, p5, p7;
    p2.id = 2, p2.packRewardKey = "pack2";
    p3.id = 3, p3.packRewardKey = "pack3";
    p5.id = 5, p5.packRewardKey = "pack5";
    p7.id = 7, p7.packRewardKey = "pack7";
    sheet->IAPPacks = std::make_shared<DataIAPPackModel>(std::vector<DataIAPPack>{p2, p3, p5, p7});
    sheet->Rewards = std::make_shared<DataRewardsModel>(std::vector<DataRewards>{
        {"pack2", DataReward(5, 0, 0, 0, "")},
        {"pack3", DataReward(0, 100, 0, 0, "CH_ALL")},
        {"pack5", DataReward(0, 0, 0, 0, "RI_A")},
        {"pack7", DataReward(0, 0, 0, 0, "PACK_5")}});
    sheet->Achievements = std::make_shared<DataAchievementModel>(
        std::vector<DataAchievement>{DataAchievement{7, "VL_Seven", "", "", DataReward(10, 0, 0, 0, "")}});
    sheet->Powerups = std::make_shared<DataPowerupsModel>(std::vector<DataPowerup>{
        DataPowerup{"PU_Shield", "PU_Shield", "", 5, true, 1, ""},
        DataPowerup{"PU_SuperTurbo", "PU_SuperTurbo", "", 8, true, 1, ""}});
    // The conditions refer to rows built above: RI_B is a ride of this sheet, and WORLD_2 is the
    // world of levels 4 and 5.
    sheet->QuestModel = std::make_shared<DataQuestModel>(std::vector<DataQuest>{
        Quest("q_gold", QuestType::GOLD, QuestDuration::SHORT, 300),
        Quest("q_races", QuestType::RACES, QuestDuration::SHORT, 3),
        Quest("q_stunts", QuestType::STUNTS, QuestDuration::MEDIUM, 10),
        Quest("q_ride_b", QuestType::RIDE, QuestDuration::MEDIUM, 2, 0, "RI_B"),
        Quest("q_world2", QuestType::WORLDLEVEL, QuestDuration::LONG, 2, 0, "WORLD_2"),
        Quest("q_rank", QuestType::RANK, QuestDuration::LONG, 1, 2)});
    // The order matters: grand prizes are handed out from the first row on, so BRONZE comes before
    // SILVER.
    sheet->DailyQuestGrandPrize = std::make_shared<DataDailyQuestGrandPrizeModel>(std::vector<DataDailyQuestGrandPrize>{
        {"BRONZE", DataReward(0, 500, 0, 0, "")}, {"SILVER", DataReward(0, 1000, 0, 0, "")}});
    return sheet;
}

// Lets the header offer Profile() without including DataManager. Profile() dereferences the
// result, so it may be called only while a profile is installed.
std::shared_ptr<PlayerData> ProfileTest::DataManager_PlayerData() { return DataManager::PlayerData(); }

void ProfileTest::SetUp() {
    SingletonRegistry::ResetAll();
    AppServices::Reset();
    DataLinks::Reset();
    ProfileLinks::Reset();
    NubraWalletUtil::ResetForTests();
    eng::Time::Reset();
    // Memory-backed when the machine has it: the synchronisation tests write the profile hundreds of times.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path();
    // The process id keeps test programs running side by side apart, and the test name separates
    // the tests within one. Remains under the same name are deleted first.
    dir = base / ("slidepark-prof-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::SetDataFolder(dir.string());
    clock = std::make_unique<eng::ManualClock>(eng::DateTime(2024, 3, 10, 10, 0, 0, 0, eng::DateTimeKind::Utc));
    engine = std::make_unique<eng::Engine>();
    ProfileServices::Install();
    // Set after Install so that this recorder is the one in force. It holds this, so TearDown must
    // reset ProfileLinks before the fixture is gone.
    ProfileLinks::Get().savePlayerData = [this](bool online, std::function<void(bool)> answer) {
        saves.push_back(SaveRequest{online, std::move(answer)});
    };
    DataManager::SetDataSheet(SmallSheet());
    DataManager::SetPlayerData(std::make_shared<PlayerData>());
}

void ProfileTest::TearDown() {
    engine.reset();
    DataManager::SetPlayerData(nullptr);
    DataManager::SetDataSheet(nullptr);
    DataManager::OnUpdatedPlayerData().Clear();
    DataManager::onFocusRegained = nullptr;
    DataManager::onDestroying = nullptr;
    PlayerCurrencyModel::onUserCurrencyDataUpdated.Clear();
    PlayerExperienceModel::onUserLevelDataUpdated.Clear();
    SingletonRegistry::ResetAll();
    AppServices::Reset();
    DataLinks::Reset();
    ProfileLinks::Reset();
    NubraWalletUtil::ResetForTests();
    clock.reset();
    // With an error code remove_all doesn't throw, so a folder that can't be deleted doesn't fail
    // the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void ProfileTest::AnswerSaves(bool ok) {
    // The list is taken over before any answer runs, because an answer may ask for another save
    // and so append to saves during the loop. Such new requests wait for the next call.
    auto pending = std::move(saves);
    saves.clear();
    for (auto& s : pending)
        if (s.answer) s.answer(ok);
}

void ProfileTest::SetUtc(int y, int mo, int d, int h, int mi, int s, int ms) {
    clock->Set(eng::DateTime(y, mo, d, h, mi, s, ms, eng::DateTimeKind::Utc));
}

// The offset is in minutes east of UTC, so -600 is ten hours behind. The instant set by SetUtc
// doesn't move.
void ProfileTest::SetZone(int offsetMinutes) { clock->SetZone(eng::TimeZone::FixedOffset(offsetMinutes)); }

}  // namespace proftest
