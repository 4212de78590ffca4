#pragma once
// Achievement progress in percent, two running race totals that feed achievements, and the handout of
// an achievement's reward through the scene's reward manager.

#include <unordered_map>
#include <vector>

#include "engine/data/JsonRecord.h"

struct PlayerAchievement {
    int identifier = 0;
    double progress = 0.0;  // percent; 100 or more is completed
};
SP_JSON_FIELDS(PlayerAchievement, identifier, progress)

class PlayerAchievementModel {
public:
    std::vector<PlayerAchievement> data;
    double goldEarnedInRaces = 0.0;
    double destructablesKilledInRaces = 0.0;
    bool completedNewAchievement = false;

    // The pointer lasts until the next record joins the list.
    PlayerAchievement* GetById(int identifier);
    bool DidCompleteAchievement(int identifier);
    // A plain assignment (also downwards), or a new record.
    void SetAchievementProgress(int identifier, double progress);
    void GiveAchievementReward(int id);

    // Every achievement with the larger progress of both sides; the totals likewise.
    static PlayerAchievementModel Merge(const PlayerAchievementModel& primary, const PlayerAchievementModel& secondary);

private:
    // Not stored: id -> index into data.
    std::unordered_map<int, size_t> cachedAchievementDict;
};
SP_JSON_FIELDS(PlayerAchievementModel, data, goldEarnedInRaces, destructablesKilledInRaces, completedNewAchievement)
