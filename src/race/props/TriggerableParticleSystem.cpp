/*
 * Starts the referenced particle system when the base cycle calls OnStart and stops it on OnStop;
 * both do nothing when the reference is empty.
 */
#include "race/props/TriggerableParticleSystem.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Reflection.h"

void TriggerableParticleSystem::OnStart() {
    if (eng::ParticleSystem* p = ParticleSystem.Get()) p->Play(true);
}

void TriggerableParticleSystem::OnStop() {
    if (eng::ParticleSystem* p = ParticleSystem.Get()) p->Stop(true);
}

ENG_REFLECT {
    eng::Reflect<TriggerableParticleSystem>("TriggerableParticleSystem")
        .Base<Triggerable>()
        .Field("ParticleSystem", &TriggerableParticleSystem::ParticleSystem);
}
