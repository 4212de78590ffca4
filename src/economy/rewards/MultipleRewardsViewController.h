#pragma once
// Screens that list all items of one reward entry at once: the base, the level-up screen and the
// daily-challenge payout. The reward queue hands them their items before it pushes them; the rest of
// their presentation comes with their own screens.

#include <vector>

#include "data/DataReward.h"
#include "engine/core/Object.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Text;
}

class MultipleRewardsViewController : public MGGUI::MGViewController {
public:
    std::vector<SingleReward> rewardsToShow;
    virtual void SetRewards(const std::vector<SingleReward>& rewards) { rewardsToShow = rewards; }
};

class LevelUpViewController : public MultipleRewardsViewController {};

class DailyChallengeRewardViewController : public MultipleRewardsViewController {
public:
    eng::Ref<eng::Text> yourRankText;
    // "your_rank_plus_number" with the rank; nothing without the label.
    void SetRankText(int rank);
};
