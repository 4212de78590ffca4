#pragma once
// The free-reward screen: the one item of a free-reward entry (a ride from a notification) in a large
// picture, and a Race button that points the level selection at the player's latest level.

#include "data/DataReward.h"
#include "engine/core/Object.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class FreeRewardViewController : public MGGUI::MGViewController {
public:
    eng::Ref<eng::Text> textRewardValue;
    eng::Ref<eng::Image> imageReward;
    SingleReward rewardToShow;

    virtual void SetReward(const SingleReward& reward);
    void Race();

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
};
