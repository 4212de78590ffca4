/*
 * Spawns an emitter from a template under this object, moves it to the source's position with no
 * rotation, gives it a target and an arrival callback, then plays it. The overload that takes a
 * ParticleToTarget turns it into a transform and a callback, so both forms end in the same spawn
 * path.
 */
#include "race/effects/UIParticleMoveToPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneObject.h"
#include "race/effects/ParticleToTarget.h"
#include "race/effects/ParticleToTargetEmitter.h"

ParticleToTargetEmitter* UIParticleMoveToPlayer::PlayParticleFromTo(const eng::TemplateAsset& emitterTemplate,
                                                                    eng::Transform* from, eng::Transform* to,
                                                                    std::function<void()> onSingleParticleReachedTarget) {
    eng::SceneObject* o = eng::Templates::Instantiate(emitterTemplate, transform(), false);
    if (!o) return nullptr;
    auto* emitter = o->GetComponent<ParticleToTargetEmitter>();
    if (!emitter) {
        eng::Log::Error("UIParticleMoveToPlayer", "The emitter template '" + emitterTemplate.path +
                                                      "' has no ParticleToTargetEmitter");
        // The instance already hangs under this object, so it is destroyed before the null return
        // or it would stay behind.
        eng::Engine::Get()->Destroy(o);
        return nullptr;
    }
    if (from) o->transform()->SetPosition(from->position());
    o->transform()->SetRotation(eng::Quat::Identity());
    emitter->SetTarget(to, std::move(onSingleParticleReachedTarget));
    emitter->Play();
    return emitter;
}

ParticleToTargetEmitter* UIParticleMoveToPlayer::PlayParticleFromTo(const eng::TemplateAsset& emitterTemplate,
                                                                    eng::Transform* from, ParticleToTarget* toTarget) {
    if (!toTarget) return PlayParticleFromTo(emitterTemplate, from, nullptr, nullptr);
    // The callback can run long after this call, so it holds a Ref and asks it at every arrival; a
    // target gone by then is skipped.
    eng::Ref<ParticleToTarget> target(toTarget);
    return PlayParticleFromTo(emitterTemplate, from, toTarget->GetTargetTransform(), [target] {
        if (ParticleToTarget* t = target.Get()) t->OnParticleReachedTarget();
    });
}

ENG_REFLECT { eng::Reflect<UIParticleMoveToPlayer>("UIParticleMoveToPlayer"); }
