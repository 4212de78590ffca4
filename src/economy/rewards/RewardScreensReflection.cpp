// Registration of the reward queue's free-reward screen.

#include "economy/rewards/FreeRewardViewController.h"
#include "engine/core/Reflection.h"

ENG_REFLECT {
    eng::Reflect<FreeRewardViewController>("FreeRewardViewController").Base<MGGUI::MGViewController>();
}
