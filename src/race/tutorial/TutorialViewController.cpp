/*
 * Drives the rider choice that opens the tutorial. Start requests both character assets, and the
 * first appearance shows step 1. A gender press hides that step, brings up step 2 with the
 * continue button, previews the rider and stores the choice in the profile. Continuing puts the
 * tutorial's level and world into the profile and loads the game scene. The inputBlocked flag is
 * shared by the gender and continue presses, so one cannot run straight into another.
 */
#include "race/tutorial/TutorialViewController.h"

#include <utility>

#include "app/ResourceLoader.h"
#include "engine/core/Reflection.h"
#include "profile/PlayerData.h"
#include "race/GameController.h"
#include "race/rider/Player.h"
#include "race/RaceLinks.h"
#include "race/tutorial/Tutorial.h"
#include "race/tutorial/TutorialStep.h"
#include "ui_framework/MGNavigationController.h"

namespace {
const std::string kCharacters = "Player/Characters/";
}

void TutorialViewController::Start() {
    MGViewController::Start();
    // The load callbacks hold this reference instead of a bare pointer and test it, because a load
    // may finish after the screen is gone.
    eng::Ref<TutorialViewController> self(this);
    ResourceLoader* loader = ResourceLoader::Instance();
    if (!loader) return;
    loader->Load<CharacterScriptable>(kCharacters + maleCharacterIdentifier,
                                      [self](const std::shared_ptr<CharacterScriptable>& c) {
                                          if (self) self->loadedMale = c;
                                      });
    loader->Load<CharacterScriptable>(kCharacters + femaleCharacterIdentifier,
                                      [self](const std::shared_ptr<CharacterScriptable>& c) {
                                          if (self) self->loadedFemale = c;
                                      });
}

void TutorialViewController::OnDestroy() {
    // The paths must match those requested in Start. Exists is asked first so that teardown does
    // not reach for a loader that has already gone.
    if (ResourceLoader::Exists()) {
        ResourceLoader::Instance()->Unload(kCharacters + maleCharacterIdentifier, false);
        ResourceLoader::Instance()->Unload(kCharacters + femaleCharacterIdentifier, false);
    }
    MGViewController::OnDestroy();
}

void TutorialViewController::ViewDidAppear(bool animated) {
    MGViewController::ViewDidAppear(animated);
    Tutorial::ShouldPlay = false;
    // A later appearance, such as a return from the settings screen, must not ask for step 1
    // again.
    if (didShowStep1) return;
    didShowStep1 = true;
    if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_1", 1);
}

// The order of the last three calls matters: PreviewSkin records the identifier, SelectCharacter
// writes the recorded identifier to the profile, and ShowChosenRider has the step's figure picked
// again from that profile. Moving SelectCharacter later would leave the figure showing the
// previous choice.
void TutorialViewController::OnGenderButtonClick(const std::string& identifier) {
    if (inputBlocked) return;
    inputBlocked = true;
    restoreInputRoutine = StartRoutine(RestoreInputRoutine());
    Tutorial* tutorial = Tutorial::Instance();
    if (tutorial) tutorial->HideStep("step_1");
    if (!didShowStep2) ShowStepTwoAndDisplayContinueButton();
    PreviewSkin(identifier);
    SelectCharacter();
    ShowChosenRider();
}

void TutorialViewController::ShowChosenRider() {
    // Step 2's figure was picked when it showed, before this choice reached the profile.
    if (Tutorial* t = Tutorial::Instance())
        if (TutorialStep* shown = t->FindStep(Tutorial::currentShowingStep)) shown->ShowGenderGraphics();
    // An identifier other than the male one counts as female, so one card is marked and the other
    // cleared, whichever was pressed.
    const bool male = currentViewingSkinIdentifier == maleCharacterIdentifier;
    for (const auto& [card, chosen] : {std::pair{"Male/Selected", male}, std::pair{"Female/Selected", !male}})
        if (eng::Transform* look = transform()->Find(card)) look->gameObject()->SetActive(chosen);
}

