/*
 * Handles a press of the button by switching its graphic off and raising a flag on the input
 * controller; either part is skipped when its object is absent.
 */
#include "race/tutorial/TutorialPowerupButton.h"

#include "engine/core/Reflection.h"
#include "race/InputController.h"

void TutorialPowerupButton::OnClickedTurboButton() {
    if (eng::SceneObject* g = graphic.Get()) g->SetActive(false);
    if (InputController::Exists()) InputController::Instance()->menuPowerupUsedTutorial = true;
}

ENG_REFLECT {
    eng::Reflect<TutorialPowerupButton>("TutorialPowerupButton")
        .Field("graphic", &TutorialPowerupButton::graphic)
        .Method("OnClickedTurboButton", &TutorialPowerupButton::OnClickedTurboButton);
}
