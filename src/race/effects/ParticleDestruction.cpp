/*
 * Schedules the removal of its own object once, at start.
 */
#include "race/effects/ParticleDestruction.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

void ParticleDestruction::Start() {
    auto* ps = GetComponent<eng::ParticleSystem>();
    // A particle born at the very end still needs its lifetime: 2 s of emission and 1.5 s of life
    // give 3.5 s.
    float delay = ps ? ps->main.duration + ps->main.startLifetime.constant() : 0.0f;
    eng::Engine::Get()->Destroy(gameObject(), delay);
}

ENG_REFLECT { eng::Reflect<ParticleDestruction>("ParticleDestruction"); }
