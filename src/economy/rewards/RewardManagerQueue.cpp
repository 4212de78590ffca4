// RewardManager's queue of reward screens: every grant ends in one entry, and the entries are played
// one after another on the engine's own navigation controller over the scene's main one, behind a
// dimming background, each with the screen of its source and, for most sources, the reward popup.

#include <algorithm>

#include "economy/rewards/RewardManager.h"
#include "economy/rewards/ChestRewardViewController.h"
#include "economy/rewards/FreeRewardViewController.h"
#include "economy/rewards/MultipleRewardsViewController.h"
#include "economy/rewards/RewardViewController.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "online/DailyChallengeController.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"
#include "ui_framework/MGViewController.h"

namespace {

constexpr const char* kSource = "RewardManager";

// Decides on the popup only, independently of a source's own screen. DailyBonus and the two wheel
// sources get both, one after the other; Video or Purchase get the popup alone; LevelUp,
// FreeReward, chests and teases get only their own screen.
bool ShowsRewardPopup(RewardSource source) {
    switch (source) {
        case RewardSource::Other:
        case RewardSource::Video:
        case RewardSource::IAP:
        case RewardSource::Purchase:
        case RewardSource::CoinDoublerResultsScreen:
        case RewardSource::RewardDoubler:
        case RewardSource::DailyQuest:
        case RewardSource::SpecialOffer:
        case RewardSource::FacebookConnect:
        case RewardSource::Achievement:
        case RewardSource::DailyBonus:
        case RewardSource::PrizeWheel:
        case RewardSource::SpinAgainPrizeWheel: return true;
        default: return false;
    }
}

}  // namespace

void RewardManager::AddRewardToCache(RewardSource source, std::vector<SingleReward> rewards,
                                     const std::string& callbackParam, std::function<void()> callback, int depth) {
    // A callback is kept only together with a non-empty callbackParam, which is its key in the
    // map.
    if (!callbackParam.empty() && callback) {
        auto it = doneShowingRewardCallbacks.find(callbackParam);
        if (it != doneShowingRewardCallbacks.end()) {
            std::function<void()> first = std::move(it->second);
            // A second callback under the same key is chained behind the first instead of
            // replacing it, so a single RunDoneCallback runs both in order of arrival.
            it->second = [first, callback] {
                if (first) first();
                callback();
            };
        } else {
            doneShowingRewardCallbacks.emplace(callbackParam, std::move(callback));
        }
    }
    // The chest type is copied now because activeRewardChestType is shared and may have changed by
    // the time this entry is shown.
    showRewardCaches.push_back(ShowRewardCache{source, std::move(rewards), callbackParam, depth, activeRewardChestType});
    // Stable: entries of equal depth keep their arrival order, so each wheel lands on its own draw.
    std::stable_sort(showRewardCaches.begin(), showRewardCaches.end(),
                     [](const ShowRewardCache& a, const ShowRewardCache& b) { return a.depth < b.depth; });
}

// Safe to call after every grant in the sense that one run at most is active: the state decides
// whether to start, to wait or to leave the entry to the current run.
void RewardManager::PlayAllRewards() {
    if (isDestroyed) return;
    switch (playingRewardState) {
        // The running loop checks the queue again after each entry, so it finds the new one by
        // itself.
        case PlayingRewardState::Showing: return;
        case PlayingRewardState::Hiding:
            // The previous waiter is stopped first, so several grants during one hide still lead
            // to a single restart.
            if (waitingForHideFinishedRoutine) StopRoutine(waitingForHideFinishedRoutine);
            waitingForHideFinishedRoutine = StartRoutine(WaitForHideFinished());
            return;
        case PlayingRewardState::Idle:
            if (!MainNavigationController || !rewardNavigationController) {
                SkipQueuedScreens();
                return;
            }
            // Set before the routine starts, because the routine waits a frame before it pushes
            // anything; a second call in that time must already see Showing.
            playingRewardState = PlayingRewardState::Showing;
            StartRoutine(PlayAllRewardsRoutine());
            return;
    }
}

