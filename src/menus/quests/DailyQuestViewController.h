#pragma once
// The daily-quests screen: the quest slots with their progress, claim and replace buttons, the ticket
// row by day and the grand-prize chest. It reads the quest manager, animates what changed since the
// player last looked and asks the manager to claim, replace and open. In the menu it pops when left;
// after a daily-challenge race (results mode) it goes on to the special offer or the main menu.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Routine.h"
#include "menus/quests/QuestScreenItems.h"
#include "ui_framework/MGViewController.h"

class VLQuest;
class VLQuestManager;

class DailyQuestViewController : public MGGUI::MGViewController {
public:
    static constexpr float kProgressSeconds = 1.0f;
    static constexpr float kNewQuestSeconds = 0.5f;
    static constexpr float kTicketStatusDelay = 0.2f;
    static constexpr float kReplaceSeconds = 0.2f;
    static constexpr float kWiggleSeconds = 0.9f;
    static constexpr float kWigglePause = 2.0f;

    std::shared_ptr<eng::Sprite> ticketSprite, checkSprite, thumbsSprite;
    std::shared_ptr<eng::Sprite> purpleMainBackground, purpleRewardBackground, orangeMainBackground,
        orangeRewardBackground;
    std::shared_ptr<eng::Sprite> goldRewardSprite, diamondRewardSprite, xpRewardSprite;
    std::shared_ptr<eng::Sprite> bronzeChestSprite, silverChestSprite, goldChestSprite, platinumChestSprite;
    eng::Ref<eng::Image> chestImage;
    std::vector<TicketItem> ticketItems;
    std::vector<QuestPanel> questPanels;
    eng::Ref<eng::SceneObject> mainMenuButtonParentObj;
    eng::Ref<eng::Button> grandprizeButton;
    eng::AnimationCurve progressbarCurve = eng::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    eng::Ref<MGGUI::MGEffectsGroup> grandPrizeEffect;
    eng::Ref<MGGUI::MGViewController> specialofferViewController;
    // Not in the screen's own fields: the missions screen its button opens (nothing else reaches it).
    eng::Ref<MGGUI::MGViewController> missionsViewController;

    bool SwitchSceneToMainMenu = false;
    std::string ScreenName() const { return SwitchSceneToMainMenu ? "Daily Quest Results" : "Daily Quest Main Menu"; }
    bool isPlayingProgressbarAnimation = false;
    bool isPlayingNewQuestsAnimation = false;

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void OnDestroy() override;

    void OnClickedClaimQuestReward(int index);
    void OnClickedReplaceQuest(int index);
    void OnClickedGrandPrizeButton();
    void OnClickedNextButton();
    void OnClickedMissionsButton();
    void RefreshItems(bool needsToPlayEffects);

private:
    static VLQuestManager* Quests();
    // The first active quest whose slot index is the slot, or none.
    static VLQuest* QuestOfSlot(int slot);
    void UpdateQuestItems();
    void UpdateTicketItems();
    void UpdateGrandPrizeValues();
    void ReplaceConfirmed(int index, const std::string& identifier);

    eng::Routine ProgressbarAnimation(int panel, std::string identifier, float duration);
    eng::Routine ProgressbarTextAnimation(int panel, std::string identifier, float duration);
    eng::Routine QuestIsAvailableAnimation(int panel);
    eng::Routine TicketEffects();
    eng::Routine ChestWiggleEffect();
    eng::Routine ReplaceEffect(int panel);

    std::function<void()> externalBackButtonAction;
};
