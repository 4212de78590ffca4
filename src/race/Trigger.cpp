#include "race/Trigger.h"

#include "engine/core/Reflection.h"
#include "race/Triggerable.h"

void Trigger::OnTriggerEnter(eng::Collider*) {
    // Index loop: an action may destroy objects (and so shrink nothing here, but stay safe on nulls).
    for (size_t i = 0; i < Targets.size(); ++i)
        if (Triggerable* t = Targets[i].Get()) t->Trigger();
}

ENG_REFLECT { eng::Reflect<Trigger>("Trigger").Field("Targets", &Trigger::Targets); }
