/*
 * Runs the missions screen around its list: it takes over the top bar's back action while visible
 * and starts the list's loading once the screen has appeared. The back action is lent by address,
 * so each way out of the screen has to withdraw it.
 */
#include "menus/quests/MissionsViewController.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "menus/main/PlayerStatsViewController.h"
#include "menus/quests/MissionsTableViewHandler.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "services/VLEvents.h"
#include "ui_framework/MGNavigationController.h"

void MissionsViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    // Created on the first appearance only. The Ref inside is checked at each call, so the action
    // is harmless once the screen is gone.
    if (!externalBackButtonAction) {
        eng::Ref<MissionsViewController> self(this);
        externalBackButtonAction = [self] {
            if (MissionsViewController* s = self.Get()) s->OnExternalBackButtonClick();
        };
    }
    PlayerStatsViewController::CurrentBackAction = &externalBackButtonAction;
}

// The loading routine runs on the list's handler, not on this screen, so the handler's object must
// be active; otherwise the list is not loaded on this appearance.
void MissionsViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    // The list loads each time the screen has come in (the screen is still inactive before).
    if (MissionsTableViewHandler* h = tableViewHandler.Get())
        if (h->gameObject()->activeInHierarchy()) h->StartRoutine(h->ReloadDataRoutine());
    // Opening the screen counts as having seen the newly completed achievements.
    if (::PlayerData* profile = ProfileLinks::Profile()) profile->Achievements.completedNewAchievement = false;
    VLEvents::SetCurrentScreen("Missions");
}

void MissionsViewController::ViewWillDisappear(bool animated) {
    // Withdrawn only if it is still this screen's action, so one installed by another screen
    // survives.
    if (PlayerStatsViewController::CurrentBackAction == &externalBackButtonAction)
        PlayerStatsViewController::CurrentBackAction = nullptr;
    MGViewController::ViewWillDisappear(animated);
}

// Covers destruction without a preceding disappearance, which would leave the top bar pointing at
// a dead member.
void MissionsViewController::OnDestroy() {
    if (PlayerStatsViewController::CurrentBackAction == &externalBackButtonAction)
        PlayerStatsViewController::CurrentBackAction = nullptr;
    MGViewController::OnDestroy();
}

void MissionsViewController::OnExternalBackButtonClick() {
    // Without a navigation controller there is nothing to pop, and the button does nothing.
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PopViewController(true);
}

ENG_REFLECT {
    using M = MissionsViewController;
    eng::Reflect<M>("MissionsViewController")
        .Base<MGGUI::MGViewController>()
        .Field("tableViewHandler", &M::tableViewHandler)
        .Method("OnExternalBackButtonClick", &M::OnExternalBackButtonClick)
        .Method("UpdateUserValues", &M::UpdateUserValues);
}
