#pragma once
// The popup that lists what connecting the social account gives: the items of the Rewards row
// "facebook_connected", one per container, icon and amount.

#include <vector>

#include "app/PopupViewController.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class FacebookConnectRewardsPopupController : public PopupViewController {
public:
    static constexpr const char* kRewardsRow = "facebook_connected";

    struct FacebookRewardContainer {
        eng::Ref<eng::SceneObject> mainContainer;
        eng::Ref<eng::Image> icon;
        eng::Ref<eng::Text> amount;
    };

    std::vector<FacebookRewardContainer> rewardContainers;

    void SetFacebookRewards();
    void ViewWillAppear(bool animated) override;
    void Back() override { OnNo(); }
};
