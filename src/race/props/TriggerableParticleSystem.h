#pragma once
// A trigger action that plays a particle system (and those below it) while it runs.

#include "race/props/Triggerable.h"

namespace eng {
class ParticleSystem;
}

class TriggerableParticleSystem : public Triggerable {
public:
    eng::Ref<eng::ParticleSystem> ParticleSystem;

    void OnStart() override;
    void OnStop() override;
};
