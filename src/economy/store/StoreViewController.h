#pragma once
// The currency store: one scrolling list of diamonds for money, gold for diamonds and the packs on
// offer, a tab bar that jumps to each category and an overlay while a money purchase runs.

#include <functional>

#include "ui_framework/MGViewController.h"

class StoreTableViewHandler;

class StoreViewController : public MGGUI::MGViewController {
public:
    eng::Ref<StoreTableViewHandler> tableViewHandler;
    eng::Ref<eng::SceneObject> storeTabBar;
    eng::Ref<eng::SceneObject> imagePurchasingOverlay;
    std::function<void()> externalBackButtonAction;

    // The category (0 diamonds, 1 gold, 3 packs) the next full rebuild of the list jumps to.
    void SetAutoNavigateTo(int type);
    // Jumps the list to the category now.
    void NavigateTo(int type, bool instant);
    void ShowPurchasingOverlay();
    void HidePurchasingOverlay();
    bool IsShowingPurchasingOverlay() const;
    void OnExternalBackButtonClick();
    void StoreTabBar_onTabBarSelectionChanged(int index);

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;

private:
    bool tabSubscribed_ = false;
};
