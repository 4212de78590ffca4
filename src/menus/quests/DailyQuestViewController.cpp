/*
 * Draws the quest panels, the ticket row and the chest from the quest manager in two stages.
 * ViewWillAppear paints the state the player last saw, with old progress values and unseen tickets
 * hidden; ViewDidAppear then starts coroutines that move the picture to the present state and
 * record it as shown. The coroutines give way to each other through two shared flags,
 * isPlayingNewQuestsAnimation and isPlayingProgressbarAnimation, which they poll once a frame.
 * Claims go to the manager first, and a reward is granted only when the claim succeeded. Quest
 * pointers lead into the manager's own list, so code running after a change or a wait looks the
 * quest up again.
 */
#include "menus/quests/DailyQuestViewController.h"

#include "app/EffectsLoaders.h"
#include "app/MGSceneManager.h"
#include "app/PopupUtil.h"
#include "app/SingleSceneSingleton.h"
#include "data/DataQuestModel.h"
#include "data/DataReward.h"
#include "economy/rewards/RewardManager.h"
#include "engine/anim/AnimationCurveJson.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/DateTime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "menus/main/PlayerStatsViewController.h"
#include "profile/ProfileLinks.h"
#include "profile/VLQuestManager.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"
#include "services/VLEvents.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"

namespace {

constexpr const char* kSrc = "DailyQuestViewController";

// For references to components, which are switched through their scene object. An empty reference
// is skipped, so a widget left unassigned needs no check at the call.
template <typename T>
void Show(const eng::Ref<T>& widget, bool shown) {
    if (T* w = widget.Get()) w->gameObject()->SetActive(shown);
}

// A scene object has SetActive itself and no gameObject() step. Being a plain function, this
// overload wins over the template for the same argument type.
[[maybe_unused]] void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (eng::SceneObject* o = object.Get()) o->SetActive(shown);
}

void SetFill(QuestPanel& panel, float fill) {
    if (eng::Image* bar = panel.progressbar.Get()) bar->SetFillAmount(fill);
}

// The reward engine of this scene; a grant without one would be claimed and never paid.
RewardManager* Rewards() {
    return SingleSceneSingleton<RewardManager>::Exists() ? RewardManager::Instance() : nullptr;
}

}  // namespace

// Can return null, so callers check it. The coroutines ask again after a wait where they can,
// rather than rely on the earlier answer.
VLQuestManager* DailyQuestViewController::Quests() { return ProfileLinks::QuestManager(); }

// A linear search over the manager's list. The pointer refers to the list's own element, so it
// must not be kept across a claim or a replacement.
VLQuest* DailyQuestViewController::QuestOfSlot(int slot) {
    VLQuestManager* quests = Quests();
    if (!quests) return nullptr;
    for (VLQuest& q : quests->GetAllQuests())
        if (q.SlotIndex == slot) return &q;
    return nullptr;
}

// ---------------------------------------------------------------- hooks

void DailyQuestViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // Built once and kept for later appearances. The action reaches the screen through a Ref that
    // it checks on each call, so a late call on a destroyed screen does nothing.
    if (!externalBackButtonAction) {
        eng::Ref<DailyQuestViewController> self(this);
        externalBackButtonAction = [self] {
            if (DailyQuestViewController* s = self.Get()) s->Back();
        };
    }
    // Each ticket item and quest panel carries its own sprite references, filled here from the
    // screen's single set. This comes before the Update calls below, which draw those items.
    for (TicketItem& item : ticketItems) {
        item.ticketSprite = ticketSprite;
        item.checkSprite = checkSprite;
        item.thumbsSprite = thumbsSprite;
    }
    for (QuestPanel& panel : questPanels) {
        panel.purpleMainBackground = purpleMainBackground;
        panel.purpleRewardBackground = purpleRewardBackground;
        panel.orangeMainBackground = orangeMainBackground;
        panel.orangeRewardBackground = orangeRewardBackground;
    }
    // These calls paint the starting picture for the routines of ViewDidAppear: bars at their
    // previous progress, unseen tickets hidden, effects of new quests rewound.
    UpdateGrandPrizeValues();
    UpdateTicketItems();
    UpdateQuestItems();
    if (eng::SceneObject* o = mainMenuButtonParentObj.Get()) o->SetActive(SwitchSceneToMainMenu);
    // The top bar receives the address of the member, not a copy. The address must therefore be
    // withdrawn when the screen leaves or is destroyed.
    PlayerStatsViewController::CurrentBackAction = &externalBackButtonAction;
}

void DailyQuestViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen("Daily Quest Overview");
    // Each quest with progress not yet shown gets two routines of kProgressSeconds, one for the
    // bar and one for the number beside it. Only the text routine marks the progress as shown.
    for (size_t i = 0; i < questPanels.size(); ++i) {
        VLQuest* q = QuestOfSlot(static_cast<int>(i));
        if (!q || !q->NeedsToDoPreviousVisuals()) continue;
        StartRoutine(ProgressbarAnimation(static_cast<int>(i), q->Identifier(), kProgressSeconds));
        // The bar's first step cannot change the quests: the same quest is still in the slot.
        if ((q = QuestOfSlot(static_cast<int>(i))))
            StartRoutine(ProgressbarTextAnimation(static_cast<int>(i), q->Identifier(), kProgressSeconds));
    }
    StartRoutine(TicketEffects());
    for (size_t i = 0; i < questPanels.size(); ++i) {
        VLQuest* q = QuestOfSlot(static_cast<int>(i));
        if (!q || !q->IsNewQuest) continue;
        // Cleared before the animation starts, so the next appearance does not announce the same
        // quest again. UpdateQuestItems has already used the flag in ViewWillAppear to rewind the
        // entry effect.
        q->ResetIsNewQuest();
        StartRoutine(QuestIsAvailableAnimation(static_cast<int>(i)));
    }
    VLQuestManager* quests = Quests();
    // The wiggle loop is started only when there is an effect to play and the grand prize can be
    // opened; it ends by itself once the tickets no longer suffice.
    if (grandPrizeEffect && quests && quests->HasEnoughTickets()) StartRoutine(ChestWiggleEffect());
    if (quests) quests->HasSeenQuestsForToday = true;
}

void DailyQuestViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    // The comparison leaves the action alone if another screen has already installed its own.
    if (PlayerStatsViewController::CurrentBackAction == &externalBackButtonAction)
        PlayerStatsViewController::CurrentBackAction = nullptr;
}

// Repeats the withdrawal for a screen destroyed without disappearing first. After a normal
// disappearance the comparison fails and nothing changes.
void DailyQuestViewController::OnDestroy() {
    // The top bar must not keep an action of a screen that is gone.
    if (PlayerStatsViewController::CurrentBackAction == &externalBackButtonAction)
        PlayerStatsViewController::CurrentBackAction = nullptr;
    MGViewController::OnDestroy();
}

void DailyQuestViewController::Back() {
    // After a race, leaving means going forward, so back takes the same path as the next button
    // instead of popping the screen.
    if (SwitchSceneToMainMenu) {
        OnClickedNextButton();
        return;
    }
    MGViewController::Back();
}

// ---------------------------------------------------------------- refresh

void DailyQuestViewController::RefreshItems(bool) {
    // Redraws all three areas from the manager's current state. No routine is started here, so
    // unseen progress stays at its old value until ViewDidAppear animates it.
    UpdateGrandPrizeValues();
    UpdateTicketItems();
    UpdateQuestItems();
}

// A panel's index is its slot number: panel 2 shows the quest whose SlotIndex is 2, wherever that
// quest stands in the manager's list. A slot without a quest shows the comeback text instead.
void DailyQuestViewController::UpdateQuestItems() {
    VLQuestManager* quests = Quests();
    for (size_t i = 0; i < questPanels.size(); ++i) {
        QuestPanel& panel = questPanels[i];
        VLQuest* q = QuestOfSlot(static_cast<int>(i));
        Show(panel.questPanelParentObj, q != nullptr);
        Show(panel.comebackTomorrowText, q == nullptr);
        if (!q) continue;
        if (eng::Text* t = panel.title.Get()) t->SetText(q->GetTitle());
        if (eng::Text* t = panel.description.Get()) t->SetText(q->GetDescription());
        if (eng::Text* t = panel.reward.Get()) t->SetText(std::to_string(q->RewardQuantity()));
        // A finished quest cannot be claimed while its progress is still waiting to be animated.
        // ProgressbarTextAnimation enables the claim when the number has reached its end.
        bool claimable = q->IsCompleted() && !q->NeedsToDoPreviousVisuals();
        panel.UpdateButtonsAndClaimability(claimable, quests && quests->CanReplaceQuest());
        // Bar and number show the previous values on purpose, because the animations start from
        // them. Drawing the current values here would make the bar jump back when its animation
        // begins.
        SetFill(panel, q->PreviousVisualProgress);
        panel.SetProgressText(q->PreviousProgressValue(), q->Quantity);
        // Rewinds the entry effect so that QuestIsAvailableAnimation can play it forward from its
        // start.
        if (q->IsNewQuest)
            if (MGGUI::MGEffectsGroup* e = panel.inEffect.Get()) e->ResetTweensManual();
        if (eng::Image* icon = panel.rewardImage.Get()) {
            switch (q->RewardType()) {
                case QuestRewardType::DIAMONDS: icon->SetSprite(diamondRewardSprite); break;
                case QuestRewardType::XP: icon->SetSprite(xpRewardSprite); break;
                // Gold is the icon for every type other than diamonds and XP.
                default: icon->SetSprite(goldRewardSprite); break;
            }
        }
    }
}

