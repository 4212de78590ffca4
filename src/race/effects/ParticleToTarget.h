#pragma once
// Where flying particles land: plays a short effect on arrival, at most once per cooldown, so a
// stream of arrivals does not restart it every frame.

#include "engine/core/Component.h"

namespace MGGUI {
class MGEffectsGroup;
}

class ParticleToTarget : public eng::Component {
public:
    ParticleToTarget() { SetFrameCallbacks(eng::kUpdate); }

    eng::Ref<MGGUI::MGEffectsGroup> effect;
    float effectPlayCooldownTime = 0.075f;  // real seconds
    float activeEffectCooldown = 0.0f;

    eng::Transform* GetTargetTransform() { return transform(); }
    void OnParticleReachedTarget();

    void Update() override;
};
