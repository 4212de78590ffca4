/*
 * Runs the daily quests: it draws them from the data sheet, counts progress, replaces them on
 * request, and collects tickets that pay for grand prizes. A draw filters all definitions through
 * PassesDrawTests and picks one at random. Progress finds matching quests and passes their
 * identifiers on; completing a quest stamps it and puts a copy on cooldown, which keeps later
 * draws from repeating it while others are active. SaveSub and LoadSub carry this state, and
 * loading needs the data sheet to be present.
 */
#include "profile/VLQuestManager.h"

#include <climits>
#include <set>

#include "app/AppServices.h"
#include "app/EnumExtensions.h"
#include "app/IdentifierUtil.h"
#include "data/ParsedDataSheet.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "services/VLEvents.h"

namespace {

constexpr const char* kSource = "VLQuestManager";
constexpr int kMaxDraws = 20;

// A sheet setting as an int: the smallest int (and a logged error) when missing, as the sheet reads it.
int Setting(const char* key) {
    auto sheet = ProfileLinks::Sheet();
    // The smallest int makes the daily limit tests below fail, so without settings nothing is
    // granted or replaced.
    if (!sheet || !sheet->Settings) return INT_MIN;
    return sheet->Settings->GetInt(key);
}

// How many quests of one duration may be active together. With two MEDIUM quests active, a third
// is refused.
int DurationLimit(QuestDuration duration) {
    switch (duration) {
        case QuestDuration::SHORT: return 3;
        case QuestDuration::MEDIUM: return 2;
        default: return 1;
    }
}

std::string TypeName(QuestType type) {
    // A value that is not in the enum table is shown as its number.
    for (const auto& m : EnumMembers<QuestType>::Get())
        if (m.value == type) return m.name;
    return std::to_string(static_cast<int>(type));
}

int PlayerLevel(const PlayerData* profile) { return profile ? profile->Experience.PlayerLevel() : 1; }

}  // namespace

VLQuestManager::VLQuestManager() {
    // The handler captures this, so the subscription must end before the object does; the
    // destructor uses the stored handle for that.
    completedSubscription = OnUserCompletedQuest.Subscribe([this](VLQuest& quest) { RegisterQuestCompleted(quest); });
}

VLQuestManager::~VLQuestManager() { OnUserCompletedQuest.Unsubscribe(completedSubscription); }

// ---------------------------------------------------------------- day

bool VLQuestManager::IsNewQuestDay() const {
    // Compares UTC calendar dates, not elapsed time: a renewal at 23:50 and a check at 00:10 are
    // already different days.
    return eng::DateTime(questsRenewedTimestamp).Date() < eng::DateTime::UtcNow().Date();
}

// Without clearQuests the active quests survive the day change and just the free places are
// filled. The clearing must come before RenewQuests, since leftovers would take up places and
// restrict the draw.
void VLQuestManager::SetNewDayValuesAndRenewQuests(bool clearQuests) {
    if (clearQuests) quests.clear();
    numberOfQuestsReplacedToday = 0;
    amountOfTicketsGatheredToday = 0;
    HasSeenQuestsForToday = false;
    RenewQuests();
}

void VLQuestManager::RenewQuests() {
    // The draw limit ends the loop when too few definitions qualify, so the list may stay shorter
    // than max_quests.
    for (int draws = 0; static_cast<int>(quests.size()) < max_quests && draws < kMaxDraws; ++draws)
        if (std::optional<VLQuest> q = GenerateQuest()) AddQuest(std::move(*q));
    // Stamped even if places stayed empty, so IsNewQuestDay turns false and no further renewal is
    // due until the next UTC date.
    questsRenewedTimestamp = eng::DateTime::UtcNow().Ticks();
}

// ---------------------------------------------------------------- drawing

int VLQuestManager::LowestFreeSlot() const {
    // With slots 0 and 2 taken this gives 1; with all taken it gives -1.
    for (int slot = 0; slot < max_quests; ++slot) {
        bool used = false;
        for (const auto& q : quests) used = used || q.SlotIndex == slot;
        if (!used) return slot;
    }
    return -1;
}

