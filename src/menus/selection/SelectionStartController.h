#pragma once
// The selection screen's start button: shows the green, red or gold face and turns the screen's
// context into a campaign race, a daily-challenge race, a user level, the level editor or the world
// chooser; before that it may offer a try-out of a better item and take the daily challenge's ante.

#include "engine/core/Component.h"
#include "menus/selection/SelectionTypes.h"

namespace eng {
class Text;
}
namespace MGGUI {
class MGViewController;
}
class SelectionViewController;
class IAPInstantBuyCurrencyPopupView;

class SelectionStartController : public eng::Component {
public:
    static constexpr const char* kAnteReason = "Daily Challenge Ante";
    static constexpr const char* kAnteLocation = "DailyChallenge";

    eng::Ref<eng::SceneObject> greenStartButton, redStartButton, goldStartButton;
    eng::Ref<eng::Text> anteAmountLabel;
    eng::Ref<MGGUI::MGViewController> selectWorldViewController;
    eng::Ref<IAPInstantBuyCurrencyPopupView> instantBuyCurrencyPopup;

    eng::Ref<SelectionViewController> selectionViewController;
    LevelSelectionType currentType = LevelSelectionType::None;
    bool charRecommended = false, rideRecommended = false, hasRecommendedStats = false;
    int dailyChallengeAnteAmount = -1;
    bool ignoreButtons = false;

    void Init(SelectionViewController* screen);
    void UpdateDisplay(LevelSelectionType levelSelectedType, bool forced);
    void UpdateStartButton();
    void OnStartLevelButtonNormalClicked() { OnStartLevelButtonClicked(false); }
    void OnStartLevelButtonVideoClicked() { OnStartLevelButtonClicked(false); }
    void OnStartDailyChallengeWithGoldButtonClicked();
    void OnStartLevelButtonClicked(bool skipRecommendedStatsCheck);
    void ShowInstantBuyDiamondsPopup(int nrOfDiamonds);
    void ShowWorldViewController();
    // The ante of this start has been paid (it is never taken twice for one start).
    bool antePaid() const { return antePaid_; }

private:
    bool LeagueHasAnte() const;
    bool antePaid_ = false;
};
