#pragma once
// The reward popup: the items of one reward entry one at a time, alternating between two panels so
// that the old item animates out while the new one animates in, with two rewarded-video buttons:
// spin the prize wheel again, and double the special offer's first gift. It pops itself when the
// player has seen the last item.

#include <string>
#include <vector>

#include "data/DataReward.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "services/ServicesHooks.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Image;
class SceneObject;
class Text;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}

class RewardViewController : public MGGUI::MGViewController {
public:
    static constexpr float kChangeSeconds = 0.4f;
    static constexpr float kRefocusSeconds = 0.25f;

    struct RewardPanel {
        std::vector<MGGUI::MGEffectsGroup*> inEffects;
        std::vector<MGGUI::MGEffectsGroup*> outEffects;
        eng::SceneObject* panelObject = nullptr;
        eng::Ref<eng::Text> textRewardValue;
        eng::Ref<eng::Image> imageReward;
    };

    eng::Ref<eng::Text> textRewardTitle;
    eng::Ref<eng::Text> textRewardDescriptionOne;
    eng::Ref<eng::Text> textRewardDescriptionTwo;
    RewardPanel rewardPanelOne;
    RewardPanel rewardPanelTwo;
    RewardPanel buttonSpinAgain;
    eng::SceneObject* doublerewardParentObj = nullptr;
    std::vector<MGGUI::MGEffectsGroup*> doublerewardInEffects;

    std::vector<SingleReward> rewardsToShow;
    SingleReward singleRewardToShow;
    int currentRewardPanel = 0;
    bool isShowingRewardAnimation = true;
    bool allowedToShowSpinAgainButton = false;
    bool isAdAvailable = false;

    bool IsAllowedToShowSpinAgainButton() const;
    bool IsAllowedToShowDoubleRewardsButton() const;

    // Called by the reward queue before the push.
    void SetRewards(RewardSource source, const std::vector<SingleReward>& rewards);
    void SetAdAvailability(bool available);

    // Buttons.
    void OnOkButtonClick();
    void OnSpinAgainButtonClick();
    void OnClickedDoubleRewardsButton();
    // Answers of the rewarded videos.
    void OnHasWatchedAdForSpinAgain(bool success);
    void OnHasWatchedAdForDoubleRewards(bool success);

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    void OnApplicationFocus(bool focused) override;

    RewardSource CurrentSource() const { return source_; }

private:
    eng::Routine ShowNextRewardRoutine();
    eng::Routine ShowButtonSpinAgainEffects();
    eng::Routine ShowButtonDoubleRewardEffects();
    eng::Routine ReFocusAdAvailable();
    void SetReward(const SingleReward& reward);
    void AskAdAvailability();
    // The item the double-reward button would grant again.
    const SingleReward* DoubledItem() const;

    RewardSource source_ = RewardSource::Other;
};