void RewardManager::SkipQueuedScreens() {
    if (showRewardCaches.empty()) return;
    // Names the main controller when that one is missing, even if both are, and the reward
    // controller otherwise.
    eng::Log::Error(kSource, fmt::format("No {} navigation controller is set: the screens of {} reward entries are "
                                         "skipped (the rewards are granted)",
                                         MainNavigationController ? "reward" : "main", showRewardCaches.size()));
    // A callback may grant again; what it queues is skipped in the same way.
    for (int guard = 0; guard < 1000 && !showRewardCaches.empty(); ++guard) {
        // Taken out of the queue before its callback runs, since that callback may grant again and
        // change the vector. The guard ends the loop after 1000 entries should callbacks keep
        // adding new ones.
        ShowRewardCache entry = std::move(showRewardCaches.front());
        showRewardCaches.erase(showRewardCaches.begin());
        if (!entry.callbackParam.empty()) RunDoneCallback(entry.callbackParam);
    }
}

eng::Routine RewardManager::WaitForHideFinished() {
    while (playingRewardState == PlayingRewardState::Hiding) co_await eng::NextFrame{};
    // By now the state is either Idle, and a new run starts, or already Showing, and the call does
    // nothing.
    PlayAllRewards();
}

// One run lasts from pushing the reward stack to popping it, and the background stays up between
// entries. Entries added while the loop is running are shown in the same run.
eng::Routine RewardManager::PlayAllRewardsRoutine() {
    PackHighlightEffect::SetHighlightEffect(false);
    co_await eng::NextFrame{};
    if (MainNavigationController && rewardNavigationController)
        MainNavigationController->PushNavigationController(rewardNavigationController, false, false);
    if (backgroundPanel) backgroundPanel->SetActive(true);
    co_await eng::NextFrame{};
    for (MGGUI::MGEffectsGroup* e : backgroundInEffects)
        if (e) e->Play(true);
    while (!showRewardCaches.empty()) {
        // The entry leaves the queue before its screens appear. While the last one is on display
        // the queue is therefore empty, which lets PostponedGrantRoutine go ahead and possibly add
        // its entry in time for this run.
        ShowRewardCache entry = std::move(showRewardCaches.front());
        showRewardCaches.erase(showRewardCaches.begin());
        eng::Routine show = ShowRewardsRoutine(std::move(entry));
        co_await std::move(show);
    }
    // Follows the last empty check without a wait, so no entry can slip in between. From here on,
    // new entries are left to WaitForHideFinished.
    playingRewardState = PlayingRewardState::Hiding;
    for (MGGUI::MGEffectsGroup* e : backgroundOutEffects)
        if (e) e->Play(true);
    // The background stays active for these 0.5 real seconds so that its out effects can play
    // before it is switched off.
    co_await eng::WaitRealSeconds{kHideSeconds};
    if (backgroundPanel) backgroundPanel->SetActive(false);
    if (rewardNavigationController) rewardNavigationController->PopNavigationController(false);
    // No wait lies between this and the end, so the wheel fields are reset before a waiting
    // routine can begin the next run.
    playingRewardState = PlayingRewardState::Idle;
    LastPrizeWheelIdentifer = "";
    LastPrizeWheelWasSpinAgainSpinner = false;
    PackHighlightEffect::SetHighlightEffect(true);
}

