/*
 * Shows a notice with two level numbers and takes it away again. Opening fills the texts and then
 * runs the base class transition; closing runs the opposite transition and ends in OnFinishedOut,
 * which is reached by its reflected name or through FinishAfterFade.
 */
#include "menus/worldmap/LevelGateViewController.h"

#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

void LevelGateViewController::StartTransitionIn(int currentLevel, int requiredLevel) {
    isShowing = true;
    // OnFinishedOut switches the object off, so a reopened notice has to be active again before
    // its transition starts.
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    if (eng::Text* t = textCurrentLevel.Get()) t->SetText(std::to_string(currentLevel));
    if (eng::Text* t = textRequiredLevel.Get()) t->SetText(std::to_string(requiredLevel));
    if (eng::CanvasGroup* g = canvasGroup.Get()) g->SetAlpha(1.0f);
    MGViewController::StartTransitionIn(true);
}

void LevelGateViewController::StartTransitionOut() {
    if (!isShowing) return;
    eng::RoutineHandle out = MGViewController::StartTransitionOut(true);
    // Without closing effects nothing in the scene reports the end: the fade's end does.
    if (transitionOutTween.empty()) StartRoutine(FinishAfterFade(out));
}

eng::Routine LevelGateViewController::FinishAfterFade(eng::RoutineHandle fade) {
    // The object stays active until the fade has ended.
    co_await fade;
    OnFinishedOut();
}

void LevelGateViewController::OnFinishedOut() {
    // From here WorldController::ShowLevelGatePopup may open the notice again.
    isShowing = false;
    gameObject()->SetActive(false);
}

ENG_REFLECT {
    using L = LevelGateViewController;
    eng::Reflect<L>("LevelGateViewController")
        .Base<MGGUI::MGViewController>()
        .Field("canvasGroup", &L::canvasGroup)
        .Field("textCurrentLevel", &L::textCurrentLevel)
        .Field("textRequiredLevel", &L::textRequiredLevel)
        .Method("StartTransitionIn", static_cast<void (L::*)(int, int)>(&L::StartTransitionIn))
        .Method("StartTransitionOut", static_cast<void (L::*)()>(&L::StartTransitionOut))
        .Method("OnFinishedOut", &L::OnFinishedOut);
}
