/*
 * Runs one tab screen of the level creator; levelCreatorType tells an instance which tab it is,
 * and changing tabs replaces it on the navigation stack with a sibling screen. ViewWillAppear ties
 * the screen to the shared tab bar and to the top bar's back action, and ViewWillDisappear or
 * OnDestroy unties it. The flag transitioningOutOfCreator carries the reason for leaving from the
 * tab handler to ViewWillDisappear, which then hides the bar or leaves it up. The ContinueTo
 * methods push the follow-up screens, while ViewDidAppear can redirect at once to the character or
 * ride selection when the profile asks for it.
 */
#include "menus/creator/LevelCreatorViewController.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "menus/creator/LCServerListHandler.h"
#include "menus/main/PlayerStatsViewController.h"
#include "menus/selection/SelectionTypes.h"
#include "menus/selection/SelectionViewController.h"
#include "menus/selection/TabBarMenuHandler.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "tracks/Track.h"
#include "ui_framework/MGNavigationController.h"

// Null stands both for no controller and for one in mid-transition, so callers need a single test;
// a second tap while a push is still running is dropped instead of stacking another screen.
MGGUI::MGNavigationController* LevelCreatorViewController::IdleNavigation() const {
    MGGUI::MGNavigationController* nav = NavigationController();
    return nav && !nav->IsInTransition() ? nav : nullptr;
}

void LevelCreatorViewController::Awake() {
    MGViewController::Awake();
    // A reference that is already set wins; an empty one is looked up on the same object. Later
    // uses test for null, so a tab without a list needs neither handler.
    if (!topRatedTableViewHandler) topRatedTableViewHandler = gameObject()->GetComponent<LCTopRatedTableViewHandler>();
    if (!newTableViewHandler) newTableViewHandler = gameObject()->GetComponent<LCNewTableViewHandler>();
}

void LevelCreatorViewController::ContinueToRideSelect(LevelSelectionType type) {
    ::PlayerData* p = GameController::PlayerData();
    // The world follows from the selected track's name, so that name must be in the profile before
    // this call, as SharedLevelDownload::Apply arranges. It is stored even when the navigation
    // below is refused.
    if (p) p->selectedWorldIndex = Track::GetWorldIndexForLocalTrack(p->selectedLocalTrackName);
    MGGUI::MGNavigationController* nav = IdleNavigation();
    SelectionViewController* selection = selectionViewController.Get();
    if (!nav || !selection) return;
    // Set before the push, so the selection screen already has its context when it appears.
    selection->SetSelection(type, SelectionType::Ride);
    nav->PushViewController(selection, true);
}

void LevelCreatorViewController::ContinueToWorldSelect() {
    MGGUI::MGNavigationController* nav = IdleNavigation();
    if (nav && selectWorldViewController) nav->PushViewController(selectWorldViewController.Get(), true);
}

// The bar's index uses the numbers of LevelCreatorType: on the New tab (1), index 3 leads to the
// Create screen, while index 1 returns early because that tab already shows. Index 0 and unknown
// numbers go to TopRated.
void LevelCreatorViewController::OnTabBarSelectionChanged(int index) {
    MGGUI::MGNavigationController* nav = NavigationController();
    if (!nav || index == static_cast<int>(levelCreatorType)) return;
    MGGUI::MGViewController* next = nullptr;
    switch (index) {
        case 1: next = levelCreatorNewViewController.Get(); break;
        case 2: next = levelCreatorDownloadViewController.Get(); break;
        case 3: next = levelCreatorCreateViewController.Get(); break;
        default: next = levelCreatorTopRatedViewController.Get(); break;
    }
    // With no sibling set, this screen stays and the flag is left alone, so a later exit still
    // hides the bar.
    if (!next) return;
    // Must be cleared before the swap, because ViewWillDisappear reads it to decide whether the
    // bar stays up for the next tab.
    transitioningOutOfCreator = false;
    nav->PopAndPushViewController(next, true);
}

void LevelCreatorViewController::OnExternalBackButtonClick() {
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

void LevelCreatorViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    for (auto& icon : controllerTableIcons)
        if (eng::SceneObject* o = icon.Get()) o->SetActive(false);
    // Leaving is taken as an exit from the creator until a tab change says otherwise. It is set on
    // every appearance because the last tab change left it false.
    transitioningOutOfCreator = true;
    if (TabBarMenuHandler* bar = tabBarMenuHandler.Get()) {
        bar->gameObject()->SetActive(true);
        // Appearing twice without disappearing in between must not subscribe twice, since only the
        // latest id is kept for unsubscribing.
        if (!subscribed_) {
            tabSubscription_ = bar->onTabBarSelectionChanged.Subscribe([this](int i) { OnTabBarSelectionChanged(i); }, this);
            subscribed_ = true;
        }
        // Marks this screen's own tab. Should the bar report this selection back,
        // OnTabBarSelectionChanged sees its own index and does nothing.
        bar->Select(static_cast<int>(levelCreatorType));
    }
    if (!externalBackButtonAction) externalBackButtonAction = [this] { OnExternalBackButtonClick(); };
    // The top bar gets the address of this member, not a copy, so the pointer has to be withdrawn
    // before the screen dies.
    PlayerStatsViewController::CurrentBackAction = &externalBackButtonAction;
}

void LevelCreatorViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    if (TabBarMenuHandler* bar = tabBarMenuHandler.Get()) {
        if (transitioningOutOfCreator) bar->gameObject()->SetActive(false);
        if (subscribed_) bar->onTabBarSelectionChanged.Unsubscribe(tabSubscription_);
    }
    // Reset even when the bar is gone, so the next appearance subscribes afresh.
    subscribed_ = false;
    // Cleared only while it is still this screen's action; another screen may have put its own
    // there by now, and that one must survive.
    if (PlayerStatsViewController::CurrentBackAction == &externalBackButtonAction)
        PlayerStatsViewController::CurrentBackAction = nullptr;
    if (LCTopRatedTableViewHandler* h = topRatedTableViewHandler.Get()) h->OnViewWillDisappear();
    if (LCNewTableViewHandler* h = newTableViewHandler.Get()) h->OnViewWillDisappear();
}

void LevelCreatorViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    ::PlayerData* p = GameController::PlayerData();
    // The token is a one-time request in the profile to go on to the character or ride selection.
    if (p && (p->navigateToTokenTwo == NavigateToType::Select_Character ||
              p->navigateToTokenTwo == NavigateToType::Select_Ride)) {
        SelectionType kind =
            p->navigateToTokenTwo == NavigateToType::Select_Character ? SelectionType::Character : SelectionType::Ride;
        // Used up before the push; otherwise coming back to this screen would redirect again.
        p->navigateToTokenTwo = NavigateToType::None;
        // The Create tab opens the selection for editing a level, the other tabs for playing a
        // user-created one.
        LevelSelectionType context = levelCreatorType == LevelCreatorType::Create ? LevelSelectionType::LevelEditorEdit
                                                                                   : LevelSelectionType::UserCreated;
        if (SelectionViewController* selection = selectionViewController.Get()) {
            selection->SetSelection(context, kind);
            if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PushViewController(selection, false);
        }
        if (eng::CanvasGroup* panel = ViewControllerPanel()) panel->SetAlpha(1.0f);
    }
    VLEvents::SetCurrentScreen(VLScreenNames::LevelCreator);
}

// Does the clean-up of ViewWillDisappear once more for a screen destroyed without it. After a
// normal disappearance subscribed_ is false and the back action no longer matches, so nothing
// happens twice.
void LevelCreatorViewController::OnDestroy() {
    // The bar outlives a screen destroyed while it shows; its handler must not call a dead screen.
    if (TabBarMenuHandler* bar = tabBarMenuHandler.Get(); bar && subscribed_)
        bar->onTabBarSelectionChanged.Unsubscribe(tabSubscription_);
    subscribed_ = false;
    if (PlayerStatsViewController::CurrentBackAction == &externalBackButtonAction)
        PlayerStatsViewController::CurrentBackAction = nullptr;
    MGViewController::OnDestroy();
}

// The button changes no screen itself; it hands its index to the bar, and the subscribed screen
// picks the sibling in OnTabBarSelectionChanged.
void LevelCreatorTabButton::OnTabButtonClicked() {
    if (TabBarMenuHandler* bar = tabBar.Get()) bar->Select(index);
}

// The strings are the names under which the reflection system finds these members, so they must
// keep matching whatever data uses them. Run-time state such as subscribed_ and
// transitioningOutOfCreator is not registered.
ENG_REFLECT {
    eng::Reflect<LevelCreatorTabButton>("LevelCreatorTabButton")
        .Field("index", &LevelCreatorTabButton::index)
        .Field("tabBar", &LevelCreatorTabButton::tabBar)
        .Method("OnTabButtonClicked", &LevelCreatorTabButton::OnTabButtonClicked);
    using L = LevelCreatorViewController;
    eng::Reflection::Enum<L::LevelCreatorType>("LevelCreatorType", rttr::value("TopRated", L::LevelCreatorType::TopRated),
                                               rttr::value("New", L::LevelCreatorType::New),
                                               rttr::value("Download", L::LevelCreatorType::Download),
                                               rttr::value("Create", L::LevelCreatorType::Create));
    eng::Reflect<L>("LevelCreatorViewController")
        .Base<MGGUI::MGViewController>()
        .Field("levelCreatorType", &L::levelCreatorType)
        .Field("levelCreatorTopRatedViewController", &L::levelCreatorTopRatedViewController)
        .Field("levelCreatorNewViewController", &L::levelCreatorNewViewController)
        .Field("levelCreatorDownloadViewController", &L::levelCreatorDownloadViewController)
        .Field("levelCreatorCreateViewController", &L::levelCreatorCreateViewController)
        .Field("selectionViewController", &L::selectionViewController)
        .Field("selectWorldViewController", &L::selectWorldViewController)
        .Field("tabBarMenuHandler", &L::tabBarMenuHandler)
        .Field("controllerTableIcons", &L::controllerTableIcons)
        .Field("topRatedTableViewHandler", &L::topRatedTableViewHandler)
        .Field("newTableViewHandler", &L::newTableViewHandler)
        .Method("OnExternalBackButtonClick", &L::OnExternalBackButtonClick);
}
