// The daily quests: the quest day, drawing under the slot, duration, type and condition rules,
// progress and completion with tickets, replacement, the grand prize, and save and load.

#include "ProfileTestEnv.h"
#include "app/AppServices.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "profile/VLQuestManager.h"

#include <set>

namespace {

using proftest::ProfileTest;

// Adds a fixed random seed and ways to rewrite the sheet to the test bench. The helpers change the
// sheet that DataManager holds, which is safe between tests because the base SetUp builds a new
// one each time.
class Quests : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // Draws are random, so a fixed seed makes each run repeat. Tests that need many different
        // draws set seeds of their own.
        eng::Random::InitState(7);
    }
    // Only these definitions in the sheet.
    void SheetQuests(std::vector<DataQuest> rows) {
        DataManager::DataSheet()->QuestModel = std::make_shared<DataQuestModel>(std::move(rows));
    }
    // The type string is the id here, not the enum's name as in the sheet of the test bench. Rank
    // and reward keep their defaults, so a test that needs a rank sets it afterwards.
    static DataQuest Def(const std::string& id, QuestType type, QuestDuration duration, int quantity,
                         const std::string& condition = "") {
        DataQuest q;
        q.identifier = id;
        q.type = type;
        q.typeString = id;
        q.duration = duration;
        q.quantity = quantity;
        q.conditionIdentifier = condition;
        return q;
    }
    std::vector<std::string> Ids(const VLQuestManager& m) {
        std::vector<std::string> ids;
        for (const auto& q : m.GetAllQuests()) ids.push_back(q.Identifier());
        return ids;
    }
    // Drops the rows with this key and then adds the new value, so no duplicate key remains. An
    // empty value only removes the setting. The rows are copied before the model is replaced,
    // since rows refers into the old model.
    void Setting(const std::string& key, const std::string& value) {
        auto& rows = DataManager::DataSheet()->Settings->data;
        std::vector<DataSetting> kept;
        for (const auto& r : rows)
            if (r.key != key) kept.push_back(r);
        if (!value.empty()) kept.push_back({key, value});
        DataManager::DataSheet()->Settings = std::make_shared<DataSettingsModel>(kept);
    }
};

TEST_F(Quests, ANewQuestDayBeginsWithTheUtcDate) {
    VLQuestManager m;
    EXPECT_TRUE(m.IsNewQuestDay());  // never renewed
    SetUtc(2023, 12, 31, 23, 30);
    m.RenewQuests();
    EXPECT_FALSE(m.IsNewQuestDay());
    SetUtc(2023, 12, 31, 23, 59, 59);
    EXPECT_FALSE(m.IsNewQuestDay());
    SetUtc(2024, 1, 1, 0, 0, 0);
    EXPECT_TRUE(m.IsNewQuestDay());
    SetZone(-600);  // the local zone plays no part
    // The check compares dates and doesn't remember that midnight has passed: back on the day of
    // the renewal, the answer is false again.
    SetUtc(2023, 12, 31, 23, 59);
    EXPECT_FALSE(m.IsNewQuestDay());
}

TEST_F(Quests, DurationLimitsShort3Medium2Long1) {
    SheetQuests({Def("s1", QuestType::RACES, QuestDuration::SHORT, 3), Def("s2", QuestType::GOLD, QuestDuration::SHORT, 3),
                 Def("s3", QuestType::STUNTS, QuestDuration::SHORT, 3)});
    Setting("max_questtypes_amount", "3");
    VLQuestManager a;
    a.RenewQuests();
    EXPECT_EQ(a.GetAllQuests().size(), 3u);

    // There are no short quests here, so three slots can be filled in one way only: two of the
    // three medium quests and one of the two long ones.
    SheetQuests({Def("m1", QuestType::RACES, QuestDuration::MEDIUM, 3), Def("m2", QuestType::GOLD, QuestDuration::MEDIUM, 3),
                 Def("m3", QuestType::STUNTS, QuestDuration::MEDIUM, 3), Def("l1", QuestType::BUMP, QuestDuration::LONG, 3),
                 Def("l2", QuestType::SIGNS, QuestDuration::LONG, 3)});
    // Twenty seeds vary the order of the draws, so a limit that holds only when, say, the long
    // quest comes first would be caught.
    for (int seed = 0; seed < 20; ++seed) {
        eng::Random::InitState(seed);
        VLQuestManager m;
        m.RenewQuests();
        int medium = 0, longs = 0;
        for (const auto& q : m.GetAllQuests()) {
            // A comparison adds 1 or 0. With at most 2 and at most 1 allowed, the total of 3
            // checked below forces exactly 2 and 1.
            medium += q.GetQuestDuration() == QuestDuration::MEDIUM;
            longs += q.GetQuestDuration() == QuestDuration::LONG;
        }
        EXPECT_LE(medium, 2);
        EXPECT_LE(longs, 1);
        EXPECT_EQ(m.GetAllQuests().size(), 3u);
        std::vector<int> slots;
        for (const auto& q : m.GetAllQuests()) slots.push_back(q.SlotIndex);
        EXPECT_EQ(slots, (std::vector<int>{0, 1, 2}));
    }
}

