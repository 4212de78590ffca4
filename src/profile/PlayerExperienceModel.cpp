/*
 * Turns experience points into a player level by looking them up in the sheet's level table, and
 * carries out what follows when points are added. The current level is worked out from
 * data.experience on each query, so changing the points is enough to change it. AddExperience
 * remembers the old points, caps the sum and passes a risen level on to OnPlayerLevelUp for
 * quests, events and the reward. A gain added with checkLevelUp false can be settled later through
 * CheckLevelUpManually, which compares the level of previousExperience with the present one.
 */
#include "profile/PlayerExperienceModel.h"

#include <algorithm>
#include <climits>

#include "app/MGSceneManager.h"
#include "data/ParsedDataSheet.h"
#include "profile/ProfileLinks.h"
#include "profile/VLQuestManager.h"
#include "services/NubraEvents.h"
#include "services/VLEvents.h"

namespace {

const DataUserLevelModel* Levels() {
    auto sheet = ProfileLinks::Sheet();
    return sheet ? sheet->UserLevels.get() : nullptr;
}

// Without a level table there is no top level: nothing is capped (a missing sheet must not cost points).
int MaximumLevel() {
    const DataUserLevelModel* levels = Levels();
    return levels && !levels->userLevels.empty() ? levels->MaximumLevel() : INT_MAX;
}

int MaximumLevelXP() {
    const DataUserLevelModel* levels = Levels();
    return levels && !levels->userLevels.empty() ? levels->MaximumLevelXP() : INT_MAX;
}

float ProgressForXP(long long xp) {
    const DataUserLevelModel* levels = Levels();
    return levels ? levels->GetNextLevelProgressByXP(xp) : 0.0f;
}

}  // namespace

// Level 1 also stands in when the table has no row for the points, so callers need no null check.
int PlayerExperienceModel::LevelForXP(long long xp) {
    const DataUserLevelModel* levels = Levels();
    const DataUserLevel* row = levels ? levels->GetUserLevelByXP(xp) : nullptr;
    return row ? row->level : 1;
}

int PlayerExperienceModel::PlayerLevel() const { return LevelForXP(data.experience); }
float PlayerExperienceModel::NextLevelProgress() const { return ProgressForXP(data.experience); }
int PlayerExperienceModel::PreviousXPPlayerLevel() const { return LevelForXP(previousExperience); }
float PlayerExperienceModel::PreviousXPLevelProgress() const { return ProgressForXP(previousExperience); }
bool PlayerExperienceModel::IsAtMaxLevel() const { return PlayerLevel() == MaximumLevel(); }

void PlayerExperienceModel::AddExperience(int xp, bool checkLevelUp, bool updateVisually) {
    // Set before the top-level return: a call that adds nothing then leaves old and present points
    // equal, and a later manual check finds no level-up.
    previousExperience = data.experience;
    previousExperienceKnown = true;
    if (PlayerLevel() >= MaximumLevel()) return;
    if (xp >= 1)
        if (VLQuestManager* quests = ProfileLinks::QuestManager()) quests->AddProgressForType(QuestType::XP, xp);
    // Summed in 64 bits, because 2147483647 + 10 would overflow an int before it could be clamped.
    long long sum = static_cast<long long>(data.experience) + xp;
    // This path leaves PreviousLevel, the table's point cap and the update event alone; only the
    // int range limits the points.
    if (!checkLevelUp) {
        data.experience = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        return;
    }
    int before = PlayerLevel();
    data.experience = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    // With a top of 5000 points, 4990 + 50 gives 5040 and is stored as 5000.
    if (data.experience > MaximumLevelXP()) data.experience = MaximumLevelXP();
    PreviousLevel = before;
    // Runs once per addition, however many levels it crosses: going from 3 to 5 gives one RANK
    // step and one reward call.
    if (PlayerLevel() > before) OnPlayerLevelUp();
    if (updateVisually) RaiseUpdateUserLevelEventManually();
}

void PlayerExperienceModel::OnPlayerLevelUp() {
    // Closes the gap between old and present points, so a following CheckLevelUpManually cannot
    // grant the same level-up again.
    previousExperience = data.experience;
    previousExperienceKnown = true;
    bool inMenu = MGSceneManager::IsActiveScene("MainMenu");
    if (VLQuestManager* quests = ProfileLinks::QuestManager()) quests->AddProgressForType(QuestType::RANK, 1);
    int level = PlayerLevel();
    NubraEvents::TrackPlayerLevelUpEvent(level);
    VLEvents::TrackLevelUp(level);
    const auto& reward = ProfileLinks::Get().rewardLevelUp;
    if (reward) reward(inMenu ? "Menu" : "Ingame");
}

bool PlayerExperienceModel::CheckLevelUpManually(bool forceCheck) {
    if (!forceCheck && previousExperience == 0 && !previousExperienceKnown) return false;
    int level = LevelForXP(previousExperience);
    if (level >= PlayerLevel()) return false;
    PreviousLevel = level;
    OnPlayerLevelUp();
    return true;
}

void PlayerExperienceModel::RaiseUpdateUserLevelEventManually() const {
    onUserLevelDataUpdated.Invoke(PlayerLevel(), NextLevelProgress());
}

PlayerExperienceModel PlayerExperienceModel::Merge(const PlayerExperienceModel& primary,
                                                   const PlayerExperienceModel& secondary) {
    const PlayerExperienceModel& richer = secondary.data.experience > primary.data.experience ? secondary : primary;
    PlayerExperienceModel merged;
    // Negative points in a copy become 0.
    merged.data.experience = std::max(0, richer.data.experience);
    merged.PreviousLevel = richer.PreviousLevel;
    if (merged.PlayerLevel() >= MaximumLevel()) merged.data.experience = MaximumLevelXP();
    // These two are not stored in the profile's JSON, so they are taken from the primary side even
    // when the other side has more points.
    merged.previousExperience = primary.previousExperience;
    merged.previousExperienceKnown = primary.previousExperienceKnown;
    // Raised before the caller has the result, so listeners must use the level and progress passed
    // to them.
    merged.RaiseUpdateUserLevelEventManually();
    return merged;
}
