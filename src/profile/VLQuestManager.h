#pragma once
// The daily quests: up to three active quests drawn from the quest table, advanced by the race's
// reports, replaced a few times a day, claimed for a reward; a completed quest earns a ticket (a few
// per day), enough tickets open the grand prize, and completed quests rest before they return. Once
// per UTC day the set is renewed. One manager for the app, owned by the game flow controller.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/DataEnums.h"
#include "profile/MGQuestManager.h"
#include "profile/QuestSaveData.h"
#include "profile/VLQuest.h"

struct DataDailyQuestGrandPrize;

struct VLTicket {
    int64_t CompletedTimestamp = 0;  // UTC ticks of when it was earned
    bool HasShownReceivedEffect = false;
};

class VLQuestManager : public MGQuestManager<VLQuest, DataQuest, VLQuestManagerSaveData, VLQuestSaveData> {
public:
    static constexpr int max_quests = 3;

    VLQuestManager();
    ~VLQuestManager() override;

    // Day.
    bool IsNewQuestDay() const;
    void SetNewDayValuesAndRenewQuests(bool clearQuests);
    void RenewQuests() override;

    // Progress reported by the race, the daily challenge, the world map and the experience model.
    void AddProgressForType(QuestType type) { AddProgressForType(type, 1.0f); }
    void AddProgressForType(QuestType type, float amount);
    void ResetProgressForType(QuestType type);

    // Replacement.
    bool CanReplaceQuest() override;
    bool TryReplaceQuest(const std::string& identifier) override;

    // Tickets and grand prize.
    std::vector<VLTicket>& Tickets() { return tickets; }
    bool IsAllowedToEarnTicketsToday() const;
    bool HasEnoughClues() override;
    bool HasEnoughTickets() { return HasEnoughClues(); }
    const DataDailyQuestGrandPrize* GetCurrentGrandPrize() const;
    bool TryClaimGrandPrize(const DataDailyQuestGrandPrize*& grandPrize);

    // State for the screens.
    bool HasActiveQuests() const { return !quests.empty(); }
    bool HasMadeProgress() const;
    bool HasUnclaimedQuests() const;
    bool HasSeenQuestsForToday = true;

    // Debug operations.
    void AddTicketsCheat(int amountOfTickets);
    void AddQuest(QuestType type);
    static float GetProgressValue(float addedValue, float maxValue) { return addedValue / maxValue; }

    const std::vector<VLQuest>& QuestsOnCooldown() const { return questsOnCooldown; }
    int64_t QuestsRenewedTimestamp() const { return questsRenewedTimestamp; }
    int NumberOfQuestsReplacedToday() const { return numberOfQuestsReplacedToday; }
    int AmountOfTicketsGatheredToday() const { return amountOfTicketsGatheredToday; }
    int NumberOfTimesOpenedGrandPrize() const { return numberOfTimesOpenedGrandPrize; }

protected:
    using MGQuestManager::AddQuest;
    bool CanIncrementAmountOfClues() override;
    std::optional<VLQuest> LoadQuest(const VLQuestSaveData& saveData) override;
    std::optional<VLQuest> GenerateQuest() override;
    bool TryClaimQuestRewardSub(VLQuest&) override { return true; }
    void LoadSub(const VLQuestManagerSaveData& saveData) override;
    VLQuestManagerSaveData SaveSub() const override;

private:
    void RegisterQuestCompleted(VLQuest& quest);
    bool RequirementsHold(const VLQuest& quest) const;
    bool PassesDrawTests(const DataQuest& definition, bool othersActive) const;
    bool EligibleByType(const DataQuest& definition) const;
    bool ConditionDoable(const std::string& condition) const;
    int LowestFreeSlot() const;

    int64_t questsRenewedTimestamp = 0;
    int numberOfQuestsReplacedToday = 0;
    int amountOfTicketsGatheredToday = 0;
    int numberOfTimesOpenedGrandPrize = 0;
    std::vector<VLTicket> tickets;
    std::vector<VLQuest> questsOnCooldown;
    eng::Event<VLQuest&>::Id completedSubscription = 0;
};
