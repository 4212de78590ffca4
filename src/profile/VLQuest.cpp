/*
 * Builds a quest either fresh from its definition or from a save record, writes it back, and
 * produces its display texts. Both constructors derive the translation keys from the definition's
 * type string, so the keys need no saving. The description picks its format arguments by quest
 * type.
 */
#include "profile/VLQuest.h"

#include "app/IdentifierUtil.h"
#include "data/DataCharacterModel.h"
#include "data/DataRideModel.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/data/Format.h"
#include "profile/ProfileLinks.h"

// With a typeString of RIDE the keys become DQ_RIDE_title and DQ_RIDE_desc. Completion time, shown
// progress and the new-quest flag keep their defaults from the class.
VLQuest::VLQuest(const DataQuest& record, int quantity, int slotIndex)
    : MGQuest(record, 0.0f),
      SlotIndex(slotIndex),
      Quantity(quantity),
      titleTranslationKey("DQ_" + record.typeString + "_title"),
      descTranslationKey("DQ_" + record.typeString + "_desc") {}

// The target comes from the save rather than the definition, because a drawn target can differ
// from the table's quantity. Zero ticks leave the quest uncompleted.
VLQuest::VLQuest(const DataQuest& record, const VLQuestSaveData& saveData)
    : MGQuest(record, saveData.progress),
      CompletedTimestamp(saveData.completedTimestampTicks, eng::DateTimeKind::Utc),
      SlotIndex(saveData.slotIndex),
      Quantity(saveData.quantity),
      PreviousVisualProgress(saveData.previousVisualProgress),
      IsNewQuest(false),
      titleTranslationKey("DQ_" + record.typeString + "_title"),
      descTranslationKey("DQ_" + record.typeString + "_desc") {}

// Identifier and progress, the base record's fields, are left at their defaults here. IsNewQuest
// is not stored; a restored quest counts as not new.
VLQuestSaveData VLQuest::SaveSub() const {
    VLQuestSaveData record;
    record.quantity = Quantity;
    record.completedTimestampTicks = IsCompleted() ? CompletedTimestamp.Ticks() : 0;
    record.previousVisualProgress = PreviousVisualProgress;
    record.slotIndex = SlotIndex;
    return record;
}

std::string VLQuest::GetTitle() const { return MGLocalization::GetTranslation(titleTranslationKey); }

std::string VLQuest::GetDescription() const {
    std::string format = MGLocalization::GetTranslation(descTranslationKey);
    // The quantity is argument 0 in each case. Argument 1 is the ride or character name, or the
    // world number; other types pass the quantity alone.
    switch (GetQuestType()) {
        case QuestType::RIDE:
        case QuestType::CHARACTER:
            return eng::Str::Format(format, Quantity, GetLocalizedRideOrCharacterFromConditionIdentifier());
        case QuestType::WORLDLEVEL: return eng::Str::Format(format, Quantity, GetWorldIdFromConditionIdentifier());
        default: return eng::Str::Format(format, Quantity);
    }
}

// The identifier must have the right form and also exist in the sheet. If either fails, or the
// sheet is not loaded, an error is logged and the description gets an empty name.
std::string VLQuest::GetLocalizedRideOrCharacterFromConditionIdentifier() const {
    const std::string& condition = ConditionIdentifier();
    auto sheet = ProfileLinks::Sheet();
    if (sheet && IdentifierUtil::IsRideId(condition) && sheet->Rides && sheet->Rides->GetRideByIdentifier(condition))
        return sheet->Rides->GetLocalizedNameForRide(condition);
    if (sheet && IdentifierUtil::IsCharacterId(condition) && sheet->Characters &&
        sheet->Characters->GetCharacterByIdentifier(condition))
        return sheet->Characters->GetLocalizedNameForCharacter(condition);
    eng::Log::Error("VLQuest", fmt::format("Condition identifier {0} for quest {1} is not a character or ride id!",
                                           condition, Identifier()));
    return "";
}

int VLQuest::WorldIdFromConditionIdentifier(const std::string& condition) {
    if (condition == "WORLD_1") return 1;
    if (condition == "WORLD_2") return 2;
    if (condition == "WORLD_3") return 3;
    // 0 marks a condition that names no known world, which the manager treats as not met.
    return 0;
}
