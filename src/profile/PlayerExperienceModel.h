#pragma once
// Experience points and the player level the data sheet gives for them; a level-up advances the RANK
// quests, is reported and earns the level's reward.

#include "engine/core/Event.h"
#include "engine/data/JsonRecord.h"

struct PlayerExperience {
    int experience = 0;
};
SP_JSON_FIELDS(PlayerExperience, experience)

class PlayerExperienceModel {
public:
    // Not stored: the points before the last addition (results-screen animation, manual level-up check).
    int previousExperience = 0;
    // Whether an addition or a level-up of this run set previousExperience: a loaded profile's 0 says
    // nothing (checking it would grant every level again), a first gain from 0 points does.
    int PreviousLevel = 1;
    PlayerExperience data;
    bool previousExperienceKnown = false;

    // Raised with the new player level and the progress towards the next one.
    static inline eng::Event<int, float> onUserLevelDataUpdated;

    // The sheet's level for the points (1 without a level table).
    int PlayerLevel() const;
    float NextLevelProgress() const;
    int PreviousXPPlayerLevel() const;
    float PreviousXPLevelProgress() const;
    bool IsAtMaxLevel() const;

    void AddExperience(int xp, bool checkLevelUp, bool updateVisually);
    bool CheckLevelUpManually(bool forceCheck);
    void OnPlayerLevelUp();
    void RaiseUpdateUserLevelEventManually() const;

    // The side with more points (the device's on a tie).
    static PlayerExperienceModel Merge(const PlayerExperienceModel& primary, const PlayerExperienceModel& secondary);

    static int LevelForXP(long long xp);
};
SP_JSON_FIELDS(PlayerExperienceModel, PreviousLevel, data)
