#include "menus/settings/SettingsViewController.h"

#include "app/PopupUtil.h"
#include "data/DataLinks.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "online/SocialNetworkWrapper.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/tutorial/Tutorial.h"

void SettingsViewController::EnableBackButton(bool enableBackButton) {
    if (eng::SceneObject* b = backButton.Get()) b->SetActive(enableBackButton);
}

void SettingsViewController::ViewWillAppear(bool animated) {
    MGViewController::ViewWillAppear(animated);
    UpdateUserValues();
}

void SettingsViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    if (Tutorial::IsActive())
        if (Tutorial* t = Tutorial::Instance()) t->ShowCurrentStep();
}

void SettingsViewController::UpdateUserValues() {
    ::PlayerData* profile = GameController::PlayerData();
    if (!profile) return;
    bool loggedIn = false;
    if (SocialNetworkWrapper::Exists())
        if (SocialNetworkWrapper* w = SocialNetworkWrapper::Instance(); w && w->IsLoggedInToNetwork(MGSocialNetwork::Facebook)) {
            // A social login without the game's token is no connection: log it out.
            if (profile->LoginToken.empty()) w->LogoutOfNetwork(MGSocialNetwork::Facebook);
            loggedIn = true;
        }
    if (eng::SceneObject* o = objectConnectToFacebook.Get()) o->SetActive(!loggedIn);
}

void SettingsViewController::OnConnectWithFacebookButtonClick() {
    bool online = DataLinks::Get().internetReachable && DataLinks::Get().internetReachable();
    SocialNetworkWrapper* wrapper = online ? SocialNetworkWrapper::Instance() : nullptr;
    if (!wrapper) {
        PopupUtil::Show("error_nointernet", true, PopupUtil::Action{});
        return;
    }
    eng::Ref<SettingsViewController> self(this);
    wrapper->LoginToNetwork(MGSocialNetwork::Facebook, [self](bool success, const std::string& error) {
        if (self) self->FacebookLoginResponse(success, error);
    });
}

void SettingsViewController::FacebookLoginResponse(bool, const std::string&) { UpdateUserValues(); }

ENG_REFLECT {
    using S = SettingsViewController;
    eng::Reflect<S>("SettingsViewController")
        .Base<MGGUI::MGViewController>()
        .Field("backButton", &S::backButton)
        .Field("objectConnectToFacebook", &S::objectConnectToFacebook)
        .Method("OnBackButtonClick", &S::OnBackButtonClick)
        .Method("OnConnectWithFacebookButtonClick", &S::OnConnectWithFacebookButtonClick);
}
