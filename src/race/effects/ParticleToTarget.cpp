/*
 * Plays an effect when a particle arrives and ignores further arrivals until a cooldown has run
 * down. Update sleeps while there is no cooldown; an accepted arrival wakes it.
 */
#include "race/effects/ParticleToTarget.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "ui_framework/MGEffectsGroup.h"

void ParticleToTarget::OnParticleReachedTarget() {
    if (activeEffectCooldown > 0.0f) return;
    if (MGGUI::MGEffectsGroup* e = effect.Get()) e->PlayForward();
    activeEffectCooldown = effectPlayCooldownTime;
    // Without this wake the cooldown would never fall, and later arrivals would be turned away.
    SetUpdateAsleep(false);
}

void ParticleToTarget::Update() {
    // Nothing to count down until the next arrival.
    if (!(activeEffectCooldown > 0.0f)) {
        SetUpdateAsleep(true);
        return;
    }
    // The default 0.075 s lasts five updates at 60 frames per second and ends slightly below zero,
    // hence the tests for greater than 0.
    activeEffectCooldown -= eng::Time::unscaledDeltaTime();
}

ENG_REFLECT {
    eng::Reflect<ParticleToTarget>("ParticleToTarget")
        .Field("effect", &ParticleToTarget::effect)
        .Field("effectPlayCooldownTime", &ParticleToTarget::effectPlayCooldownTime);
}
