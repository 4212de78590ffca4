#pragma once
// The settings screen (least form, the menus grow it): a back button the opening screen may show;
// while the tutorial runs, closing the screen shows the tutorial's step again.

#include "ui_framework/MGViewController.h"

class SettingsViewController : public MGGUI::MGViewController {
public:
    eng::Ref<eng::SceneObject> backButton;

    void EnableBackButton(bool enableBackButton);
    void OnBackButtonClick() { Back(); }
    void ViewWillDisappear(bool animated) override;
};
