#pragma once
// The missions screen: the achievements as a list of missions with their diamond rewards and done
// marks. The top bar's back button pops it.

#include <functional>

#include "ui_framework/MGViewController.h"

class MissionsTableViewHandler;

class MissionsViewController : public MGGUI::MGViewController {
public:
    // The list it loads each time it appears (nothing else starts the list's loading).
    eng::Ref<MissionsTableViewHandler> tableViewHandler;

    void ViewWillAppear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void OnDestroy() override;

    void OnExternalBackButtonClick();
    void UpdateUserValues() {}

private:
    std::function<void()> externalBackButtonAction;
};