// Item i shows ticket i, and at most one item is marked as today: the first that either holds a
// ticket stamped today or holds none. With one ticket from yesterday, item 0 is not today, the
// empty item 1 is, and item 2 is not. If that ticket is from today, item 0 takes the mark and the
// empty ones after it do not.
void DailyQuestViewController::UpdateTicketItems() {
    VLQuestManager* quests = Quests();
    // Stands in for the ticket list when there is no manager, so the loop simply finds no tickets.
    // It is a named local because the reference below may bind to it.
    const std::vector<VLTicket> none;
    const std::vector<VLTicket>& tickets = quests ? quests->Tickets() : none;
    // Days are compared as the ticks of their UTC midnight. Stamps of 23:50 and 00:10 UTC are
    // twenty minutes apart but count as different days.
    const int64_t today = eng::DateTime::UtcNow().Date().Ticks();
    bool todayFound = false;
    for (size_t i = 0; i < ticketItems.size(); ++i) {
        TicketItem& item = ticketItems[i];
        const bool holds = i < tickets.size();
        const int64_t stamp = holds ? tickets[i].CompletedTimestamp : 0;
        bool isToday = false;
        if (!todayFound &&
            (!holds || eng::DateTime(stamp, eng::DateTimeKind::Utc).Date().Ticks() == today)) {
            isToday = true;
            todayFound = true;
        }
        item.UpdateValues(holds, isToday, stamp);
        // A ticket whose arrival has not been shown is hidden with its effects rewound.
        // TicketEffects makes it visible again and plays them.
        if (holds && !tickets[i].HasShownReceivedEffect) {
            if (MGGUI::MGEffectsGroup* e = item.earnedEffect.Get()) e->ResetTweensManual();
            if (MGEffectsGroupCollection* c = item.statusEffects.Get()) c->ResetAllEffects();
            Show(item.ticketImage, false);
        }
    }
}

void DailyQuestViewController::UpdateGrandPrizeValues() {
    eng::Image* chest = chestImage.Get();
    if (!chest) return;
    VLQuestManager* quests = Quests();
    const DataDailyQuestGrandPrize* row = quests ? quests->GetCurrentGrandPrize() : nullptr;
    // Without a grand-prize row the chest keeps its picture from the scene.
    if (row) {
        switch (DataDailyQuestGrandPrizeModel::GetGrandPrizeChestTypeFromString(row->chestType)) {
            case DailyQuestGrandPrizeChestType::BRONZE: chest->SetSprite(bronzeChestSprite); break;
            case DailyQuestGrandPrizeChestType::SILVER: chest->SetSprite(silverChestSprite); break;
            case DailyQuestGrandPrizeChestType::GOLD: chest->SetSprite(goldChestSprite); break;
            case DailyQuestGrandPrizeChestType::PLATINUM: chest->SetSprite(platinumChestSprite); break;
            // An unrecognized chest type clears the picture, unlike a missing row, which leaves it
            // as it was.
            default: chest->SetSprite(nullptr); break;
        }
    }
    Show(grandprizeButton, quests && quests->HasEnoughTickets());
}

// ---------------------------------------------------------------- buttons

void DailyQuestViewController::OnClickedClaimQuestReward(int index) {
    VLQuestManager* quests = Quests();
    VLQuest* q = QuestOfSlot(index);
    if (!quests || !q) return;
    RewardManager* rewards = Rewards();
    if (!rewards) {
        eng::Log::Error(kSrc, "No reward engine in this scene: the quest " + q->Identifier() + " stays unclaimed");
        return;
    }
    // The claim removes the quest from the live list: what the grant needs is taken first.
    const std::string identifier = q->Identifier();
    const QuestRewardType rewardType = q->RewardType();
    const int rewardQuantity = q->RewardQuantity();
    // A refused claim ends here, with nothing tracked and nothing paid.
    if (!quests->TryClaimQuestReward(identifier)) return;
    VLEvents::TrackClaimedDailyQuest(identifier);
    rewards->Reward(RewardSource::DailyQuest, DataReward::FromQuest(identifier, rewardType, rewardQuantity),
                    ScreenName(), "", nullptr, 0);
}

