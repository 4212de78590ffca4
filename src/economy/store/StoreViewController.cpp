/*
 * Connects the store screen to a table handler, a tab bar, a back action and an overlay object.
 * Requests to scroll go to the handler, which owns the list and also holds the two popups that
 * Back() closes first. Appearing shows the tab bar, subscribes to it, installs the back action and
 * refreshes the packs; disappearing undoes the tab bar and back action steps. The tab bar and back
 * action are reached through optional hooks in StoreScreenLinks, so each hook is tested before it
 * is called.
 */
#include "economy/store/StoreViewController.h"

#include "economy/offers/IAPInstantBuyCurrencyPopupView.h"
#include "economy/offers/IAPStoreView.h"
#include "economy/store/StoreScreenLinks.h"
#include "economy/store/StoreTableViewHandler.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "ui_framework/MGNavigationController.h"

void StoreViewController::SetAutoNavigateTo(int type) {
    if (StoreTableViewHandler* h = tableViewHandler.Get()) h->SetAutoNavigateTo(type);
}

void StoreViewController::NavigateTo(int type, bool instant) {
    if (StoreTableViewHandler* h = tableViewHandler.Get()) h->SnapToCellType(type, instant);
}

void StoreViewController::ShowPurchasingOverlay() {
    if (eng::SceneObject* o = imagePurchasingOverlay.Get()) o->SetActive(true);
}

void StoreViewController::HidePurchasingOverlay() {
    if (eng::SceneObject* o = imagePurchasingOverlay.Get()) o->SetActive(false);
}

// The overlay object's own active flag is the only record of this state, so there is no second
// flag to keep in step. A missing overlay reads as not showing and leaves Back() unblocked.
bool StoreViewController::IsShowingPurchasingOverlay() const {
    eng::SceneObject* o = imagePurchasingOverlay.Get();
    return o && o->activeSelf();
}

// Reached through externalBackButtonAction; it pops the navigation controller directly instead of
// going through Back().
void StoreViewController::OnExternalBackButtonClick() {
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

// The bar's index is passed on unchanged as the category number, so 0 means diamonds and 1 means
// gold. A tab has to report a number from that same scheme.
void StoreViewController::StoreTabBar_onTabBarSelectionChanged(int index) {
    if (StoreTableViewHandler* h = tableViewHandler.Get()) h->SnapToCellType(index, false);
}

// Each press undoes one layer: with both popups open, the first press hides the instant-buy popup,
// the second the offer, and the third reaches the base class. While the overlay is showing, the
// press is swallowed.
void StoreViewController::Back() {
    if (IsShowingPurchasingOverlay()) return;
    if (StoreTableViewHandler* h = tableViewHandler.Get()) {
        if (IAPInstantBuyCurrencyPopupView* popup = h->instantBuyDiamondsPopupView.Get(); popup && popup->IsShowing()) {
            popup->Hide();
            return;
        }
        if (IAPStoreView* offer = h->storeIAPPopupView.Get(); offer && offer->IsShowing()) {
            offer->Hide();
            return;
        }
    }
    MGViewController::Back();
}

void StoreViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    StoreScreenLinks& links = StoreScreenLinks::Get();
    if (eng::SceneObject* tabs = storeTabBar.Get()) {
        if (links.showTabBar) links.showTabBar(tabs, true);
        // Appearing twice without disappearing in between must not add a second handler, or one
        // tab press would scroll twice. `this` is the key that the unsubscribe call uses later.
        if (links.subscribeTabBar && !tabSubscribed_) {
            links.subscribeTabBar(tabs, [this](int index) { StoreTabBar_onTabBarSelectionChanged(index); }, this);
            tabSubscribed_ = true;
        }
    }
    // The hooks receive this member's address, so it is filled once and must stay in place while
    // installed; clearBackAction is given the same address.
    if (!externalBackButtonAction) externalBackButtonAction = [this] { OnExternalBackButtonClick(); };
    if (links.setBackAction) links.setBackAction(&externalBackButtonAction);
    if (StoreTableViewHandler* h = tableViewHandler.Get()) h->UpdatePacks();
}

void StoreViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen(VLScreenNames::Store);
}

void StoreViewController::ViewWillDisappear(bool animated) {
    StoreScreenLinks& links = StoreScreenLinks::Get();
    if (links.clearBackAction) links.clearBackAction(&externalBackButtonAction);
    if (eng::SceneObject* tabs = storeTabBar.Get()) {
        if (links.showTabBar) links.showTabBar(tabs, false);
        // The subscribed callback captures `this`, so it has to be removed before this controller
        // goes away.
        if (links.unsubscribeTabBar && tabSubscribed_) links.unsubscribeTabBar(tabs, this);
    }
    // Reset even when the tab bar is gone, so that the next appearance subscribes again.
    tabSubscribed_ = false;
    MGViewController::ViewWillDisappear(animated);
}

// The strings are the names by which data and callers find these members, so they must change
// together with whatever uses them. externalBackButtonAction and the subscription flag are left
// out because they are filled at run time.
ENG_REFLECT {
    using S = StoreViewController;
    eng::Reflect<S>("StoreViewController")
        .Base<MGGUI::MGViewController>()
        .Field("tableViewHandler", &S::tableViewHandler)
        .Field("storeTabBar", &S::storeTabBar)
        .Field("imagePurchasingOverlay", &S::imagePurchasingOverlay)
        .Method("Back", &S::Back)
        .Method("OnExternalBackButtonClick", &S::OnExternalBackButtonClick)
        .Method("ShowPurchasingOverlay", &S::ShowPurchasingOverlay)
        .Method("HidePurchasingOverlay", &S::HidePurchasingOverlay);
}
