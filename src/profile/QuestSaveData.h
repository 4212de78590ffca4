/*
 * Plain records that carry the daily-quest state to and from JSON. A manager record holds quest
 * records and ticket records, and the derived types add their fields to a generic base. VLQuest
 * and VLQuestManager fill and read them.
 */
#pragma once
// Stored state of the daily quests, kept inside the profile.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/JsonRecord.h"

struct MGQuestSaveData {
    std::string identifier;
    // A fraction of the target, not a count: 0.25 with a quantity of 4 means 1 done.
    float progress = 0.0f;
};
SP_JSON_FIELDS(MGQuestSaveData, identifier, progress)

template <typename T>
struct MGQuestManagerSaveData {
    std::vector<T> quests;
    int amountOfCluesGathered = 0;
    SP_JSON_MEMBER_FIELDS(MGQuestManagerSaveData, quests, amountOfCluesGathered)
};

struct VLQuestSaveData : MGQuestSaveData {
    int quantity = 1;
    // 0 means not completed; a cooldown entry with 0 is skipped on load.
    int64_t completedTimestampTicks = 0;
    float previousVisualProgress = 0.0f;
    int slotIndex = -1;
};
SP_JSON_FIELDS_DERIVED(VLQuestSaveData, MGQuestSaveData, quantity, completedTimestampTicks, previousVisualProgress,
                       slotIndex)

struct VLQuestTicketSaveData {
    // UTC ticks. A ticket with 0 here is dropped on load.
    int64_t completedTimeStamp = 0;
    bool hasShownReceivedEffect = false;
};
SP_JSON_FIELDS(VLQuestTicketSaveData, completedTimeStamp, hasShownReceivedEffect)

struct VLQuestManagerSaveData : MGQuestManagerSaveData<VLQuestSaveData> {
    int64_t questsRenewedTimestamp = 0;
    std::vector<VLQuestSaveData> questsOnCooldown;
    int numberOfQuestsReplacedToday = 0;
    // A daily counter, separate from tickets, which carry over between days until a grand prize is
    // claimed.
    int amountOfTicketsGatheredToday = 0;
    bool hasSeenNewQuestsForToday = false;
    std::vector<VLQuestTicketSaveData> tickets;
    int numberOfTimesOpenedGrandPrize = 0;
};
SP_JSON_FIELDS_DERIVED(VLQuestManagerSaveData, MGQuestManagerSaveData<VLQuestSaveData>, questsRenewedTimestamp,
                       questsOnCooldown, numberOfQuestsReplacedToday, amountOfTicketsGatheredToday,
                       hasSeenNewQuestsForToday, tickets, numberOfTimesOpenedGrandPrize)