void DailyQuestViewController::OnClickedReplaceQuest(int index) {
    VLQuestManager* quests = Quests();
    if (!quests) return;
    // The button may have been drawn while a replacement was still allowed. Refreshing brings the
    // buttons back in line with the manager.
    if (!quests->CanReplaceQuest()) {
        RefreshItems(false);
        return;
    }
    VLQuest* q = QuestOfSlot(index);
    if (!q) return;
    eng::Ref<DailyQuestViewController> self(this);
    // The popup may be answered much later, so its callback keeps a copy of the identifier rather
    // than the quest pointer, which could be stale by then.
    std::string identifier = q->Identifier();
    PopupUtil::Show(
        "PopupReplaceQuest", true,
        [self, index, identifier] {
            if (DailyQuestViewController* s = self.Get()) s->ReplaceConfirmed(index, identifier);
        },
        nullptr);
}

void DailyQuestViewController::ReplaceConfirmed(int index, const std::string& identifier) {
    VLQuestManager* quests = Quests();
    if (!quests) return;
    const bool ok = quests->TryReplaceQuest(identifier);
    // The slot is looked up again because the quest in it may now be a different one. Its new mark
    // is cleared before UpdateQuestItems, which would otherwise rewind the entry effect; the
    // replace effect introduces the quest instead.
    if (VLQuest* now = QuestOfSlot(index)) {
        now->ResetIsNewQuest();
        if (now->SlotIndex >= 0 && now->SlotIndex < static_cast<int>(questPanels.size()))
            StartRoutine(ReplaceEffect(now->SlotIndex));
    }
    UpdateQuestItems();
    if (ok)
        VLEvents::TrackReplacedDailyQuest(identifier);
    else
        eng::Log::Error(kSrc, "Quest Manager was unable to replace the quest with identifier : " + identifier);
}

void DailyQuestViewController::OnClickedGrandPrizeButton() {
    VLQuestManager* quests = Quests();
    if (!quests || !quests->HasEnoughTickets()) return;
    RewardManager* rewards = Rewards();
    if (!rewards) {
        eng::Log::Error(kSrc, "No reward engine in this scene: the grand prize stays closed");
        return;
    }
    // The manager fills in the row of the prize it opened. Both a refusal and a missing row end
    // the handler without a reward.
    const DataDailyQuestGrandPrize* row = nullptr;
    if (!quests->TryClaimGrandPrize(row) || !row) return;
    // Set before Reward is called, so the chest type is already in place while the reward is being
    // handled.
    RewardManager::activeRewardChestType = DataDailyQuestGrandPrizeModel::GetGrandPrizeChestTypeFromString(row->chestType);
    const DataReward prize = row->rewardData;
    rewards->Reward(RewardSource::DailyQuestGrandPrizeChest, prize, ScreenName(), "", nullptr, 0);
    // Opening the chest can clear the tickets, so the ticket row and the chest button are redrawn
    // at once.
    RefreshItems(false);
}

void DailyQuestViewController::OnClickedNextButton() {
    MGGUI::MGNavigationController* nav = NavigationController();
    // The special offer is pushed only with a screen to push, a navigation controller to hold it
    // and no tutorial running or loaded. Otherwise the way leads to the main menu, provided a
    // GameController exists.
    if (!specialofferViewController || !nav || Tutorial::IsActive() || MGSceneManager::HasSceneLoaded("Tutorial")) {
        if (GameController::Exists()) GameController::Instance()->NavigateToMainMenuFromGame();
        return;
    }
    nav->PushViewController(specialofferViewController.Get(), true);
}

void DailyQuestViewController::OnClickedMissionsButton() {
    MGGUI::MGNavigationController* nav = NavigationController();
    // The transition checks and the top-screen check below keep a quick second tap from pushing
    // the missions screen twice.
    if (!nav || !missionsViewController || IsInTransition() || nav->IsInTransition()) return;
    if (nav->TopViewController() != this) return;
    nav->PushViewController(missionsViewController.Get(), true);
}

