#pragma once
// The first-run screen: the player picks a female or a male rider (previewed on the menu rider) and
// continues into the first tutorial race; it shows tutorial steps 1 and 2.

#include <memory>
#include <string>

#include "race/rider/CharacterScriptable.h"
#include "ui_framework/MGViewController.h"

class TutorialViewController : public MGGUI::MGViewController {
public:
    static constexpr float kInputBlockSeconds = 0.1f;

    eng::Ref<eng::SceneObject> continueButton;
    std::string maleCharacterIdentifier, femaleCharacterIdentifier;
    int tutorialLevelIndex = 1;
    int tutorialWorldIndex = 1;
    eng::Ref<MGGUI::MGViewController> settingsViewController;

    std::string currentViewingSkinIdentifier;
    std::shared_ptr<CharacterScriptable> loadedMale, loadedFemale;
    bool didShowStep1 = false;
    bool didShowStep2 = false;
    bool inputBlocked = false;
    eng::RoutineHandle restoreInputRoutine;

    void OnMaleButtonClick() { OnGenderButtonClick(maleCharacterIdentifier); }
    void OnFemaleButtonClick() { OnGenderButtonClick(femaleCharacterIdentifier); }
    void ShowStepTwoAndDisplayContinueButton();
    void PreviewSkin(const std::string& identifier);
    void SelectCharacter();
    void OnSettingsButtonClick();
    void OnContinueButtonClick();

    void Back() override {}
    void ViewDidAppear(bool animated) override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnGenderButtonClick(const std::string& identifier);
    eng::Routine RestoreInputRoutine();
    void ShowChosenRider();
};