// Tells whether the player owns what the quest asks for: the character, the ride, or at least one
// unlocked level in the world. An empty condition asks for nothing. Text that matches none of
// these forms is refused.
bool VLQuestManager::ConditionDoable(const std::string& condition) const {
    if (condition.empty()) return true;
    PlayerData* profile = ProfileLinks::Profile();
    if (!profile) return false;
    if (IdentifierUtil::IsCharacterId(condition)) return profile->CharacterUnlocks.HasUnlocked(condition);
    if (IdentifierUtil::IsRideId(condition)) return profile->RideUnlocks.HasUnlocked(condition);
    int world = VLQuest::WorldIdFromConditionIdentifier(condition);
    return world != 0 && profile->WorldmapUnlocks.HasUnlockedWorld(world);
}

// Rejects quests whose goal lies too close to the end of the available content. A missing table
// counts as a maximum of 0, which refuses a quest with a positive quantity.
bool VLQuestManager::EligibleByType(const DataQuest& definition) const {
    PlayerData* profile = ProfileLinks::Profile();
    auto sheet = ProfileLinks::Sheet();
    if (!profile || !sheet) return false;
    // Held in 64 bits so that adding a large sheet quantity to the player's value can't overflow
    // an int.
    const int64_t quantity = definition.quantity;
    const int64_t levels = sheet->Levels ? sheet->Levels->LevelCount() : 0;
    PlayerLevelScoreModel& scores = profile->LevelScores;
    switch (definition.type) {
        case QuestType::RANK: {
            int64_t top = sheet->UserLevels ? sheet->UserLevels->MaximumLevel() : 0;
            // The comparison is strict: at level 10 with a quantity of 2, a top level of 12
            // refuses the quest and 13 allows it.
            return PlayerLevel(profile) + quantity < top;
        }
        case QuestType::STARS: {
            int64_t all = sheet->Levels ? sheet->Levels->GetTotalStars() : 0;
            return scores.GetTotalLevelStars() + quantity < all;
        }
        case QuestType::BRONZESTARS: return scores.GetTotalBronzeStars() + quantity < levels;
        case QuestType::SILVERSTARS: return scores.GetTotalSilverStars() + quantity < levels;
        case QuestType::GOLDSTARS: return scores.GetTotalGoldStars() + quantity < levels;
        case QuestType::TARGETLEVEL: return scores.HasUnlockedAllLevels();
        case QuestType::RELATIVE_LOCKED_LEVEL:
            return scores.GetLastUnlockedLevelBasedOnPlayerLevelAndScores() + quantity < levels;
        default: return true;
    }
}

// Rank, type and condition are tested for every draw. The duplicate, cooldown and cap tests apply
// only when other quests are active, so the first quest on an empty list may also be one that is
// on cooldown.
bool VLQuestManager::PassesDrawTests(const DataQuest& definition, bool othersActive) const {
    PlayerData* profile = ProfileLinks::Profile();
    if (PlayerLevel(profile) < definition.requiredRank) return false;
    if (!EligibleByType(definition) || !ConditionDoable(definition.conditionIdentifier)) return false;
    if (!othersActive) return true;
    int sameType = 0, sameDuration = 0;
    for (const auto& q : quests) {
        if (q.Identifier() == definition.identifier) return false;
        if (q.GetQuestType() == definition.type) ++sameType;
        if (q.GetQuestDuration() == definition.duration) ++sameDuration;
    }
    for (const auto& q : questsOnCooldown)
        if (q.Identifier() == definition.identifier) return false;
    // The counts cover quests already active, so a type limit of 2 lets a second quest of that
    // type in and refuses a third.
    return sameType < Setting("max_questtypes_amount") && sameDuration < DurationLimit(definition.duration);
}