// ---------------------------------------------------------------- routines

eng::Routine DailyQuestViewController::ProgressbarAnimation(int panelIndex, std::string identifier, float duration) {
    VLQuestManager* quests = Quests();
    VLQuest* q = quests ? quests->GetQuestById(identifier) : nullptr;
    if (!q) co_return;
    const float start = q->PreviousVisualProgress;
    const float target = q->Progress;
    while (isPlayingNewQuestsAnimation) co_await eng::NextFrame{};
    // TicketEffects holds back the next ticket while this is set.
    isPlayingProgressbarAnimation = true;
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += eng::Time::unscaledDeltaTime();
        // The curve maps elapsed time to the share of the distance covered. From 0.25 to 0.75 with
        // a linear curve, half the duration gives 0.25 + 0.5 * 0.5 = 0.5.
        const float fill = start + (target - start) * progressbarCurve.Evaluate(elapsed / duration);
        SetFill(questPanels[static_cast<size_t>(panelIndex)], fill);
        // A curve that overshoots ends the animation early. The fill after the loop then puts the
        // bar exactly on the target, as it also does when the last frame overruns the duration.
        if (fill > target) break;
        co_await eng::NextFrame{};
    }
    SetFill(questPanels[static_cast<size_t>(panelIndex)], target);
    isPlayingProgressbarAnimation = false;
}

eng::Routine DailyQuestViewController::ProgressbarTextAnimation(int panelIndex, std::string identifier,
                                                                float duration) {
    VLQuestManager* quests = Quests();
    VLQuest* q = quests ? quests->GetQuestById(identifier) : nullptr;
    if (!q) co_return;
    const float start = q->PreviousProgressValue();
    const float target = q->ProgressValue();
    const int max = q->Quantity;
    float current = start;
    while (isPlayingNewQuestsAnimation) co_await eng::NextFrame{};
    const double t0 = eng::Time::realtimeSinceStartupAsDouble();
    // The real-time clock decides when to stop, so the game's time scale does not stretch the
    // animation.
    while (t0 + duration > eng::Time::realtimeSinceStartupAsDouble()) {
        // Each frame adds its share of the distance. From 2 to 5 over one second, a frame of 0.02
        // seconds adds 0.06; the clamp below stops the sum from passing 5.
        current += eng::Time::unscaledDeltaTime() / duration * (target - start);
        if (current > target) current = target;
        questPanels[static_cast<size_t>(panelIndex)].SetProgressText(current, max);
        co_await eng::NextFrame{};
    }
    QuestPanel& panel = questPanels[static_cast<size_t>(panelIndex)];
    panel.SetProgressText(target, max);
    // The quest may have been replaced meanwhile: only the one animated catches up.
    q = quests->GetQuestById(identifier);
    if (!q) co_return;
    // The claim button opens only now, after the number has arrived. The stored visual progress is
    // also moved on only here, so a routine cut short leaves the old value and the animation can
    // run at a later appearance.
    panel.UpdateButtonsAndClaimability(q->IsCompleted(), quests->CanReplaceQuest());
    q->UpdatePreviousVisualProgress();
}

eng::Routine DailyQuestViewController::QuestIsAvailableAnimation(int panelIndex) {
    // Progress routines and ticket effects poll this flag and wait for the entry effect, which
    // gets kNewQuestSeconds of real time.
    isPlayingNewQuestsAnimation = true;
    if (MGGUI::MGEffectsGroup* e = questPanels[static_cast<size_t>(panelIndex)].inEffect.Get()) e->PlayForward();
    co_await eng::WaitRealSeconds{kNewQuestSeconds};
    isPlayingNewQuestsAnimation = false;
}

// Tickets are revealed one after another, because a single routine walks the row and waits inside
// the loop. The manager is asked again for each position.
eng::Routine DailyQuestViewController::TicketEffects() {
    for (size_t i = 0; i < ticketItems.size(); ++i) {
        VLQuestManager* quests = Quests();
        // Tickets can be cleared (the grand prize) between two positions.
        if (!quests || i >= quests->Tickets().size() || quests->Tickets()[i].HasShownReceivedEffect) continue;
        while (isPlayingNewQuestsAnimation || isPlayingProgressbarAnimation) co_await eng::NextFrame{};
        TicketItem& item = ticketItems[i];
        Show(item.ticketImage, true);
        if (MGGUI::MGEffectsGroup* e = item.earnedEffect.Get()) e->PlayForward();
        co_await eng::WaitRealSeconds{kTicketStatusDelay};
        if (MGEffectsGroupCollection* c = item.statusEffects.Get()) c->PlayAllEffects(true);
        // The tickets may have changed during the wait, so manager and index are checked again
        // before writing. Marking the ticket after its effects have begun means an interrupted
        // reveal stays unseen.
        quests = Quests();
        if (quests && i < quests->Tickets().size()) quests->Tickets()[i].HasShownReceivedEffect = true;
    }
}

