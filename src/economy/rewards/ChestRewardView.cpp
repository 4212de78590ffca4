/*
 * Fills in the two parts of the chest screen: a chest graphic that is hidden, closed or open, and
 * a set of panels showing what was won. Each panel takes its icon and amount text from
 * RewardManager. Nothing here measures time: the caller decides when the chest changes state and
 * when the panel effects are rewound and played. Object pointers may be null, and each is tested
 * before use.
 */
#include "economy/rewards/ChestRewardView.h"

#include "app/ButtonColliderUtil.h"
#include "economy/rewards/RewardManager.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui_framework/MGEffectsGroup.h"

void ChestContainerObject::SetState(bool active, bool opened) {
    if (!chestContainer) return;
    // Hiding ignores opened and leaves the picture and sunburst as they were. The next call that
    // shows the chest sets both again before it activates the container.
    if (!active) {
        chestContainer->SetActive(false);
        return;
    }
    if (chestImage) chestImage->SetSprite(opened ? openSprite : closedSprite);
    if (sunburstContainer) sunburstContainer->SetActive(opened);
    if (!chestContainer->activeSelf()) chestContainer->SetActive(true);
}

void ChestContainerObject::SetRaycast(bool enabled) {
    if (buttonChest) buttonChest->raycastTarget = enabled;
}

void ChestRewardView::SetRewards(const std::vector<SingleReward>& rewards) {
    // One index runs through both loops, so every panel is either filled or hidden. With 2 rewards
    // and 4 panels, panels 0 and 1 are filled and 2 and 3 hidden; with 5 rewards the fifth is
    // dropped.
    size_t i = 0;
    for (; i < rewards.size() && i < chestRewards.size(); ++i) {
        RewardPanel& panel = chestRewards[i];
        if (panel.panelObject) panel.panelObject->SetActive(true);
        const SingleReward& item = rewards[i];
        if (panel.imageReward) {
            std::shared_ptr<eng::Sprite> sprite =
                RewardManager::GetSprite(SpriteSize::Small, item.rewardType, RewardManager::IconParameter(item));
            panel.imageReward->SetSprite(sprite);
            // Panels are reused between calls, so the image is switched both ways: off when there
            // is no sprite, on again when a later reward has one.
            panel.imageReward->SetEnabled(sprite != nullptr);
        }
        if (panel.textRewardValue) panel.textRewardValue->SetText(RewardManager::AmountText(item));
    }
    for (; i < chestRewards.size(); ++i)
        if (chestRewards[i].panelObject) chestRewards[i].panelObject->SetActive(false);
}

void ChestRewardView::ResetAnimation() {
    for (MGGUI::MGEffectsGroup* g : openChestRewardEffects)
        if (g) g->ResetTweensManual();
}

void ChestRewardView::PlayAnimation() {
    for (MGGUI::MGEffectsGroup* g : openChestRewardEffects)
        if (g) g->Play(true);
}

ENG_REFLECT {
    eng::Reflect<ChestContainerObject>("ChestContainerObject")
        .Field("openSprite", &ChestContainerObject::openSprite)
        .Field("closedSprite", &ChestContainerObject::closedSprite)
        .Field("chestContainer", &ChestContainerObject::chestContainer)
        .Field("sunburstContainer", &ChestContainerObject::sunburstContainer)
        .Field("chestImage", &ChestContainerObject::chestImage)
        .Field("buttonChest", &ChestContainerObject::buttonChest);
    eng::Reflect<ChestRewardView::RewardPanel>("ChestRewardView.RewardPanel")
        .Field("panelObject", &ChestRewardView::RewardPanel::panelObject)
        .Field("textRewardValue", &ChestRewardView::RewardPanel::textRewardValue)
        .Field("imageReward", &ChestRewardView::RewardPanel::imageReward);
    eng::Reflect<ChestRewardView>("ChestRewardView")
        .Field("chestRewards", &ChestRewardView::chestRewards)
        .Field("openChestRewardEffects", &ChestRewardView::openChestRewardEffects);
}
