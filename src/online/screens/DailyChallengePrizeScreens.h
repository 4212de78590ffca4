#pragma once
// The daily challenge's prize screens: the promotion screen of the main menu, the prize-table popup
// and the first-prize picture of the highest league the player can enter.

#include <memory>
#include <optional>
#include <string>

#include "data/DataEnums.h"
#include "online/screens/DailyPrizeObject.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng
class DailyChallengeRewardTableViewHandler;

// Rewards of ranks 1, 2 and 3 of the league onto three prize objects.
void ShowLeagueTopPrizes(DailyChallengeLeague league, DailyPrizeObject& first, DailyPrizeObject& second,
                         DailyPrizeObject& third);

class DailyChallengePrizeShowController : public eng::Component {
public:
    eng::Ref<eng::Image> characterImage, rideImage;
    std::string lastSetReward;

    void UpdateImages();
    void OnPlayerLevelUpdate(int playerLevel, float nextLevelProgress);

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::optional<uint64_t> subscription_;
};

class DailyChallengePromoViewController : public MGGUI::MGViewController {
public:
    DailyPrizeObject firstprize, secondprize, thirdprize;
    // The main menu's object (MainMenuViewController); may be absent.
    eng::Ref<eng::SceneObject> mainmenuViewController;

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void OnClickedRaceButton();
};

class DailyChallengeRewardsPopupViewController : public MGGUI::MGViewController {
public:
    eng::Ref<DailyChallengeRewardTableViewHandler> dailychallengerewardTableviewHandler;
    DailyPrizeObject firstprize, secondprize, thirdprize;
    eng::Ref<eng::Image> headerImageObject;
    std::shared_ptr<eng::Sprite> bronzeHeaderSprite, silverHeaderSprite, goldHeaderSprite;

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void UpdateHeader();
    void UpdateTable();
    void OnClickedBackButton();
};
