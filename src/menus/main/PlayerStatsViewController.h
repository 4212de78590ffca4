#pragma once
// The bar at the top of the menu screens: gold, diamonds, player level and its progress, the plus
// buttons to the store, and one back button that acts for whichever menu screen is showing.

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Text;
class Image;
class CanvasGroup;
}  // namespace eng
namespace MGGUI {
class MGNavigationController;
class MGEffectsGroup;
}  // namespace MGGUI

class StoreViewController;
class LimitedTimeOfferView;

class PlayerStatsViewController : public MGGUI::MGViewController {
public:
    // The share of the bar image that the empty bar already covers.
    static constexpr float kProgressBarActualMax = 0.868f;

    // What the back button does: the showing screen's own action (compared by address), or none.
    static inline std::function<void()>* CurrentBackAction = nullptr;
    static inline bool CanPlayTransition = false;

    eng::Ref<MGGUI::MGNavigationController> navController;
    eng::Ref<StoreViewController> storeViewController;
    // The bar of limited-time offers, hidden when the top bar opens the store; may be unset.
    eng::Ref<LimitedTimeOfferView> timedPackView;
    eng::Ref<eng::Text> textGoldAmount, textDiamondAmount, textLevelNumber;
    eng::Ref<eng::Image> progressBarFiller;
    eng::Ref<eng::CanvasGroup> buttonBack;
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> buttonBackInEffects, buttonBackOutEffects;

    void UpdateUserLevelValues(int playerLevel, float nextLevelProgress);
    void UpdateUserCurrencyDataValues(int playerGold, int playerDiamonds);
    void GoToStore(int navigateToType);
    void OnGoldAddButtonClick();
    void OnDiamondAddButtonClick();
    void OnButtonBackClick();
    void ShowBackButton();
    void HideBackButton();
    bool IsShowingBackButton() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine ActivationRoutine();
    void Detach();

    eng::Event<int, float>::Id levelSubscription_ = 0;
    eng::Event<int, int>::Id currencySubscription_ = 0;
    bool attached_ = false;
};
