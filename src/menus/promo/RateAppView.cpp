/*
 * Supplies the rating texts and the way to the game's store page. OpenRateAppView records the
 * player as having rated and then opens the page; OpenAppStore opens it without touching the
 * profile.
 */
#include "menus/promo/RateAppView.h"

#include "app/Constants.h"
#include "data/MGLocalization.h"
#include "engine/core/Reflection.h"
#include "engine/data/Application.h"
#include "engine/data/Text.h"
#include "engine/ui/Text.h"
#include "profile/PlayerData.h"
#include "profile/ProfileLinks.h"
#include "race/GameController.h"

std::string RateAppView::AppStoreUrl() { return "market://details?id=" + Constants::C_APPID_ANDROID(); }

void RateAppView::OpenRateAppView() {
    // The flag is saved once, at the first tap, and PromoScreenShower then skips the rate
    // promotion. The store opens even when there is no profile or the flag is already set.
    if (::PlayerData* p = GameController::PlayerData(); p && !p->DidUserRateApp) {
        p->DidUserRateApp = true;
        ProfileLinks::SavePlayerData(false, nullptr);
    }
    OpenAppStore();
}

void RateAppView::OpenAppStore() { eng::Application::OpenURL(AppStoreUrl()); }

void RateAppView::Awake() {
    if (eng::Text* t = titleText.Get()) t->SetText(eng::Str::ToUpper(MGLocalization::GetTranslation("rate_popup_ratebutton")));
    if (eng::Text* t = messageText.Get()) t->SetText(MGLocalization::GetTranslation("menu_worldmap_popup_txt"));
}

ENG_REFLECT {
    eng::Reflect<RateAppView>("RateAppView")
        .Field("titleText", &RateAppView::titleText)
        .Field("messageText", &RateAppView::messageText)
        .Method("OnRateButtonClick", &RateAppView::OnRateButtonClick);
}
