#pragma once
// The daily-quest screen (least form, the menus grow it): its next button returns to the screen
// below or, when asked, loads the main menu.

#include "ui_framework/MGViewController.h"

class DailyQuestViewController : public MGGUI::MGViewController {
public:
    bool SwitchSceneToMainMenu = false;
    void OnNextButtonClick();
    void Back() override { OnNextButtonClick(); }
};
