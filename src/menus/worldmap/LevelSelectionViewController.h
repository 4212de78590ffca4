#pragma once
// The menu screen that owns the world map: shows the map, turns a chosen level into the ride
// selection for it, moves the map on after a race, and drives the tutorial's map steps.

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "ui_framework/MGViewController.h"

namespace MGGUI {
class MGEffectsGroup;
}
class WorldLevelNode;
class SelectionViewController;
class IAPStoreView;
class IAPInstantBuyCurrencyPopupView;
class IAPPackView;
class LimitedTimeOfferView;

class LevelSelectionViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kContainerName = "LevelSelectionViewController";
    static constexpr const char* kLocation = "Level Select";
    static constexpr int kTutorialLevel = 2;
    static constexpr float kOpenDelay = 0.5f;
    static constexpr float kTeaseDelay = 0.6f;

    eng::Ref<MGGUI::MGEffectsGroup> effectIn;
    eng::Ref<MGGUI::MGEffectsGroup> effectOut;
    eng::Ref<MGGUI::MGViewController> storeViewController;
    eng::Ref<SelectionViewController> selectionViewController;
    eng::Ref<IAPStoreView> storeIAPPopupView;
    eng::Ref<IAPInstantBuyCurrencyPopupView> buyDiamondPopupView;
    eng::Ref<IAPPackView> packIAPPopupView;
    eng::Ref<LimitedTimeOfferView> timedPackView;

    bool IsShowingPopup = false;
    std::function<void()> externalBackButtonAction;
    bool isShowingBottomUI = false;
    bool ignoreButtons = false;
    bool isNavigatingToMainMenu = false;
    bool popupsAreDisabledForThisRegion = false;

    void OnLevelNodeSelected(WorldLevelNode* levelNode, bool instant, bool showPopup);
    void NavigateToRideSelectForNormalLevel();
    void OnPlayButtonClick() { NavigateToRideSelectForNormalLevel(); }
    void NavigateToRideSelect();
    void OnGoToStoreDiamonds(int diamondCost);
    // The offer bar shows when the map rests with no popup and nothing to navigate to.
    void ShowTimeOffer();
    // Once a cooldown, the map offers the pack of the selected character's gender.
    void CheckToShowWorldmapTease();
    void OnExternalBackButtonClick();
    void Back() override;

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    void HideOfferBar();
    bool BackAllowed();
    void ReadRemoteSettings();
    eng::Routine OpenRideSelectionAfterDelay(float delay);
    eng::Routine TutorialUnlockRoutine();
    eng::Routine TeaseRoutine();

    eng::RoutineHandle openRoutine;
    eng::Event<>::Id remoteSubscription = 0;
    bool remoteSubscribed = false;
};
