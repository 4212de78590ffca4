/*
 * Lays a list of rewards out in a fixed row of panels and lets the player leave the screen again.
 * SetRewards does the filling and does not wait for the screen to appear, so it can run before the
 * push. While the screen is up the pack highlight effect is off, and the two appearance callbacks
 * switch it as a pair. Continue and Back share one path, which pops the screen from its navigation
 * controller.
 */
#include "economy/rewards/MultipleRewardsViewController.h"

#include "app/Constants.h"
#include "data/MGLocalization.h"
#include "data/ParsedDataSheet.h"
#include "economy/rewards/RewardManager.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Format.h"
#include "engine/data/NumberParse.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/ProfileLinks.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kLeagueItem = "dailychallengeleague";
}

PlayerData* MultipleRewardsViewController::Player() { return ProfileLinks::Profile(); }

std::shared_ptr<ParsedDataSheet> MultipleRewardsViewController::DataSheet() { return ProfileLinks::Sheet(); }

// Items and panels are counted separately, because an item may use no panel. With three panels and
// the items gold, league, gems, the league hides the second panel for a moment, gems then switches
// that same panel on again, and the third ends up hidden.
void MultipleRewardsViewController::SetRewards(const std::vector<SingleReward>& rewards) {
    rewardsToShow = rewards;
    size_t panel = 0;
    for (size_t item = 0; item < rewards.size() && panel < levelUpRewards.size(); ++item) {
        RewardPanel& p = levelUpRewards[panel];
        if (p.panelObject) p.panelObject->SetActive(true);
        const SingleReward& r = rewards[item];
        int32_t amount = 0;
        std::string parameter;
        // A whole number is an amount, so the icon goes by type alone. A prize wheel's value is
        // not an amount, yet its icon goes by type too. Any other value names the thing itself and
        // becomes the icon parameter.
        if (r.rewardType == Constants::C_PRIZEWHEEL || eng::Str::TryParseInt(r.rewardValue, amount)) {
            parameter = r.rewardType;
        } else if (r.rewardType == kLeagueItem) {
            // The league shows on the announcement, not in the row: its panel goes to the next item.
            if (p.panelObject) p.panelObject->SetActive(false);
            continue;
        } else {
            parameter = r.rewardValue;
        }
        if (p.imageReward) {
            std::shared_ptr<eng::Sprite> sprite = RewardManager::GetSprite(SpriteSize::Small, r.rewardType, parameter);
            p.imageReward->SetSprite(sprite);
            p.imageReward->SetEnabled(sprite != nullptr);
        }
        // The raw value is printed where it served as an amount; a prize wheel gets an empty text,
        // which also clears what an earlier fill left in the label.
        if (p.textRewardValue)
            p.textRewardValue->SetText(parameter == r.rewardType && r.rewardType != Constants::C_PRIZEWHEEL
                                           ? r.rewardValue
                                           : std::string());
        ++panel;
    }
    // Panels left over may still be on from a longer list, so they are hidden explicitly.
    for (; panel < levelUpRewards.size(); ++panel)
        if (levelUpRewards[panel].panelObject) levelUpRewards[panel].panelObject->SetActive(false);
}

void MultipleRewardsViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    PackHighlightEffect::SetHighlightEffect(false);
}

void MultipleRewardsViewController::ViewDidDisappear(bool animated) {
    PackHighlightEffect::SetHighlightEffect(true);
    MGViewController::ViewDidDisappear(animated);
}

void MultipleRewardsViewController::OnContinueClick() {
    MGGUI::MGNavigationController* nc = NavigationController();
    // Pops only while this screen is on top; otherwise the call would remove a different screen.
    if (!nc || nc->LocalTopViewController() != this) return;
    nc->PopViewController(true);
}

void MultipleRewardsViewController::Back() { OnContinueClick(); }

void DailyChallengeRewardViewController::SetRankText(int rank) {
    eng::Text* label = yourRankText.Get();
    if (!label) return;
    label->SetText(eng::Str::Format(MGLocalization::GetTranslation("your_rank_plus_number", false), rank));
}

// rewardsToShow is not registered, since SetRewards overwrites it at run time.
ENG_REFLECT {
    using M = MultipleRewardsViewController;
    eng::Reflect<M::RewardPanel>("MultipleRewardsViewController.RewardPanel")
        .Field("panelObject", &M::RewardPanel::panelObject)
        .Field("textRewardValue", &M::RewardPanel::textRewardValue)
        .Field("imageReward", &M::RewardPanel::imageReward);
    eng::Reflect<M>("MultipleRewardsViewController")
        .Base<MGGUI::MGViewController>()
        .Field("levelUpRewards", &M::levelUpRewards)
        .Method("OnContinueClick", &M::OnContinueClick);
    eng::Reflect<DailyChallengeRewardViewController>("DailyChallengeRewardViewController")
        .Base<MultipleRewardsViewController>()
        .Field("yourRankText", &DailyChallengeRewardViewController::yourRankText);
}
