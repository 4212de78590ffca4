#pragma once
// The main menu (least form, the menus grow it): a new player's first-run screen, the routing by the
// navigation tokens a race left in the profile, and the way to the level selection and the settings.

#include "ui_framework/MGViewController.h"

class SelectionViewController;

class MainMenuViewController : public MGGUI::MGViewController {
public:
    static constexpr float kTutorialSceneWaitSeconds = 10.0f;

    eng::Ref<MGGUI::MGViewController> tutorialViewController, levelSelectionViewController, settingsViewController;
    eng::Ref<SelectionViewController> selectionViewController;

    void OnPlayButtonClick();
    void OnSettingsButtonClick();
    void Start() override;

private:
    eng::Routine RouteRoutine();
};
