#pragma once
// One row of the daily challenge's prize list: a rank range and what it pays.

#include <cstdint>
#include <string>

struct DailyChallengeRewardCellData {
    int32_t MinimumRank = -1, MaximumRank = -1;
    int32_t DiamondAmount = -1, GoldAmount = -1, XPAmount = -1;
    std::string Other;
};

// The rank range as a row shows it: "51 +", "4 - 10", or "4" for equal bounds.
std::string RankRangeText(int32_t minimumRank, int32_t maximumRank);
