#pragma once
// Screens that show all items of one reward entry at once in a row of small panels: the base, the
// level-up screen (the new level and, when it opens one, the daily-challenge league) and the
// daily-challenge payout (the rank). The reward queue hands them their items before it pushes them.

#include <memory>
#include <vector>

#include "data/DataEnums.h"
#include "data/DataReward.h"
#include "engine/core/Object.h"
#include "online/screens/DailyChallengeLeagueWidgets.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Image;
class SceneObject;
class Sprite;
class Text;
}  // namespace eng
class ParsedDataSheet;
class PlayerData;

class MultipleRewardsViewController : public MGGUI::MGViewController {
public:
    struct RewardPanel {
        eng::SceneObject* panelObject = nullptr;
        eng::Text* textRewardValue = nullptr;
        eng::Image* imageReward = nullptr;
    };
    std::vector<RewardPanel> levelUpRewards;

    // The items of the last SetRewards, shown or not.
    std::vector<SingleReward> rewardsToShow;

    // Fills the panel row; items past its end are not shown.
    virtual void SetRewards(const std::vector<SingleReward>& rewards);
    void OnContinueClick();
    void Back() override;

    void ViewWillAppear(bool animated) override;
    void ViewDidDisappear(bool animated) override;

protected:
    static PlayerData* Player();
    static std::shared_ptr<ParsedDataSheet> DataSheet();
};

class LevelUpViewController : public MultipleRewardsViewController {
public:
    eng::Text* textLevelUp = nullptr;
    eng::SceneObject* dailyChallengeContainer = nullptr;
    eng::Image* levelBackgroundImage = nullptr;
    std::vector<DailyChallengeSpritePair> levelBackgroundSprites;
    eng::Text* leagueUnlockedText = nullptr;
    eng::Text* leagueLevelNumberText = nullptr;

    void ViewWillAppear(bool animated) override;

private:
    // The new level's title and, when it opens a league, the league's announcement and switch.
    void ShowLevelUp();
};

class DailyChallengeRewardViewController : public MultipleRewardsViewController {
public:
    eng::Ref<eng::Text> yourRankText;
    // "your_rank_plus_number" with the rank; nothing without the label.
    void SetRankText(int rank);
};
