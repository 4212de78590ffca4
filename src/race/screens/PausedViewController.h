#pragma once
// The pause screen: holds a running race and shows one of four menus (normal, daily challenge with
// the remaining time, tutorial with its skip, observer); it resumes, restarts, opens the settings,
// leaves for the menu or the store, skips the tutorial or turns a watched ghost race into a real one.

#include "ui_framework/MGViewController.h"

namespace eng {
class Text;
}

class PausedViewController : public MGGUI::MGViewController {
public:
    eng::Ref<eng::SceneObject> menuMultiplayer, menuNormal, menuObserver, menuTutorial;
    eng::Ref<eng::Text> timerTextGraphic;
    eng::Ref<MGGUI::MGViewController> settingsViewController;

    bool isShowing = false;
    bool isAdAvailable = false;

    void OnContinueButtonClick();
    void OnRetryButtonClick();
    void OnSettingsButtonClick();
    void OnMenuButtonClick();
    void OnPopupToStore();
    void OnClickedWatchButton();
    void OnClickedRaceButton();
    void OnSkipTutorialButtonClick();
    void OnSkipYes();

    void Back() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void OnApplicationFocus(bool focused) override;

private:
    void AskForVideo();
    eng::Routine AskAgainAfterFocus();
    void PopSelf();
};
