// Registration of the reward queue's free-reward and chest screens.

#include "economy/rewards/ChestRewardViewController.h"
#include "economy/rewards/FreeRewardViewController.h"
#include "engine/core/Reflection.h"

ENG_REFLECT {
    eng::Reflect<FreeRewardViewController>("FreeRewardViewController").Base<MGGUI::MGViewController>();
    eng::Reflect<ChestRewardViewController>("ChestRewardViewController").Base<MGGUI::MGViewController>();
}
