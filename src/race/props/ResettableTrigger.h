#pragma once
// Passes a retry's reset on to a trigger action, so it returns to its first pose.

#include "race/ResettableComponent.h"

class Triggerable;

class ResettableTrigger : public ResettableComponent {
public:
    eng::Ref<Triggerable> trigger;

    void ResetComponent() override;
};
