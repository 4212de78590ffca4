#pragma once
// The scene's entry point for particle flights: spawns an emitter from a template under itself and
// sends its burst to a target.

#include <functional>
#include <memory>

#include "app/SingleSceneSingleton.h"

class ParticleToTarget;
class ParticleToTargetEmitter;
namespace eng {
struct TemplateAsset;
}

class UIParticleMoveToPlayer : public SingleSceneSingleton<UIParticleMoveToPlayer> {
public:
    // Null when the template holds no emitter.
    ParticleToTargetEmitter* PlayParticleFromTo(const eng::TemplateAsset& emitterTemplate, eng::Transform* from,
                                                eng::Transform* to, std::function<void()> onSingleParticleReachedTarget);
    ParticleToTargetEmitter* PlayParticleFromTo(const eng::TemplateAsset& emitterTemplate, eng::Transform* from,
                                                ParticleToTarget* toTarget);

protected:
    void Awake() override { SetInstance(this); }
};
