/*
 * Runs the chest screen from a closed chest that keeps replaying its tweens, through the opening,
 * to the rewards and the way out. SetRewards picks the chest and the reward layout, and the appear
 * callbacks work on whatever was picked, so it has to come before them. A tap on the chest ends
 * the closed loop and starts OpenChestRoutine, whose timed steps finish by setting
 * isReadyToContinue. While that flag is false the screen can't be left; once it is true, taps to
 * open are ignored.
 */
#include "economy/rewards/ChestRewardViewController.h"

#include "data/MGLocalization.h"
#include "economy/rewards/ChestRewardView.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "services/VLEvents.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/UITweener.h"

const char* ChestRewardViewController::TitleKey(DailyQuestGrandPrizeChestType type) {
    switch (type) {
        case DailyQuestGrandPrizeChestType::BRONZE: return "chest_bronze_txt";
        case DailyQuestGrandPrizeChestType::SILVER: return "chest_silver_txt";
        case DailyQuestGrandPrizeChestType::GOLD: return "chest_gold_txt";
        case DailyQuestGrandPrizeChestType::PLATINUM: return "chest_surprisechest_text";
        // Any other type gets the free chest title, while SetRewards falls back to the bronze
        // graphic for it.
        default: return "chest_free_txt";
    }
}

void ChestRewardViewController::SetRewards(DailyQuestGrandPrizeChestType type,
                                           const std::vector<SingleReward>& rewards) {
    chestType = type;
    rewardsToShow = rewards;
    switch (type) {
        case DailyQuestGrandPrizeChestType::SILVER: activeChestObject = silver; break;
        case DailyQuestGrandPrizeChestType::GOLD: activeChestObject = gold; break;
        case DailyQuestGrandPrizeChestType::PLATINUM: activeChestObject = platinum; break;
        default: activeChestObject = bronze; break;
    }
    // Comparing each chest with the chosen one hides the others and shows the chosen one closed in
    // a single pass, even if an earlier opening left it with the open picture.
    for (ChestContainerObject* chest : {platinum, bronze, silver, gold})
        if (chest) chest->SetState(chest == activeChestObject, false);
    // A bad count is logged but still shown. Both 0 and 5 rewards reach the default case below and
    // use rewardViewFour, which hides all its panels for 0 and drops whatever exceeds its panels
    // for 5.
    if (rewards.empty() || rewards.size() > 4) eng::Log::Error("ChestRewardViewController", "Invalid reward count! Showing 4");
    switch (rewards.size()) {
        case 1: activeRewardView = rewardViewOne; break;
        case 2: activeRewardView = rewardViewTwo; break;
        case 3: activeRewardView = rewardViewThree; break;
        default: activeRewardView = rewardViewFour; break;
    }
    if (activeRewardView) activeRewardView->SetRewards(rewards);
    for (ChestRewardView* view : {rewardViewOne, rewardViewTwo, rewardViewThree, rewardViewFour})
        if (view) view->gameObject()->SetActive(view == activeRewardView);
    if (textTitle) textTitle->SetText(MGLocalization::GetTranslation(TitleKey(type)));
}

void ChestRewardViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    if (textTapToOpen) textTapToOpen->SetAlpha(1.0f);
    if (rewardsContainer) rewardsContainer->SetAlpha(0.0f);
    // Both resets act on the chest and layout last chosen by SetRewards. They don't bring back the
    // closed picture; SetRewards does that.
    ResetClosedChestEffects();
    ResetOpenChestEffects();
    isReadyToContinue = false;
}

void ChestRewardViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    PlayClosedChestEffect();
    VLEvents::SetCurrentScreen("Chest Reward");
}

// Undoes what opening switched off: OnOpenChestClick disables closedChestEffect and
// OpenChestRoutine stops the chest taking taps. Without this, a chest shown again could not be
// tapped.
void ChestRewardViewController::ResetClosedChestEffects() {
    for (MGGUI::UITweener* t : closedChestTweens)
        if (t) t->ResetToBeginningManual(true);
    if (closedChestEffect) {
        closedChestEffect->ResetTweensManual();
        closedChestEffect->SetEnabled(true);
    }
    if (activeChestObject) activeChestObject->SetRaycast(true);
}

void ChestRewardViewController::ResetOpenChestEffects() {
    if (activeRewardView) activeRewardView->ResetAnimation();
    for (MGGUI::MGEffectsGroup* g : {openChestBounceEffect, openChestPartyEffect, rewardsFadeOutEffect})
        if (g) g->ResetTweensManual();
    if (rewardsContainer) rewardsContainer->SetAlpha(0.0f);
}

void ChestRewardViewController::PlayClosedChestEffect() {
    // Must be true before the routine starts, since the loop tests it first and would otherwise
    // end at once.
    shouldPlayClosedChestEffect = true;
    // A loop told to stop may still be in its wait. If it were left there, it would wake to find
    // the flag true again and run beside the new one, restarting the same tweens twice per period.
    if (closedChestRoutine) StopRoutine(closedChestRoutine);
    closedChestRoutine = StartRoutine(ClosedChestRoutine());
    if (closedChestEffect) closedChestEffect->Play(true);
}

