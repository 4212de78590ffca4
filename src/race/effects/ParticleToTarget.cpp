#include "race/effects/ParticleToTarget.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "ui_framework/MGEffectsGroup.h"

void ParticleToTarget::OnParticleReachedTarget() {
    if (activeEffectCooldown > 0.0f) return;
    if (MGGUI::MGEffectsGroup* e = effect.Get()) e->PlayForward();
    activeEffectCooldown = effectPlayCooldownTime;
}

void ParticleToTarget::Update() {
    if (activeEffectCooldown > 0.0f) activeEffectCooldown -= eng::Time::unscaledDeltaTime();
}

ENG_REFLECT {
    eng::Reflect<ParticleToTarget>("ParticleToTarget")
        .Field("effect", &ParticleToTarget::effect)
        .Field("effectPlayCooldownTime", &ParticleToTarget::effectPlayCooldownTime);
}
