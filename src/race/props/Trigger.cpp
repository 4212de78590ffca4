#include "race/props/Trigger.h"

#include "engine/core/Reflection.h"
#include "race/props/Triggerable.h"

void Trigger::OnTriggerEnter(eng::Collider*) {
    // Targets destroyed since the template was built are skipped.
    for (size_t i = 0; i < Targets.size(); ++i)
        if (Triggerable* t = Targets[i].Get()) t->Trigger();
}

ENG_REFLECT { eng::Reflect<Trigger>("Trigger").Field("Targets", &Trigger::Targets); }