eng::Routine ChestRewardViewController::ClosedChestRoutine() {
    while (shouldPlayClosedChestEffect) {
        for (MGGUI::UITweener* t : closedChestTweens) {
            if (!t) continue;
            t->ResetToBeginningManual(false);
            t->Play(true);
        }
        // The flag is read only between waits, so after a tap the loop ends up to
        // closedChestWaitTime later, without starting the tweens again.
        co_await eng::WaitRealSeconds{closedChestWaitTime};
    }
}

void ChestRewardViewController::OnOpenChestClick() {
    if (isReadyToContinue) return;
    shouldPlayClosedChestEffect = false;
    if (closedChestEffect) closedChestEffect->SetEnabled(false);
    PlayOpenChestEffects();
}

void ChestRewardViewController::PlayOpenChestEffects() {
    // The handle doubles as the mark that an opening is running. OpenChestRoutine clears it at its
    // end, so further taps during the opening don't restart the sequence.
    if (openChestEffectRoutine) return;
    ResetOpenChestEffects();
    openChestEffectRoutine = StartRoutine(OpenChestRoutine());
}

// The waits add up: with 1, 2 and 3 seconds for openBounceWaitTime, openWaitTime and
// openEffectsWaitTime, the chest changes to its open picture at 1, the rewards appear at 3 and the
// screen can be left at 6.
eng::Routine ChestRewardViewController::OpenChestRoutine() {
    if (textTapToOpen) textTapToOpen->SetAlpha(0.0f);
    if (activeChestObject) activeChestObject->SetRaycast(false);
    if (openChestBounceEffect) openChestBounceEffect->Play(true);
    co_await eng::WaitRealSeconds{openBounceWaitTime};
    if (activeChestObject) activeChestObject->SetState(true, true);
    co_await eng::WaitRealSeconds{openWaitTime};
    if (rewardsContainer) rewardsContainer->SetAlpha(1.0f);
    if (activeRewardView) activeRewardView->PlayAnimation();
    if (openChestPartyEffect) openChestPartyEffect->Play(true);
    co_await eng::WaitRealSeconds{openEffectsWaitTime};
    isReadyToContinue = true;
    openChestEffectRoutine = {};
}

void ChestRewardViewController::OnContinueClick() {
    MGGUI::MGNavigationController* nc = NavigationController();
    // PopViewController isn't told which view to remove, so this one must be on top and no
    // transition under way; otherwise a tap could remove another view.
    if (!isReadyToContinue || !nc || nc->IsInTransition() || nc->LocalTopViewController() != this) return;
    if (rewardsFadeOutEffect) rewardsFadeOutEffect->Play(true);
    // Cleared before the pop so that a second tap during the closing transition is turned away by
    // the check above.
    isReadyToContinue = false;
    nc->PopViewController(true);
}

// Going back obeys the same conditions as the continue tap, so it does nothing until the rewards
// have been shown.
void ChestRewardViewController::Back() { OnContinueClick(); }

// Only the scene references, wait times and the two tap handlers are registered. State set while
// running, such as activeChestObject and isReadyToContinue, is left out. The names are plain
// strings, so renaming a member in C++ doesn't change the name it is registered under.
ENG_REFLECT {
    using C = ChestRewardViewController;
    eng::Reflect<C>("ChestRewardViewController")
        .Base<MGGUI::MGViewController>()
        .Field("textTitle", &C::textTitle)
        .Field("textTapToOpen", &C::textTapToOpen)
        .Field("rewardsContainer", &C::rewardsContainer)
        .Field("rewardViewOne", &C::rewardViewOne)
        .Field("rewardViewTwo", &C::rewardViewTwo)
        .Field("rewardViewThree", &C::rewardViewThree)
        .Field("rewardViewFour", &C::rewardViewFour)
        .Field("closedChestTweens", &C::closedChestTweens)
        .Field("closedChestWaitTime", &C::closedChestWaitTime)
        .Field("closedChestEffect", &C::closedChestEffect)
        .Field("openChestBounceEffect", &C::openChestBounceEffect)
        .Field("openChestPartyEffect", &C::openChestPartyEffect)
        .Field("rewardsFadeOutEffect", &C::rewardsFadeOutEffect)
        .Field("openBounceWaitTime", &C::openBounceWaitTime)
        .Field("openWaitTime", &C::openWaitTime)
        .Field("openEffectsWaitTime", &C::openEffectsWaitTime)
        .Field("platinum", &C::platinum)
        .Field("bronze", &C::bronze)
        .Field("silver", &C::silver)
        .Field("gold", &C::gold)
        .Method("OnOpenChestClick", &C::OnOpenChestClick)
        .Method("OnContinueClick", &C::OnContinueClick);
}