std::optional<VLQuest> VLQuestManager::GenerateQuest() {
    auto sheet = ProfileLinks::Sheet();
    // Without a quest table there is nothing to draw; callers treat no value as a failed draw.
    if (!sheet || !sheet->QuestModel) return std::nullopt;
    PlayerData* profile = ProfileLinks::Profile();
    bool othersActive = !quests.empty();
    struct Candidate {
        const DataQuest* definition;
        int quantity;
    };
    std::vector<Candidate> candidates;
    for (const DataQuest& d : sheet->QuestModel->data) {
        if (!PassesDrawTests(d, othersActive)) continue;
        // For RELATIVE_LOCKED_LEVEL the sheet quantity is an offset. With 12 as the last unlocked
        // level and an offset of 3, the target becomes level 15, which RequirementsHold later
        // compares with the selected level.
        int64_t quantity = d.quantity;
        if (d.type == QuestType::RELATIVE_LOCKED_LEVEL && profile)
            quantity += profile->LevelScores.GetLastUnlockedLevelBasedOnPlayerLevelAndScores();
        // Progress is the amount over the target: a target below 1 could never be reached sensibly.
        if (quantity < 1 || quantity > INT_MAX) {
            // Once per definition and run: a renewal draws up to twenty times.
            static std::set<std::string> reported;
            // insert reports true just for an identifier not seen before, which limits the log to
            // one line for each definition.
            if (reported.insert(d.identifier).second)
                eng::Log::Error(kSource,
                                fmt::format("Quest {} has the target {}; it is not drawn", d.identifier, quantity));
            continue;
        }
        candidates.push_back({&d, static_cast<int>(quantity)});
    }
    if (candidates.empty()) return std::nullopt;
    // Each candidate has one entry, so the pick is not weighted by type or duration.
    const Candidate& pick = candidates[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(candidates.size())))];
    // The slot is -1 when the list is full, as it can be during a replacement; TryReplaceQuest
    // then sets the real one.
    return VLQuest(*pick.definition, pick.quantity, LowestFreeSlot());
}

// ---------------------------------------------------------------- progress

bool VLQuestManager::RequirementsHold(const VLQuest& quest) const {
    PlayerData* profile = ProfileLinks::Profile();
    if (!profile) return false;
    QuestType type = quest.GetQuestType();
    // For these two types Quantity is a level index, so progress counts just while that level is
    // the selected one.
    if ((type == QuestType::TARGETLEVEL || type == QuestType::RELATIVE_LOCKED_LEVEL) &&
        quest.Quantity != profile->selectedLevelIndex)
        return false;
    const std::string& condition = quest.ConditionIdentifier();
    if (condition.empty()) return true;
    if (IdentifierUtil::IsCharacterId(condition)) return profile->CharacterSkinSelections.HasSelectedIdentifier(condition);
    if (IdentifierUtil::IsRideId(condition)) return profile->RideSkinSelections.HasSelectedIdentifier(condition);
    int world = VLQuest::WorldIdFromConditionIdentifier(condition);
    // A world condition also needs the normal game mode; playing the same world in another mode
    // does not count.
    return world != 0 && profile->selectedWorldIndex == world && AppServices::Get().gameMode() == AppGameMode::Normal;
}

void VLQuestManager::AddProgressForType(QuestType type, float amount) {
    // User-created levels neither add nor reset quest progress.
    if (AppServices::Get().gameMode() == AppGameMode::UserCreated) return;
    // Identifiers are collected first and looked up again below, because adding progress may run
    // completion handlers. Holding pointers or iterators into quests across that call would break
    // if the list changed.
    std::vector<std::string> matching;
    for (const auto& q : quests)
        if (q.GetQuestType() == type && RequirementsHold(q)) matching.push_back(q.Identifier());
    for (const std::string& id : matching) {
        VLQuest* q = GetQuestById(id);
        if (!q) continue;
        // Guards the division below against a target of 0 and keeps a negative one from reducing
        // progress.
        if (q->Quantity < 1) {
            eng::Log::Error(kSource, fmt::format("Quest {} has the target {}; progress is not counted", id, q->Quantity));
            continue;
        }
        if (ProfileLinks::DebugMessagesActive())
            eng::Log::Info(kSource, fmt::format("Adding quest progress for type : {0} and progress : {1}", TypeName(type),
                                                amount));
        // Converts an amount to a fraction of the target: 1 of 4 adds 0.25.
        AddProgress(id, amount / static_cast<float>(q->Quantity));
    }
}

// Completed quests keep their progress, so a finished quest can't be lost by a reset.
// PreviousVisualProgress is not touched.
void VLQuestManager::ResetProgressForType(QuestType type) {
    if (AppServices::Get().gameMode() == AppGameMode::UserCreated) return;
    for (auto& q : quests)
        if (q.GetQuestType() == type && !q.IsCompleted()) q.Progress = 0.0f;
}

void VLQuestManager::RegisterQuestCompleted(VLQuest& quest) {
    VLEvents::TrackCompletedDailyQuest(quest.Identifier());
    // Must be set before the copy below. SaveSub would otherwise store the cooldown entry with 0
    // ticks, and LoadSub would drop it.
    quest.CompletedTimestamp = eng::DateTime::UtcNow();
    questsOnCooldown.push_back(quest);
}