// Lifts the block after 0.1 real seconds, which absorbs a double press on the gender buttons, then
// empties the handle since nothing is left to stop.
eng::Routine TutorialViewController::RestoreInputRoutine() {
    co_await eng::WaitRealSeconds{kInputBlockSeconds};
    inputBlocked = false;
    restoreInputRoutine = eng::RoutineHandle();
}

// OnGenderButtonClick calls this only while didShowStep2 is unset, so later presses change the
// rider without showing the step again.
void TutorialViewController::ShowStepTwoAndDisplayContinueButton() {
    didShowStep2 = true;
    if (Tutorial* t = Tutorial::Instance()) t->ShowStep("step_2", 2);
    if (eng::SceneObject* o = continueButton.Get()) o->SetActive(true);
}

void TutorialViewController::PreviewSkin(const std::string& identifier) {
    if (identifier == currentViewingSkinIdentifier) return;
    // The menu rider takes the character by identifier (its loader caches the asset loaded above).
    if (Player* rider = Player::PlayerReference.Get())
        if ((identifier == maleCharacterIdentifier ? loadedMale : loadedFemale)) rider->InitByIds(identifier, "");
    // Recorded even when the asset has not arrived or there is no menu rider: only the preview is
    // skipped then, and SelectCharacter still stores the right choice.
    currentViewingSkinIdentifier = identifier;
}

void TutorialViewController::SelectCharacter() {
    if (::PlayerData* p = GameController::PlayerData()) p->CharacterSkinSelections.SelectSkin(currentViewingSkinIdentifier);
}

void TutorialViewController::OnSettingsButtonClick() {
    MGGUI::MGViewController* settings = settingsViewController.Get();
    if (!settings) return;
    RaceLinks::Get().enableSettingsBackButton(settings, true);
    // Done only once a settings screen is known to exist; without one the method has already
    // returned and the current step stays up.
    if (Tutorial* t = Tutorial::Instance()) t->HideCurrentStep();
    if (MGGUI::MGNavigationController* nav = NavigationController()) nav->PushViewController(settings, true);
}

void TutorialViewController::OnContinueButtonClick() {
    if (inputBlocked) return;
    // Unlike a gender press, this starts no restore routine, so the block stays on and a second
    // press cannot load the scene twice. A restore still held in the handle is stopped for the
    // same reason.
    inputBlocked = true;
    StopRoutine(restoreInputRoutine);
    restoreInputRoutine = eng::RoutineHandle();
    if (Tutorial* t = Tutorial::Instance()) t->HideStep("step_2");
    ::PlayerData* p = GameController::PlayerData();
    if (p) {
        // LoadGameScene is given no level or world, so the choice is placed in the profile before
        // that call.
        p->selectedLevelIndex = tutorialLevelIndex;
        p->selectedWorldIndex = tutorialWorldIndex;
    }
    if (GameController* gc = GameController::Instance()) gc->LoadGameScene(true, true, false);
}

ENG_REFLECT {
    eng::Reflect<TutorialViewController>("TutorialViewController")
        .Base<MGGUI::MGViewController>()
        .Field("continueButton", &TutorialViewController::continueButton)
        .Field("maleCharacterIdentifier", &TutorialViewController::maleCharacterIdentifier)
        .Field("femaleCharacterIdentifier", &TutorialViewController::femaleCharacterIdentifier)
        .Field("tutorialLevelIndex", &TutorialViewController::tutorialLevelIndex)
        .Field("tutorialWorldIndex", &TutorialViewController::tutorialWorldIndex)
        .Field("settingsViewController", &TutorialViewController::settingsViewController)
        .Method("OnMaleButtonClick", &TutorialViewController::OnMaleButtonClick)
        .Method("OnFemaleButtonClick", &TutorialViewController::OnFemaleButtonClick)
        .Method("OnSettingsButtonClick", &TutorialViewController::OnSettingsButtonClick)
        .Method("OnContinueButtonClick", &TutorialViewController::OnContinueButtonClick);
}
