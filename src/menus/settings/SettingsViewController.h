#pragma once
// The settings screen (least form, the menus grow it): a back button the opening screen may show, the
// Facebook connect button shown while the player is not connected; while the tutorial runs, closing
// the screen shows the tutorial's step again.

#include <string>

#include "ui_framework/MGViewController.h"

class SettingsViewController : public MGGUI::MGViewController {
public:
    eng::Ref<eng::SceneObject> backButton;
    eng::Ref<eng::SceneObject> objectConnectToFacebook;

    void EnableBackButton(bool enableBackButton);
    void OnBackButtonClick() { Back(); }
    void OnConnectWithFacebookButtonClick();
    void FacebookLoginResponse(bool success, const std::string& errorMessage);
    void ViewWillAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void UpdateUserValues();
};
