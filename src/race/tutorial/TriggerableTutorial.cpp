/*
 * Advances the tutorial when something enters the volume.
 */
#include "race/tutorial/TriggerableTutorial.h"

#include "engine/core/Reflection.h"
#include "race/tutorial/Tutorial.h"

void TriggerableTutorial::OnTriggerEnter(eng::Collider*) {
    if (didShow) return;
    // With requiredTutorialState 3, an entry at step 3 shows stepId and moves the tutorial to step
    // 4; at another step nothing is shown.
    if (Tutorial::Step() == requiredTutorialState)
        if (Tutorial* tutorial = Tutorial::Instance()) tutorial->ShowStep(stepId, requiredTutorialState + 1);
    didShow = true;
}

ENG_REFLECT {
    eng::Reflect<TriggerableTutorial>("TriggerableTutorial")
        .Base<Triggerable>()
        .Field("stepId", &TriggerableTutorial::stepId)
        .Field("requiredTutorialState", &TriggerableTutorial::requiredTutorialState);
}