// The entry is taken by value because it has to last over many frames after it has left the queue.
// Each screen gets its data before it is pushed.
eng::Routine RewardManager::ShowRewardsRoutine(ShowRewardCache entry) {
    MGGUI::MGViewController* own = nullptr;
    switch (entry.source) {
        case RewardSource::DailyBonus: own = dailyBonusViewController; break;
        case RewardSource::PrizeWheel:
        case RewardSource::SpinAgainPrizeWheel: own = prizeWheelViewController; break;
        case RewardSource::LevelUp:
            if (levelUpViewController) levelUpViewController->SetRewards(entry.rewards);
            own = levelUpViewController;
            break;
        case RewardSource::DailyChallenge:
            if (dailyChallengeViewController) {
                // The rank is read when the screen is shown, unlike the chest type, which was
                // stored with the entry.
                dailyChallengeViewController->SetRankText(DailyChallengeController::LastRank);
                dailyChallengeViewController->SetRewards(entry.rewards);
            }
            own = dailyChallengeViewController;
            break;
        case RewardSource::FreeReward:
            if (freeRewardViewController) {
                // This screen presents exactly one item; with any other number it gets no new
                // reward and the count is logged.
                if (entry.rewards.size() == 1)
                    freeRewardViewController->SetReward(entry.rewards.front());
                else
                    eng::Log::Error(kSource, "FreeRewardViewController must hold 1 reward! The actual number = " +
                                                 std::to_string(entry.rewards.size()));
            }
            own = freeRewardViewController;
            break;
        case RewardSource::TeaseLevelEditor: own = levelEditorTeaseViewController; break;
        case RewardSource::TeaseRateApp: own = rateAppTeaseViewController; break;
        case RewardSource::TeaseKelpieApp: own = kelpieAppTeaseViewController; break;
        case RewardSource::TeaseZindaraApp: own = zindaraShowAppTeaseViewController; break;
        case RewardSource::Chest:
        case RewardSource::DailyQuestGrandPrizeChest:
            if (chestRewardViewController) chestRewardViewController->SetRewards(entry.chestType, entry.rewards);
            own = chestRewardViewController;
            break;
        default: break;
    }
    // A source without its own screen, or one whose screen is not set in the scene, goes straight
    // on to the popup check.
    if (own) {
        eng::Routine shown = PushAndWait(own, false);
        co_await std::move(shown);
    }
    if (ShowsRewardPopup(entry.source) && rewardViewController) {
        rewardViewController->SetRewards(entry.source, entry.rewards);
        eng::Routine shown = PushAndWait(rewardViewController, true);
        co_await std::move(shown);
    }
    // Runs after both screens are gone. If the callback queues another entry, the loop in
    // PlayAllRewardsRoutine shows it next.
    if (!entry.callbackParam.empty()) RunDoneCallback(entry.callbackParam);
}

eng::Routine RewardManager::PushAndWait(MGGUI::MGViewController* screen, bool settleFirst) {
    // A checked reference, because the screen may be destroyed while this routine waits; the loop
    // below then ends.
    eng::Ref<MGGUI::MGViewController> shown(screen);
    if (MainNavigationController)
        while (MainNavigationController->IsInTransition()) co_await eng::NextFrame{};
    if (!rewardNavigationController) co_return;
    // The push yields a handle to wait on only if it starts at once. Without one, a single frame
    // is waited instead.
    eng::RoutineHandle push = rewardNavigationController->PushViewController(screen, true);
    if (push)
        co_await push;
    else
        co_await eng::NextFrame{};  // queued behind a running transition
    // Used for the popup, which may follow right after another screen. Until the transition has
    // settled the popup may not be on top yet, and the loop below would take that for a dismissed
    // screen.
    if (settleFirst)
        while (rewardNavigationController && rewardNavigationController->IsInTransition()) co_await eng::NextFrame{};
    // A screen pops itself when the player is done; the queue learns it only from the stack.
    while (shown && rewardNavigationController && rewardNavigationController->LocalTopViewController() == shown.Get())
        co_await eng::NextFrame{};
    while (rewardNavigationController && rewardNavigationController->IsInTransition()) co_await eng::NextFrame{};
}

void RewardManager::RunDoneCallback(const std::string& callbackParam) {
    auto it = doneShowingRewardCallbacks.find(callbackParam);
    if (it == doneShowingRewardCallbacks.end()) {
        eng::Log::Error(kSource, "callbackParam is not empty but wasn't found in dictionary! callbackParam = " +
                                     callbackParam);
        return;
    }
    // Moved out and erased before the call, because the callback may grant again and register
    // under the same key; erasing afterwards would remove that new registration.
    std::function<void()> callback = std::move(it->second);
    doneShowingRewardCallbacks.erase(it);
    if (callback) callback();
}
