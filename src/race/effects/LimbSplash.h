#pragma once
// Spray where a rider's limb drags through the water of the track: at most one splash per contact
// point and physics step, likelier the faster the hips move.

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Component.h"

namespace eng {
class Rigidbody;
}

class LimbSplash : public eng::Component {
public:
    eng::Ref<eng::ParticleSystem> limbSplashEffect;
    eng::EmitParams splashParams;
    eng::Ref<eng::Rigidbody> hips;

    void Awake() override;
    void OnCollisionStay(const eng::Collision& collision) override;
};
