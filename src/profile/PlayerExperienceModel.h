#pragma once
// Experience points and the player level derived from them.

#include "engine/core/Event.h"
#include "engine/data/JsonRecord.h"

struct PlayerExperience {
    int experience = 0;
};
SP_JSON_FIELDS(PlayerExperience, experience)

class PlayerExperienceModel {
public:
    // Not stored: the points before the last addition (results-screen animation).
    int previousExperience = 0;
    int PreviousLevel = 1;
    PlayerExperience data;

    // Raised with the new player level and the progress towards the next one.
    static inline eng::Event<int, float> onUserLevelDataUpdated;
};
SP_JSON_FIELDS(PlayerExperienceModel, PreviousLevel, data)
