/*
 * Applies the configured active state to its object in the fixed update while the chosen step is
 * showing; with setOnlyOnce off, it does so again each time.
 */
#include "race/tutorial/TutorialEnabler.h"

#include "engine/core/Reflection.h"
#include "race/tutorial/Tutorial.h"

void TutorialEnabler::FixedUpdate() {
    if (setOnlyOnce && didSet) return;
    if (!Tutorial::IsShowing(onStep)) return;
    gameObject()->SetActive(setActive);
    didSet = true;
}

ENG_REFLECT {
    eng::Reflect<TutorialEnabler>("TutorialEnabler")
        .Field("setOnlyOnce", &TutorialEnabler::setOnlyOnce)
        .Field("setActive", &TutorialEnabler::setActive)
        .Field("onStep", &TutorialEnabler::onStep);
}