eng::Routine DailyQuestViewController::ChestWiggleEffect() {
    // One round takes 2.9 seconds, 0.9 of wiggle and 2.0 of pause. The tickets are checked only at
    // the start of a round, so after the prize is opened the current round still finishes.
    for (;;) {
        VLQuestManager* quests = Quests();
        if (!quests || !quests->HasEnoughTickets()) co_return;
        if (MGGUI::MGEffectsGroup* e = grandPrizeEffect.Get()) e->PlayForward();
        co_await eng::WaitRealSeconds{kWiggleSeconds};
        if (MGGUI::MGEffectsGroup* e = grandPrizeEffect.Get()) e->ResetTweensManual();
        // Sets the chest upright whatever angle the tweens left it at, so each round starts from
        // the same pose.
        if (eng::Image* chest = chestImage.Get()) chest->transform()->SetLocalRotation(eng::Quat::Identity());
        co_await eng::WaitRealSeconds{kWigglePause};
    }
}

// Plays the effect forward, waits 0.2 seconds and plays it back. ReplaceConfirmed redraws the
// panel without waiting for this routine.
eng::Routine DailyQuestViewController::ReplaceEffect(int panelIndex) {
    if (MGGUI::MGEffectsGroup* e = questPanels[static_cast<size_t>(panelIndex)].replaceEffect.Get()) e->PlayForward();
    co_await eng::WaitRealSeconds{kReplaceSeconds};
    if (MGGUI::MGEffectsGroup* e = questPanels[static_cast<size_t>(panelIndex)].replaceEffect.Get()) e->PlayReverse();
}

// The strings are the names by which reflection knows the members, and they do not follow a rename
// in C++. Running state, such as the two animation flags and the back action, is not registered.
ENG_REFLECT {
    using D = DailyQuestViewController;
    eng::Reflect<D>("DailyQuestViewController")
        .Base<MGGUI::MGViewController>()
        .Field("ticketSprite", &D::ticketSprite)
        .Field("checkSprite", &D::checkSprite)
        .Field("thumbsSprite", &D::thumbsSprite)
        .Field("purpleMainBackground", &D::purpleMainBackground)
        .Field("purpleRewardBackground", &D::purpleRewardBackground)
        .Field("orangeMainBackground", &D::orangeMainBackground)
        .Field("orangeRewardBackground", &D::orangeRewardBackground)
        .Field("goldRewardSprite", &D::goldRewardSprite)
        .Field("diamondRewardSprite", &D::diamondRewardSprite)
        .Field("xpRewardSprite", &D::xpRewardSprite)
        .Field("bronzeChestSprite", &D::bronzeChestSprite)
        .Field("silverChestSprite", &D::silverChestSprite)
        .Field("goldChestSprite", &D::goldChestSprite)
        .Field("platinumChestSprite", &D::platinumChestSprite)
        .Field("chestImage", &D::chestImage)
        .Field("ticketItems", &D::ticketItems)
        .Field("questPanels", &D::questPanels)
        .Field("mainMenuButtonParentObj", &D::mainMenuButtonParentObj)
        .Field("grandprizeButton", &D::grandprizeButton)
        .Field("progressbarCurve", &D::progressbarCurve)
        .Field("grandPrizeEffect", &D::grandPrizeEffect)
        .Field("specialofferViewController", &D::specialofferViewController)
        .Field("missionsViewController", &D::missionsViewController)
        .Field("SwitchSceneToMainMenu", &D::SwitchSceneToMainMenu)
        .Method("Back", &D::Back)
        .Method("OnClickedClaimQuestReward", &D::OnClickedClaimQuestReward)
        .Method("OnClickedReplaceQuest", &D::OnClickedReplaceQuest)
        .Method("OnClickedGrandPrizeButton", &D::OnClickedGrandPrizeButton)
        .Method("OnClickedNextButton", &D::OnClickedNextButton)
        .Method("OnClickedMissionsButton", &D::OnClickedMissionsButton)
        .Method("RefreshItems", &D::RefreshItems);
}
