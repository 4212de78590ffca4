#pragma once
// The character and ride selection screen: a list of cells in the middle, the viewed item's stat
// blocks on the left, and on the right the start face (start button and recommended markers) or the
// buy face. Its context says what the start does; its kind what the list shows.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "menus/selection/SelectionTypes.h"
#include "ui_framework/MGViewController.h"

namespace eng {
class Text;
class Image;
}  // namespace eng
namespace MGGUI {
class MGEffectsGroup;
}
class DataSelectable;
class DataRide;
class DataCharacter;
struct PlayerSelectableUnlock;
class SelectableTableViewHandler;
class IAPPackView;
class TabBarMenuHandler;
class RecommendedStatBlocksController;
class SelectionRecommendedDisplay;
class SelectionStartController;
class SelectionBoostView;
class StoreViewController;
class IAPInstantBuyCurrencyPopupView;
class IAPStoreView;
class TryOutOfferPopup;
class TryOutRecommandedRideOrCharacterPopup;
class MainMenuBackgroundCamera;

class SelectionViewController : public MGGUI::MGViewController {
public:
    static constexpr const char* kTutorialRide = "RI_SwimmingTube_Skin02";

    // Each frame the post-try-out offer's showing holds the screen's buttons.
    SelectionViewController() { SetFrameCallbacks(eng::kUpdate); }

    struct ButtonContainer {
        eng::Ref<eng::SceneObject> objectContainer;
        eng::Ref<eng::Text> textButtonDiamonds, textButtonGold;
        void UpdateCosts(int diamondCost, int goldCost);
    };

    eng::Ref<SelectableTableViewHandler> tableView;
    eng::Ref<StoreViewController> storeViewController;
    eng::Ref<MGGUI::MGViewController> packPreviewView;
    eng::Ref<IAPInstantBuyCurrencyPopupView> instantBuyCurrencyPopupView;
    eng::Ref<IAPStoreView> storeIAPPopupView;
    eng::Ref<IAPPackView> iapPackView;
    eng::Ref<TabBarMenuHandler> tabBarMenuHandler;
    eng::Ref<SelectionBoostView> selectionBoostView;
    eng::Ref<TryOutOfferPopup> tryOutOfferPopup;
    eng::Ref<TryOutRecommandedRideOrCharacterPopup> tryOutRecommandedRideOrCharacterPopup;
    eng::Ref<MainMenuBackgroundCamera> mainmenuBackgroundCameraCache;
    std::vector<eng::Ref<MGGUI::MGEffectsGroup>> panelLeftInEffectGroups, panelLeftOutEffectGroups,
        panelRightInEffectGroups, panelRightOutEffectGroups;
    eng::Ref<eng::Text> textSelectedName, textSelectedLevelName;
    eng::Ref<RecommendedStatBlocksController> recommendedStatBlocksController;
    eng::Ref<eng::SceneObject> objectStartView, objectButtonsView;
    eng::Ref<SelectionRecommendedDisplay> selectionCharacterDisplay, selectionRideDisplay;
    eng::Ref<SelectionStartController> selectionStartController;
    ButtonContainer buttonContainerGoldDiamondBuySkin, buttonContainerOnlyDiamondBuySkin;
    eng::Ref<eng::Text> diamondButtonUnlockText, diamondButtonUnlockLevelText, textIAPBuySkin, textWatchVideoForReward;
    eng::Ref<eng::SceneObject> objectTryOutVideoSkin, buttonContainerIAPBuySkin, objectWatchVideoForReward,
        buttonContainerPackContent;
    eng::Ref<eng::Text> textPackTitle, textAmountBannerValue, dailyChallengeAnteText;
    eng::Ref<eng::Image> imageLinkedPack;
    eng::Ref<eng::SceneObject> onSaleBadge, objectPurchasingOverlay;
    std::vector<eng::Ref<eng::SceneObject>> controllerTableIcons;

    bool isShowing = false;
    bool isTransitioningToOtherTab = false;
    bool isShowingPanelLeft = false, isShowingPanelRight = false;
    bool shouldShowPanelLeft = false;
    bool shouldIgnoreResettingOfSkinOnDisable = false;
    bool ignoreButtonsTryOut = false;
    std::string currentViewingSkinIdentifier, currentViewingCharacterSkinIdentifier, currentViewingRideSkinIdentifier;
    std::string lastSelectedLockedName;
    const DataSelectable* currentVisualData = nullptr;
    PlayerSelectableUnlock* currentPlayerSelectableUnlock = nullptr;

    ::SelectionType SelectionType() const { return selectionType_; }
    void SetSelectionType(::SelectionType t) { selectionType_ = t; }
    LevelSelectionType SelectedLevelType() const { return selectedLevelType_; }
    void SetSelectedLevelType(LevelSelectionType t) { selectedLevelType_ = t; }

