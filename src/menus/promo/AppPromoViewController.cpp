/*
 * Shows a cross-promotion and handles its three buttons. Both link buttons go through Follow,
 * which marks the chosen game as seen in the profile, closes the screen and opens the store page;
 * the refusal only closes it. Taps count only while the navigation is idle. The pack highlight
 * effect is switched off as the screen appears and back on once it has disappeared.
 */
#include "menus/promo/AppPromoViewController.h"

#include "app/Constants.h"
#include "economy/store/PackHighlightEffect.h"
#include "engine/core/Reflection.h"
#include "engine/data/Application.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"
#include "services/VLEvents.h"
#include "services/VLScreenNames.h"
#include "ui_framework/MGNavigationController.h"

std::string AppPromoViewController::ZindaraUrl() {
    return std::string("market://details?id=") + Constants::C_APPID_ZD_ANDROID;
}

// False without a navigation controller too, so the buttons then do nothing.
bool AppPromoViewController::IdleNavigation() const {
    MGGUI::MGNavigationController* nav = NavigationController();
    return nav && !nav->IsInTransition();
}

void AppPromoViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    PackHighlightEffect::SetHighlightEffect(false);
}

void AppPromoViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    VLEvents::SetCurrentScreen(VLScreenNames::AppPromo);
}

void AppPromoViewController::ViewDidDisappear(bool animated) {
    MGViewController::ViewDidDisappear(animated);
    PackHighlightEffect::SetHighlightEffect(true);
}

void AppPromoViewController::Follow(bool kelpie) {
    if (!IdleNavigation()) return;
    if (::PlayerData* p = GameController::PlayerData()) {
        // A reference, so setting seen writes the profile field itself. The save runs only the
        // first time, and a missing profile does not stop the link from opening.
        bool& seen = kelpie ? p->DidUserHasSeenKelpieApp : p->DidUserSeeZindaraApp;
        if (!seen) {
            seen = true;
            ProfileLinks::SavePlayerData(false, nullptr);
        }
    }
    Back();
    eng::Application::OpenURL(kelpie ? std::string(kKelpieUrl) : ZindaraUrl());
}

void AppPromoViewController::OnShowKelpieClicked() { Follow(true); }

void AppPromoViewController::OnShowZindaraClicked() { Follow(false); }

void AppPromoViewController::OnNoThanksClicked() {
    if (IdleNavigation()) Back();
}

ENG_REFLECT {
    using A = AppPromoViewController;
    eng::Reflect<A>("AppPromoViewController")
        .Base<MGGUI::MGViewController>()
        .Method("OnShowKelpieClicked", &A::OnShowKelpieClicked)
        .Method("OnShowZindaraClicked", &A::OnShowZindaraClicked)
        .Method("OnNoThanksClicked", &A::OnNoThanksClicked);
}
