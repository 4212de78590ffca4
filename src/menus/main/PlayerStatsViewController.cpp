/*
 * Keeps the top bar in step with the profile through two model events, and routes its buttons to
 * the store or to the showing screen's back action. Each enabling starts a routine that waits for
 * the data sheet and the profile, subscribes, draws the current values and then holds the entry
 * transition until the static CanPlayTransition is set. Disabling drops the subscriptions. The
 * last block hands the store screens functions for the tab bar and for CurrentBackAction, the
 * static pointer that OnButtonBackClick follows.
 */
#include "menus/main/PlayerStatsViewController.h"

#include "app/GUIUtil.h"
#include "economy/offers/LimitedTimeOfferView.h"
#include "economy/store/StoreScreenLinks.h"
#include "economy/store/StoreViewController.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "menus/selection/TabBarMenuHandler.h"
#include "race/tutorial/Tutorial.h"
#include "ui_framework/MGEffectsGroup.h"
#include "ui_framework/MGNavigationController.h"

namespace {
constexpr const char* kSrc = "PlayerStatsViewController";
}

void PlayerStatsViewController::OnEnable() {
    MGViewController::OnEnable();
    StartRoutine(ActivationRoutine());
}

void PlayerStatsViewController::OnDisable() {
    Detach();
    MGViewController::OnDisable();
}

// Does nothing unless attached_ is set, so it can run when OnDisable comes before the routine has
// subscribed, and again ahead of each new subscription.
void PlayerStatsViewController::Detach() {
    if (!attached_) return;
    PlayerExperienceModel::onUserLevelDataUpdated.Unsubscribe(levelSubscription_);
    PlayerCurrencyModel::onUserCurrencyDataUpdated.Unsubscribe(currencySubscription_);
    attached_ = false;
}

eng::Routine PlayerStatsViewController::ActivationRoutine() {
    while (!GameController::DataSheet() || !GameController::PlayerData()) co_await eng::NextFrame{};
    // Drops a pair still attached before the ids are overwritten; otherwise the older
    // subscriptions could no longer be removed by id and would keep calling this object.
    Detach();
    levelSubscription_ = PlayerExperienceModel::onUserLevelDataUpdated.Subscribe(
        [this](int level, float progress) { UpdateUserLevelValues(level, progress); }, this);
    currencySubscription_ = PlayerCurrencyModel::onUserCurrencyDataUpdated.Subscribe(
        [this](int gold, int diamonds) { UpdateUserCurrencyDataValues(gold, diamonds); }, this);
    attached_ = true;
    ::PlayerData* p = GameController::PlayerData();
    // Raised after subscribing, so that the handlers above fill the texts and the bar with the
    // profile's present values without waiting for the next change.
    p->Experience.RaiseUpdateUserLevelEventManually();
    p->Currencies.RaiseUpdateCurrencyEventManually();
    while (!CanPlayTransition) co_await eng::NextFrame{};
    // Uses the flag up: CanPlayTransition is static, so a later enabling waits in the loop above
    // until something sets it again.
    StartTransitionIn(true);
    CanPlayTransition = false;
}

void PlayerStatsViewController::UpdateUserLevelValues(int playerLevel, float nextLevelProgress) {
    if (eng::Text* t = textLevelNumber.Get()) t->SetText(std::to_string(playerLevel));
    if (eng::Image* i = progressBarFiller.Get())
        i->SetFillAmount(FillAmountUtil::OffsetFillAmount(nextLevelProgress, kProgressBarActualMax));
}

void PlayerStatsViewController::UpdateUserCurrencyDataValues(int playerGold, int playerDiamonds) {
    if (eng::Text* t = textGoldAmount.Get()) t->SetText(std::to_string(playerGold));
    if (eng::Text* t = textDiamondAmount.Get()) t->SetText(std::to_string(playerDiamonds));
}

// Opens the store at a section; the plus buttons pass 1 for gold and 0 for diamonds. A tap during
// a navigation transition is dropped.
void PlayerStatsViewController::GoToStore(int navigateToType) {
    MGGUI::MGNavigationController* nav = navController.Get();
    if (nav && nav->IsInTransition()) return;
    if (LimitedTimeOfferView* bar = timedPackView.Get()) bar->Hide();
    StoreViewController* store = storeViewController.Get();
    if (!store || !nav) {
        eng::Log::Error(kSrc, "No store screen to open (section " + std::to_string(navigateToType) + ")");
        return;
    }
    // With the store already on top only the section changes, as a push would put the same screen
    // on the stack again.
    if (nav->LocalTopViewController() == store) {
        store->NavigateTo(navigateToType, false);
        return;
    }
    // Set before the push, so the section is already in place when the store starts to appear.
    store->SetAutoNavigateTo(navigateToType);
    nav->PushViewController(store, true);
}

