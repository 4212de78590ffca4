#pragma once
// The free-reward screen: the one item of a free-reward entry (a ride from a notification). The reward
// queue hands it the item before it pushes it; its presentation comes with its own screen.

#include "data/DataReward.h"
#include "ui_framework/MGViewController.h"

class FreeRewardViewController : public MGGUI::MGViewController {
public:
    SingleReward rewardToShow;
    virtual void SetReward(const SingleReward& reward) { rewardToShow = reward; }
};