    void SetSelection(LevelSelectionType selectedLevelType, ::SelectionType type);
    void DidSelect(const DataSelectable* selectable, bool hasClickedCell);
    std::string GetMainSelectedSkinIdentifier() const;
    PlayerSelectableUnlock* GetUnlockSelectable(const std::string& identifier) const;
    const DataSelectable* GetDataSelectable(const std::string& identifier) const;
    void UpdateUserValues(bool forced);
    void SaveSkinSelection(bool updateSelectedIcon);
    void OnSelectSkinButtonClick();
    void OnExternalBackButtonClick();
    // The stat-upgrade popup for stat 1, 2 or 3 of the shown row; the scene binds one per stat.
    void ShowBoostView(int statNumber);
    void ShowBoostView1() { ShowBoostView(1); }
    void ShowBoostView2() { ShowBoostView(2); }
    void ShowBoostView3() { ShowBoostView(3); }
    void HideBoostView();
    void ResetPreviewSkinToMainSelectedSkin();
    bool PlayerOwnsSelectable() const;
    bool ShouldShowPanelRight() const;

    // The preview stage: the menu rider wears the viewed character and ride.
    void UpdatePreviewSkin(const std::string& identifier, ::SelectionType type);
    void HandleFixedRidesOrCharactersForSelectable(const DataSelectable* selectable, bool isLocked);
    void OnSkinShouldReload();
    int GetStatOneLevel() const { return GetStatLevel(1); }
    int GetStatTwoLevel() const { return GetStatLevel(2); }
    int GetStatThreeLevel() const { return GetStatLevel(3); }
    bool HasAnyStatsToShow() const;
    void CheckStatUpgradeAchievement();
    void OnBoostViewCloseRequest() { HideBoostView(); }

    // The screen's own try-out (its button stays hidden; the handler stays bound).
    void UpdateTryOutButton();
    void OnTryOutButtonClick(bool didWatchVideo);
    // The recommended try-out offer; false when it cannot show (no popup, or the tutorial), so the
    // start goes on without it.
    bool ShowTryOutRecommendedRide(const DataRide& ride, bool showForcedRecommendedRide);
    bool ShowTryOutRecommendedCharacter(const DataCharacter& character, const std::string& selectedCharacter,
                                        bool showForcedRecommendedCharacter);
    void OnStartTryoutRecommendedRide();
    void StartTryoutWithRecommendedRide(const std::string& rideIdentifier);
    void OnStartTryoutRecommendedCharacter(const std::string& selectedCharacterIdentifier,
                                           const std::string& recommendedCharacterIdentifier);
    // The offer to keep an item just tried in a race; true when it was shown.
    bool CheckTryOutBuy();
    void OnTryoutPurchaseSuccess();
    void Update() override;
    void SwitchSelectionView();

    // Buying: the buy face's handlers, the shortfall popups, the store shortcuts and the in-app
    // purchase of the viewed row. Buy methods: "gold", "diamonds", "videowatched".
    void OnPurchaseSkinButtonClick(const std::string& buyMethod);
    void OnShowBuyGoldPopup(int goldItemCost);
    void OnShowBuyDiamondPopup(int diamondItemCost);
    void OnGoToStoreGold();
    void OnGoToStoreDiamonds();
    void OnIAPPurchaseButtonClick();
    void OnIAPPurchaseCallback(const std::optional<std::string>& msg, const std::string& identifier);
    void ShowPackView(int cellPackIndex, const std::string& selectedIdentifier);
    void OnPackViewCloseRequest();
    void OnPackPreviewButtonClick();
    void OnClickedPackPreviewButton(int packId, const std::string& selectedIdentifier, const std::string& location);
    // Where the pack offer and the pack preview were opened from: "" for the kinds that open none.
    std::string GetPackOriginLocation() const;
    // The location text of the limited diamond offer and of the in-app purchase event.
    std::string GetReasonString() const;
    // The wallet location of a purchase or a free unlock: "" where the kind buys nothing.
    std::string GetWalletLocation() const;

    // The rewarded video that gives free diamonds.
    void RequestAd();
    void RequestAvailableResponse(bool available);
    bool IsVideoAvailable() const { return isVideoAvailable_; }
    void SetIsVideoAvailable(bool available);
    void OnWatchVideoForRewardButtonClick();
    void OnWatchedVideoAd(bool success);
    void OnApplicationFocus(bool focused) override;

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidDisappear(bool animated) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int GetStatLevel(int statNumber) const;
    MainMenuBackgroundCamera* BackgroundCamera();
    void HideTryOutRecommendedAndStart();
    void StartRaceWithoutCheck();
    eng::Event<>::Id skinReloadSubscription_ = 0;
    bool skinReloadSubscribed_ = false;
    bool backgroundCameraLooked_ = false;
    void TabBarMenuHandler_onTabBarSelectionChanged(int index);
    void PlayPanelEffects();
    eng::Routine PanelRoutine();
    void ShowBuyFace();
    void OnStatUpgraded();
    void UnlockViewedRow(const std::string& buyMethod);
    void AfterUnlock(bool character);
    void GoToStore(int type);
    eng::Routine RequestAdAfterFocusRoutine();
    bool isVideoAvailable_ = false;
    eng::Event<>::Id boostCloseSubscription_ = 0;
    bool boostCloseSubscribed_ = false;

    ::SelectionType selectionType_ = ::SelectionType::None;
    LevelSelectionType selectedLevelType_ = LevelSelectionType::None;
    std::function<void()> externalBackButtonAction;
    eng::RoutineHandle playPanelsOutAndInRoutine;
    eng::Event<int>::Id tabSubscription_ = 0;
    bool tabSubscribed_ = false;
};