void PlayerStatsViewController::OnGoldAddButtonClick() {
    if (!Tutorial::IsActive()) GoToStore(1);
}

void PlayerStatsViewController::OnDiamondAddButtonClick() {
    if (!Tutorial::IsActive()) GoToStore(0);
}

void PlayerStatsViewController::OnButtonBackClick() {
    // Two things may be empty: the pointer, when no screen has set one, and the function it points
    // to. The pointer owns nothing, so a screen must clear it before its function is destroyed.
    if (Tutorial::IsActive() || !CurrentBackAction || !*CurrentBackAction) return;
    // The action may clear or replace itself.
    std::function<void()> action = *CurrentBackAction;
    action();
}

// Without effects groups the button simply appears and goes.
void PlayerStatsViewController::ShowBackButton() {
    if (eng::CanvasGroup* g = buttonBack.Get()) {
        // Besides making the button take taps, blocksRaycasts is the shown state that
        // IsShowingBackButton reads, so the answer changes at once and not when the effects end.
        g->blocksRaycasts = true;
        if (buttonBackInEffects.empty()) g->alpha = 1.0f;
    }
    for (auto& e : buttonBackInEffects)
        if (MGGUI::MGEffectsGroup* g = e.Get()) g->PlayForward();
}

void PlayerStatsViewController::HideBackButton() {
    if (eng::CanvasGroup* g = buttonBack.Get()) {
        g->blocksRaycasts = false;
        if (buttonBackOutEffects.empty()) g->alpha = 0.0f;
    }
    for (auto& e : buttonBackOutEffects)
        if (MGGUI::MGEffectsGroup* g = e.Get()) g->PlayReverse();
}

bool PlayerStatsViewController::IsShowingBackButton() const {
    eng::CanvasGroup* g = buttonBack.Get();
    return g && g->blocksRaycasts;
}

ENG_REFLECT {
    using P = PlayerStatsViewController;
    eng::Reflect<P>("PlayerStatsViewController")
        .Base<MGGUI::MGViewController>()
        .Field("navController", &P::navController)
        .Field("storeViewController", &P::storeViewController)
        .Field("timedPackView", &P::timedPackView)
        .Field("textGoldAmount", &P::textGoldAmount)
        .Field("textDiamondAmount", &P::textDiamondAmount)
        .Field("textLevelNumber", &P::textLevelNumber)
        .Field("progressBarFiller", &P::progressBarFiller)
        .Field("buttonBack", &P::buttonBack)
        .Field("buttonBackInEffects", &P::buttonBackInEffects)
        .Field("buttonBackOutEffects", &P::buttonBackOutEffects)
        .Method("OnGoldAddButtonClick", &P::OnGoldAddButtonClick)
        .Method("OnDiamondAddButtonClick", &P::OnDiamondAddButtonClick)
        .Method("OnButtonBackClick", &P::OnButtonBackClick);
}

// The store sits below the menus: it reaches their tab bar and this bar's back button through these.
ENG_REFLECT {
    StoreScreenLinks& links = StoreScreenLinks::Get();
    links.showTabBar = [](eng::SceneObject* tabBar, bool show) { tabBar->SetActive(show); };
    links.subscribeTabBar = [](eng::SceneObject* tabBar, std::function<void(int)> handler, const void* owner) {
        if (TabBarMenuHandler* tabs = tabBar->GetComponent<TabBarMenuHandler>())
            tabs->onTabBarSelectionChanged.Subscribe(std::move(handler), owner);
    };
    links.unsubscribeTabBar = [](eng::SceneObject* tabBar, const void* owner) {
        // Removal goes by owner, so it needs the same pointer that was passed when subscribing.
        if (TabBarMenuHandler* tabs = tabBar->GetComponent<TabBarMenuHandler>())
            tabs->onTabBarSelectionChanged.UnsubscribeOwner(owner);
    };
    links.setBackAction = [](std::function<void()>* action) { PlayerStatsViewController::CurrentBackAction = action; };
    links.clearBackAction = [](std::function<void()>* action) {
        // Clears only the caller's own action: if screen B has set its pointer before screen A
        // clears A's, the addresses differ and B's stays.
        if (PlayerStatsViewController::CurrentBackAction == action) PlayerStatsViewController::CurrentBackAction = nullptr;
    };
}
