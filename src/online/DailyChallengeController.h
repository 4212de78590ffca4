#pragma once
// The daily challenge's app-wide state as the reward screens read it.

class DailyChallengeController {
public:
    // The rank of the last rewarded daily challenge; 0 until one was rewarded.
    static inline int LastRank = 0;
};