// Despite its name this does more than ask: on success it counts the ticket towards today's limit
// and adds it. Call it once for each ticket earned, and use IsAllowedToEarnTicketsToday for a
// check without effect.
bool VLQuestManager::CanIncrementAmountOfClues() {
    if (amountOfTicketsGatheredToday >= Setting("max_amount_of_clues_per_day")) return false;
    amountOfTicketsGatheredToday += 1;
    tickets.push_back(VLTicket{eng::DateTime::UtcNow().Ticks(), false});
    return true;
}

// ---------------------------------------------------------------- replacement

bool VLQuestManager::CanReplaceQuest() {
    return numberOfQuestsReplacedToday < Setting("amount_of_quests_replaced_per_day");
}

// Returns false without using up a replacement when the daily limit is reached or the identifier
// is not active. Otherwise one is used up, even if no new quest could be drawn.
bool VLQuestManager::TryReplaceQuest(const std::string& identifier) {
    if (!CanReplaceQuest()) return false;
    // The list size serves as the not-found value.
    size_t index = quests.size();
    for (size_t i = 0; i < quests.size(); ++i)
        if (quests[i].Identifier() == identifier) {
            index = i;
            break;
        }
    if (index == quests.size()) return false;
    // The old quest is still in the list during the draw, so it can't be drawn again, and it still
    // counts towards the type and duration caps.
    std::optional<VLQuest> drawn = GenerateQuest();
    for (int again = 0; !drawn && again < kMaxDraws; ++again) drawn = GenerateQuest();
    numberOfQuestsReplacedToday += 1;
    if (drawn) {
        // The new quest takes over the old one's place on the screen.
        drawn->SlotIndex = quests[index].SlotIndex;
        quests[index] = std::move(*drawn);
    } else {
        // With no quest to take its place, the old one is removed and its slot becomes free.
        quests.erase(quests.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return true;
}

// ---------------------------------------------------------------- tickets and grand prize

bool VLQuestManager::IsAllowedToEarnTicketsToday() const {
    return amountOfTicketsGatheredToday < Setting("max_amount_of_clues_per_day");
}

bool VLQuestManager::HasEnoughClues() {
    int required = Setting("amount_of_clues_required_for_grand_prize");
    // Without the setting there is no threshold to reach: the prize stays closed.
    if (required == INT_MIN) return false;
    // More tickets than required also qualify.
    return static_cast<int64_t>(tickets.size()) >= required;
}

const DataDailyQuestGrandPrize* VLQuestManager::GetCurrentGrandPrize() const {
    auto sheet = ProfileLinks::Sheet();
    if (!sheet || !sheet->DailyQuestGrandPrize) return nullptr;
    // The number of prizes opened so far selects the next one.
    return sheet->DailyQuestGrandPrize->GetGrandPrize(numberOfTimesOpenedGrandPrize);
}

// grandPrize is set to null first and is non-null exactly when the result is true.
bool VLQuestManager::TryClaimGrandPrize(const DataDailyQuestGrandPrize*& grandPrize) {
    grandPrize = nullptr;
    if (!HasEnoughClues()) return false;
    grandPrize = GetCurrentGrandPrize();
    if (!grandPrize) return false;
    // The prize is read before this increment, because afterwards GetCurrentGrandPrize would
    // answer for the following one.
    numberOfTimesOpenedGrandPrize += 1;
    // Spends all tickets, including those above the required number. Today's ticket counter stays,
    // so claiming does not reopen the daily limit.
    tickets.clear();
    return true;
}

// ---------------------------------------------------------------- screens and debug

bool VLQuestManager::HasMadeProgress() const {
    // True when a quest has unseen progress or has reached its target.
    for (const auto& q : quests)
        if (q.NeedsToDoPreviousVisuals() || q.IsClaimable()) return true;
    return false;
}

bool VLQuestManager::HasUnclaimedQuests() const {
    // Looks at the active list alone; completed quests that remain there are the unclaimed ones.
    // Cooldown copies don't count.
    for (const auto& q : quests)
        if (q.IsCompleted()) return true;
    return false;
}

void VLQuestManager::AddTicketsCheat(int amountOfTickets) {
    // Bypasses the daily limit and leaves today's counter unchanged.
    for (int i = 0; i < amountOfTickets; ++i) tickets.push_back(VLTicket{eng::DateTime::UtcNow().Ticks(), false});
}

// Adds a quest of the given type without the draw tests. The definition's quantity is used as it
// stands, without the offset that GenerateQuest applies.
void VLQuestManager::AddQuest(QuestType type) {
    auto sheet = ProfileLinks::Sheet();
    const DataQuest* definition = sheet && sheet->QuestModel ? sheet->QuestModel->GetQuestByType(type) : nullptr;
    if (!definition) return;
    // Three or more active quests are all cleared first, so the new quest then gets slot 0.
    if (quests.size() > 2) quests.clear();
    AddQuest(VLQuest(*definition, definition->quantity, LowestFreeSlot()));
}

// ---------------------------------------------------------------- save and load

VLQuestManagerSaveData VLQuestManager::SaveSub() const {
    // Active quests are not written here; this covers the tickets, the cooldown list and the
    // counters.
    VLQuestManagerSaveData record;
    record.questsRenewedTimestamp = questsRenewedTimestamp;
    record.numberOfQuestsReplacedToday = numberOfQuestsReplacedToday;
    record.amountOfTicketsGatheredToday = amountOfTicketsGatheredToday;
    record.numberOfTimesOpenedGrandPrize = numberOfTimesOpenedGrandPrize;
    record.hasSeenNewQuestsForToday = HasSeenQuestsForToday;
    for (const auto& t : tickets) record.tickets.push_back(VLQuestTicketSaveData{t.CompletedTimestamp, t.HasShownReceivedEffect});
    for (const auto& q : questsOnCooldown) record.questsOnCooldown.push_back(q.Serialize());
    return record;
}

// Definitions are not saved, so a quest is restored through its identifier. One that left the
// sheet gives no value and a logged error.
std::optional<VLQuest> VLQuestManager::LoadQuest(const VLQuestSaveData& saveData) {
    auto sheet = ProfileLinks::Sheet();
    const DataQuest* definition =
        sheet && sheet->QuestModel ? sheet->QuestModel->GetQuestById(saveData.identifier) : nullptr;
    if (!definition) {
        eng::Log::Error(kSource, "The saved quest " + saveData.identifier +
                                     " is not in the data sheet any more; it is dropped");
        return std::nullopt;
    }
    return VLQuest(*definition, saveData);
}

void VLQuestManager::LoadSub(const VLQuestManagerSaveData& saveData) {
    auto sheet = ProfileLinks::Sheet();
    // Without this setting the value is the smallest int, and every resting quest counts as rested
    // and is dropped.
    int restDays = Setting("quest_cooldown_in_days");
    eng::DateTime now = eng::DateTime::UtcNow();
    questsOnCooldown.clear();
    for (const VLQuestSaveData& saved : saveData.questsOnCooldown) {
        if (saved.completedTimestampTicks == 0) continue;
        eng::DateTime completed(saved.completedTimestampTicks, eng::DateTimeKind::Utc);
        // Days() is compared as whole days: with a rest of 3, a quest completed 2 days and 23
        // hours ago still rests, and at 3 days it is available again.
        if ((now - completed).Days() >= restDays) continue;
        const DataQuest* definition =
            sheet && sheet->QuestModel ? sheet->QuestModel->GetQuestById(saved.identifier) : nullptr;
        if (!definition) continue;
        // Target and slot are placeholders from the definition; the draw tests read just the
        // identifier of a resting quest.
        VLQuest resting(*definition, definition->quantity, 0);
        // The constructor for new quests leaves the timestamp empty, so it is restored here.
        // Without it the next save would write 0 and the cooldown would be lost.
        resting.CompletedTimestamp = completed;
        questsOnCooldown.push_back(std::move(resting));
    }
    tickets.clear();
    // Tickets without a completion time are left out, so they don't count towards the grand prize.
    for (const auto& t : saveData.tickets)
        if (t.completedTimeStamp != 0) tickets.push_back(VLTicket{t.completedTimeStamp, t.hasShownReceivedEffect});
    HasSeenQuestsForToday = saveData.hasSeenNewQuestsForToday;
    amountOfTicketsGatheredToday = saveData.amountOfTicketsGatheredToday;
    questsRenewedTimestamp = saveData.questsRenewedTimestamp;
    numberOfQuestsReplacedToday = saveData.numberOfQuestsReplacedToday;
    numberOfTimesOpenedGrandPrize = saveData.numberOfTimesOpenedGrandPrize;
}