TEST_F(Quests, TheFirstDrawAlsoKeepsToRankEligibilityAndCondition) {
    // Only quests the player cannot do: nothing may be drawn, not even as the first quest.
    SheetQuests({Def("rank_big", QuestType::RANK, QuestDuration::SHORT, 10),
                 Def("ride_b", QuestType::RIDE, QuestDuration::SHORT, 2, "RI_B"),
                 Def("world3", QuestType::WORLDLEVEL, QuestDuration::SHORT, 2, "WORLD_3")});
    DataQuest ranked = Def("ranked", QuestType::RACES, QuestDuration::SHORT, 3);
    ranked.requiredRank = 4;
    DataManager::DataSheet()->QuestModel->data.push_back(ranked);
    VLQuestManager m;
    m.RenewQuests();
    EXPECT_TRUE(m.GetAllQuests().empty());
    EXPECT_FALSE(m.IsNewQuestDay());  // renewed, slots empty
    // Owning the ride makes its quest doable.
    Profile().RideUnlocks.UnlockRide("RI_B", "Item Bought", "Store");
    // RenewQuests draws again although the day has not changed. Asking IsNewQuestDay first is up
    // to the caller.
    m.RenewQuests();
    EXPECT_EQ(Ids(m), std::vector<std::string>{"ride_b"});
}

TEST_F(Quests, ATargetBelowOneIsNeverDrawn) {
    // Apart from their targets both rows could be drawn, so the target alone keeps them out.
    SheetQuests({Def("zero", QuestType::RACES, QuestDuration::SHORT, 0), Def("neg", QuestType::GOLD, QuestDuration::SHORT, -4)});
    eng::LogCapture log;
    VLQuestManager m;
    m.RenewQuests();
    EXPECT_TRUE(m.GetAllQuests().empty());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is not drawn"));
}

