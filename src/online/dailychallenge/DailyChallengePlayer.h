#pragma once
// One participant of a daily-challenge race: the day's distance in the league and the stake.

#include "online/dailychallenge/MPPlayerObject.h"

class DailyChallengePlayer : public MPPlayerObject {
public:
    float Distance = 0.0f;
    // Stake in gold; -1 = not set.
    int AnteAmount = -1;
};
