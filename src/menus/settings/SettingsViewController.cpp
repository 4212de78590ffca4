#include "menus/settings/SettingsViewController.h"

#include "engine/core/Reflection.h"
#include "race/tutorial/Tutorial.h"

void SettingsViewController::EnableBackButton(bool enableBackButton) {
    if (eng::SceneObject* b = backButton.Get()) b->SetActive(enableBackButton);
}

void SettingsViewController::ViewWillDisappear(bool animated) {
    MGViewController::ViewWillDisappear(animated);
    if (Tutorial::IsActive())
        if (Tutorial* t = Tutorial::Instance()) t->ShowCurrentStep();
}

ENG_REFLECT {
    using S = SettingsViewController;
    eng::Reflect<S>("SettingsViewController")
        .Base<MGGUI::MGViewController>()
        .Field("backButton", &S::backButton)
        .Method("OnBackButtonClick", &S::OnBackButtonClick);
}