TEST_F(Quests, TwoCandidatesAreBothDrawn) {
    SheetQuests({Def("a", QuestType::RACES, QuestDuration::SHORT, 3), Def("b", QuestType::GOLD, QuestDuration::SHORT, 3)});
    std::set<std::string> seen;
    // Both quests fit into the slots, so only the first one drawn tells the seeds apart. The loop
    // stops once each has come first, and 40 seeds without that means one of them can't be picked
    // first.
    for (int seed = 0; seed < 40 && seen.size() < 2; ++seed) {
        eng::Random::InitState(seed);
        VLQuestManager m;
        m.RenewQuests();
        seen.insert(m.GetAllQuests().front().Identifier());
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Quests, GoldProgressCompletesEarnsATicketAndRests) {
    SheetQuests({Def("gold", QuestType::GOLD, QuestDuration::SHORT, 300)});
    VLQuestManager m;
    m.RenewQuests();
    ASSERT_EQ(Ids(m), std::vector<std::string>{"gold"});
    // 150 of 300 is half. The second 150 reaches the target exactly, which already counts as
    // completed.
    m.AddProgressForType(QuestType::GOLD, 150);
    EXPECT_FLOAT_EQ(m.GetProgress("gold"), 0.5f);
    EXPECT_FALSE(m.HasUnclaimedQuests());
    m.AddProgressForType(QuestType::GOLD, 150);
    EXPECT_TRUE(m.GetQuestById("gold")->IsCompleted());
    EXPECT_TRUE(m.HasUnclaimedQuests());
    EXPECT_EQ(m.Tickets().size(), 1u);
    // The rest period starts on completion, before the reward is claimed.
    ASSERT_EQ(m.QuestsOnCooldown().size(), 1u);
    m.AddProgressForType(QuestType::GOLD, 150);  // completed already: no second ticket
    EXPECT_EQ(m.Tickets().size(), 1u);
    EXPECT_TRUE(m.TryClaimQuestReward("gold"));
    EXPECT_FALSE(m.HasUnclaimedQuests());
    EXPECT_FALSE(m.HasActiveQuests());
}

TEST_F(Quests, ProgressFollowsModeSelectionAndWorld) {
    // One quest of each duration and type, so all three fit under the limits and the draw is
    // certain whatever the seed.
    SheetQuests({Def("ride", QuestType::RIDE, QuestDuration::SHORT, 2, "RI_B"),
                 Def("world", QuestType::WORLDLEVEL, QuestDuration::MEDIUM, 2, "WORLD_2"),
                 Def("races", QuestType::RACES, QuestDuration::LONG, 4)});
    PlayerData& p = Profile();
    // Without these unlocks the ride and world quests could not be drawn: RI_B must be owned, and
    // level 4 is the first level of world 2.
    p.RideUnlocks.UnlockRide("RI_B", "Item Bought", "Store");
    p.WorldmapUnlocks.UnlockLevel(4);
    VLQuestManager m;
    m.RenewQuests();
    ASSERT_EQ(m.GetAllQuests().size(), 3u);
    AppGameMode mode = AppGameMode::UserCreated;
    // The hook reads the local variable by reference, so a plain assignment to mode below switches
    // the game mode for the quest manager.
    AppServices::Get().gameMode = [&mode] { return mode; };
    m.AddProgressForType(QuestType::RACES);
    EXPECT_EQ(m.GetProgress("races"), 0.0f);  // user-created levels count nothing
    mode = AppGameMode::Normal;
    m.AddProgressForType(QuestType::RACES);
    EXPECT_FLOAT_EQ(m.GetProgress("races"), 0.25f);
    p.RideSkinSelections.mainSelectedSkin.identifier = "RI_A";
    m.AddProgressForType(QuestType::RIDE);
    EXPECT_EQ(m.GetProgress("ride"), 0.0f);
    p.RideSkinSelections.mainSelectedSkin.identifier = "RI_B";
    m.AddProgressForType(QuestType::RIDE);
    EXPECT_FLOAT_EQ(m.GetProgress("ride"), 0.5f);
    p.selectedWorldIndex = 1;
    m.AddProgressForType(QuestType::WORLDLEVEL);
    EXPECT_EQ(m.GetProgress("world"), 0.0f);
    p.selectedWorldIndex = 2;
    // The world now matches the condition, so only the daily challenge mode can be what stops the
    // count.
    mode = AppGameMode::DailyChallenge;
    m.AddProgressForType(QuestType::WORLDLEVEL);
    EXPECT_EQ(m.GetProgress("world"), 0.0f);
    mode = AppGameMode::Normal;
    m.AddProgressForType(QuestType::WORLDLEVEL);
    EXPECT_FLOAT_EQ(m.GetProgress("world"), 0.5f);
    m.ResetProgressForType(QuestType::WORLDLEVEL);
    EXPECT_EQ(m.GetProgress("world"), 0.0f);
}

TEST_F(Quests, TicketsPerDayAndTheGrandPrize) {
    Setting("max_amount_of_clues_per_day", "2");
    Setting("amount_of_clues_required_for_grand_prize", "2");
    Setting("max_questtypes_amount", "3");
    SheetQuests({Def("a", QuestType::RACES, QuestDuration::SHORT, 1), Def("b", QuestType::RACES, QuestDuration::SHORT, 1),
                 Def("c", QuestType::RACES, QuestDuration::SHORT, 1)});
    VLQuestManager m;
    m.RenewQuests();
    ASSERT_EQ(m.GetAllQuests().size(), 3u);
    // All three targets are 1 and share the type, so this one call completes the three quests
    // together and runs into the daily limit of 2 tickets.
    m.AddProgressForType(QuestType::RACES);
    EXPECT_EQ(m.Tickets().size(), 2u);  // the third completion earns none
    EXPECT_FALSE(m.IsAllowedToEarnTicketsToday());
    EXPECT_TRUE(m.HasEnoughTickets());
    EXPECT_TRUE(m.TryClaimQuestReward("c"));  // still claimable
    const DataDailyQuestGrandPrize* prize = nullptr;
    ASSERT_TRUE(m.TryClaimGrandPrize(prize));
    EXPECT_EQ(prize->chestType, "BRONZE");
    EXPECT_TRUE(m.Tickets().empty());
    // The first claim used up the tickets, so this one fails, and a failed claim also sets the
    // pointer to null instead of leaving the old prize in it.
    EXPECT_FALSE(m.TryClaimGrandPrize(prize));
    EXPECT_EQ(prize, nullptr);
    // Further tickets without completed quests, just enough for one claim each time, to walk
    // through the prize table to its end.
    m.AddTicketsCheat(2);
    ASSERT_TRUE(m.TryClaimGrandPrize(prize));
    EXPECT_EQ(prize->chestType, "SILVER");
    m.AddTicketsCheat(2);
    ASSERT_TRUE(m.TryClaimGrandPrize(prize));
    EXPECT_EQ(prize->chestType, "SILVER");  // the last row once the table is used up
    // Without the threshold setting the prize never opens.
    Setting("amount_of_clues_required_for_grand_prize", "");
    // Four tickets would have been enough for the old threshold of 2, so the refusal comes from
    // the absent setting.
    m.AddTicketsCheat(4);
    EXPECT_FALSE(m.HasEnoughClues());
    EXPECT_FALSE(m.TryClaimGrandPrize(prize));
}

TEST_F(Quests, ReplacementKeepsTheSlotAndCounts) {
    Setting("max_questtypes_amount", "3");
    SheetQuests({Def("a", QuestType::RACES, QuestDuration::SHORT, 1), Def("b", QuestType::GOLD, QuestDuration::SHORT, 1)});
    VLQuestManager m;
    m.RenewQuests();
    ASSERT_EQ(m.GetAllQuests().size(), 2u);
    std::string first = m.GetAllQuests()[0].Identifier();
    // An unknown id is refused without using up the day's single replacement, as the next call
    // still succeeds.
    EXPECT_FALSE(m.TryReplaceQuest("nope"));
    // The only candidate left is active already: nothing drawn, the old quest goes.
    EXPECT_TRUE(m.TryReplaceQuest(first));
    EXPECT_EQ(m.GetAllQuests().size(), 1u);
    EXPECT_FALSE(m.CanReplaceQuest());  // one a day
    EXPECT_FALSE(m.TryReplaceQuest(m.GetAllQuests()[0].Identifier()));
    // The new day gives the replacement back, clears the seen mark and fills the slot left empty
    // above.
    m.SetNewDayValuesAndRenewQuests(false);
    EXPECT_TRUE(m.CanReplaceQuest());
    EXPECT_FALSE(m.HasSeenQuestsForToday);
    EXPECT_EQ(m.GetAllQuests().size(), 2u);
}

TEST_F(Quests, SaveAndLoadKeepQuestsCooldownsAndTickets) {
    Setting("max_questtypes_amount", "3");
    SheetQuests({Def("a", QuestType::RACES, QuestDuration::SHORT, 2), Def("b", QuestType::GOLD, QuestDuration::SHORT, 100)});
    VLQuestManager m;
    m.RenewQuests();
    m.AddProgressForType(QuestType::RACES, 2);  // "a" completed at 10:00
    m.AddProgressForType(QuestType::GOLD, 30);
    VLQuestManagerSaveData saved = m.Save();
    // The data goes through JSON text and not just through the struct, so a field that isn't
    // written or read back shows up as well.
    std::string text = eng::Json::ToJson(saved);

    VLQuestManager back;
    VLQuestManagerSaveData read;
    ASSERT_TRUE(eng::Json::FromJson(text, read, nullptr));
    back.Load(&read);
    ASSERT_EQ(Ids(back), Ids(m));
    EXPECT_FLOAT_EQ(back.GetProgress("b"), 0.3f);
    // A quest that comes from a save is no longer new.
    EXPECT_FALSE(back.GetAllQuests()[0].IsNewQuest);
    EXPECT_EQ(back.Tickets().size(), 1u);
    ASSERT_EQ(back.QuestsOnCooldown().size(), 1u);
    EXPECT_EQ(back.QuestsOnCooldown()[0].CompletedTimestamp, eng::DateTime(2024, 3, 10, 10, 0, 0));
    // Saving the loaded state must give the same quests again, so repeated loads and saves don't
    // slowly change them.
    EXPECT_EQ(eng::Json::ToJson(back.Save().quests), eng::Json::ToJson(saved.quests));

    SetUtc(2024, 3, 13, 9, 59);  // 2 whole days: still resting
    // The same manager loads the same data a second time. One entry, not two, shows that Load
    // replaces the list rather than adding to it.
    back.Load(&read);
    EXPECT_EQ(back.QuestsOnCooldown().size(), 1u);
    SetUtc(2024, 3, 13, 10, 0);  // 3 days
    back.Load(&read);
    EXPECT_TRUE(back.QuestsOnCooldown().empty());

    // A saved quest the sheet no longer has is dropped, not rebuilt empty.
    SheetQuests({Def("b", QuestType::GOLD, QuestDuration::SHORT, 100)});
    eng::LogCapture log;
    VLQuestManager pruned;
    pruned.Load(&read);
    EXPECT_EQ(Ids(pruned), std::vector<std::string>{"b"});
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is not in the data sheet any more"));
}

TEST_F(Quests, ASavedTargetBelowOneCountsNoProgress) {
    SheetQuests({Def("a", QuestType::RACES, QuestDuration::SHORT, 2)});
    VLQuestManagerSaveData saved;
    VLQuestSaveData q;
    q.identifier = "a";
    // The saved row carries its own target, 0, although the sheet says 2. Progress must be exactly
    // 0, which the result of dividing zero by zero would not equal.
    q.quantity = 0;
    saved.quests.push_back(q);
    VLQuestManager m;
    m.Load(&saved);
    m.AddProgressForType(QuestType::RACES);
    EXPECT_EQ(m.GetProgress("a"), 0.0f);
}

}  // namespace
