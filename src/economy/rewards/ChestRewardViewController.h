#pragma once
// The chest screen: a closed chest of the entry's kind wobbles until tapped, then bounces open over a
// sunburst and brings in the items in a layout for one to four; continue closes it. Everything shown
// was granted by the reward engine before.

#include <vector>

#include "data/DataEnums.h"
#include "data/DataReward.h"
#include "engine/core/Routine.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class CanvasGroup;
class Text;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
class UITweener;
}  // namespace MGGUI
class ChestContainerObject;
class ChestRewardView;

class ChestRewardViewController : public MGGUI::MGViewController {
public:
    eng::Text* textTitle = nullptr;
    eng::CanvasGroup* textTapToOpen = nullptr;
    eng::CanvasGroup* rewardsContainer = nullptr;
    ChestRewardView* rewardViewOne = nullptr;
    ChestRewardView* rewardViewTwo = nullptr;
    ChestRewardView* rewardViewThree = nullptr;
    ChestRewardView* rewardViewFour = nullptr;
    std::vector<MGGUI::UITweener*> closedChestTweens;
    float closedChestWaitTime = 1.5f;
    MGGUI::MGEffectsGroup* closedChestEffect = nullptr;
    MGGUI::MGEffectsGroup* openChestBounceEffect = nullptr;
    MGGUI::MGEffectsGroup* openChestPartyEffect = nullptr;
    MGGUI::MGEffectsGroup* rewardsFadeOutEffect = nullptr;
    float openBounceWaitTime = 0.3f;
    float openWaitTime = 0.2f;
    float openEffectsWaitTime = 0.6f;
    ChestContainerObject* platinum = nullptr;
    ChestContainerObject* bronze = nullptr;
    ChestContainerObject* silver = nullptr;
    ChestContainerObject* gold = nullptr;

    // What the last SetRewards chose, and the opening's progress.
    DailyQuestGrandPrizeChestType chestType = DailyQuestGrandPrizeChestType::None;
    std::vector<SingleReward> rewardsToShow;
    ChestContainerObject* ActiveChest() const { return activeChestObject; }
    ChestRewardView* ActiveRewardView() const { return activeRewardView; }
    bool IsReadyToContinue() const { return isReadyToContinue; }
    bool IsOpening() const { return static_cast<bool>(openChestEffectRoutine); }

    // The title key of a chest type.
    static const char* TitleKey(DailyQuestGrandPrizeChestType type);

    virtual void SetRewards(DailyQuestGrandPrizeChestType type, const std::vector<SingleReward>& rewards);
    void OnOpenChestClick();
    void OnContinueClick();
    void Back() override;

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;

private:
    void ResetClosedChestEffects();
    void ResetOpenChestEffects();
    void PlayClosedChestEffect();
    void PlayOpenChestEffects();
    eng::Routine ClosedChestRoutine();
    eng::Routine OpenChestRoutine();

    ChestContainerObject* activeChestObject = nullptr;
    ChestRewardView* activeRewardView = nullptr;
    bool shouldPlayClosedChestEffect = false;
    eng::RoutineHandle openChestEffectRoutine;
    eng::RoutineHandle closedChestRoutine;
    bool isReadyToContinue = false;
};
