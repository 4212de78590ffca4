/*
 * Joins a fixed quest definition with the changing state of one player's quest. Progress is stored
 * as a fraction of Quantity, and the amounts shown are computed from it. PreviousVisualProgress
 * trails Progress until UpdatePreviousVisualProgress copies it over, which is how a screen knows
 * there is something left to animate.
 */
#pragma once
// One daily quest: a quest-table definition with its target amount, screen slot, completion time and
// the progress last shown on screen.

#include <string>

#include "data/DataQuestModel.h"
#include "engine/data/DateTime.h"
#include "profile/MGQuest.h"
#include "profile/QuestSaveData.h"

class VLQuest : public MGQuest<DataQuest, VLQuestSaveData> {
public:
    // A new quest: no progress, not yet shown.
    VLQuest(const DataQuest& record, int quantity, int slotIndex);
    // A quest rebuilt from its save record.
    VLQuest(const DataQuest& record, const VLQuestSaveData& saveData);

    std::string Identifier() const override { return datasheetRecord.identifier; }
    QuestDuration GetQuestDuration() const { return datasheetRecord.duration; }
    QuestType GetQuestType() const { return datasheetRecord.type; }
    const std::string& ConditionIdentifier() const { return datasheetRecord.conditionIdentifier; }
    QuestRewardType RewardType() const { return datasheetRecord.rewardType; }
    int RewardQuantity() const { return datasheetRecord.rewardQuantity; }

    // UTC; ticks 0 while not completed.
    eng::DateTime CompletedTimestamp;
    // Position on the screen, starting at 0; -1 means no slot was assigned.
    int SlotIndex = -1;
    // The target amount. For the level-bound quest types it is instead the level index that must
    // be selected.
    int Quantity = 1;
    float PreviousVisualProgress = 0.0f;
    bool IsNewQuest = true;

    // Depends on the timestamp, while IsClaimable depends on progress. The two can differ, so
    // don't swap one for the other.
    bool IsCompleted() const { return CompletedTimestamp.Ticks() != 0; }
    bool IsClaimable() const { return Progress >= 1.0f; }
    // With 0.2 shown and 0.5 reached this is true; after the update both are 0.5 and it is false.
    // Once a full bar was shown it stays false, even if Progress changes.
    bool NeedsToDoPreviousVisuals() const { return PreviousVisualProgress < 1.0f && PreviousVisualProgress != Progress; }
    // A quantity of 8 at progress 0.25 gives 2.
    float ProgressValue() const { return static_cast<float>(Quantity) * Progress; }
    float PreviousProgressValue() const { return static_cast<float>(Quantity) * PreviousVisualProgress; }
    bool IsNonQuantityQuest() const { return GetQuestType() == QuestType::RELATIVE_LOCKED_LEVEL; }
    bool NeedsToShowProgressbar() const { return IsNonQuantityQuest() || Quantity == 1; }

    std::string GetTitle() const;
    std::string GetDescription() const;
    std::string GetLocalizedRideOrCharacterFromConditionIdentifier() const;
    int GetWorldIdFromConditionIdentifier() const { return WorldIdFromConditionIdentifier(ConditionIdentifier()); }
    // "WORLD_1".."WORLD_3" give 1..3; anything else 0.
    static int WorldIdFromConditionIdentifier(const std::string& condition);

    void UpdatePreviousVisualProgress() { PreviousVisualProgress = Progress; }
    void ResetIsNewQuest() { IsNewQuest = false; }

protected:
    VLQuestSaveData SaveSub() const override;

private:
    std::string titleTranslationKey;
    std::string descTranslationKey;
};
