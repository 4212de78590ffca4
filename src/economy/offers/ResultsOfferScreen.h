#pragma once
// The special offer after a race (least form): its next button and the back press leave for the menu.

#include "ui_framework/MGViewController.h"

class ResultsSpecialOfferViewController : public MGGUI::MGViewController {
public:
    void OnNextButtonClick();
    void Back() override { OnNextButtonClick(); }
    void ViewDidAppear(bool animated) override;
};
