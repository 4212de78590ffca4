/*
 * Forwards a reset to the referenced action's OnReset, and does nothing when the reference is
 * empty.
 */
#include "race/props/ResettableTrigger.h"

#include "engine/core/Reflection.h"
#include "race/props/Triggerable.h"

void ResettableTrigger::ResetComponent() {
    if (Triggerable* t = trigger.Get()) t->OnReset();
}

ENG_REFLECT {
    eng::Reflect<ResettableTrigger>("ResettableTrigger").Field("trigger", &ResettableTrigger::trigger);
}
