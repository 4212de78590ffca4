#pragma once
// The chest screen: a chest entry's type and items, handed over by the reward queue before it pushes
// the screen; the chest's presentation comes with its own screen.

#include <vector>

#include "data/DataEnums.h"
#include "data/DataReward.h"
#include "ui_framework/MGViewController.h"

class ChestRewardViewController : public MGGUI::MGViewController {
public:
    DailyQuestGrandPrizeChestType chestType = DailyQuestGrandPrizeChestType::None;
    std::vector<SingleReward> rewardsToShow;
    virtual void SetRewards(DailyQuestGrandPrizeChestType type, const std::vector<SingleReward>& rewards) {
        chestType = type;
        rewardsToShow = rewards;
    }
};
