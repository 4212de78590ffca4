#pragma once
// A trigger action that pushes the rider's spheres inside its volume: an impulse when it starts, then a
// force and a drag every physics step while it runs. The volume keeps track of the spheres inside it
// all the time, running or not.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "race/props/Triggerable.h"

namespace eng {
class Animator;
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace eng

class TriggerableForceArea : public Triggerable {
public:
    enum class ForceVectorType : int32_t { LocalXAxis = 0, RelativeVelocity = 1 };

    TriggerableForceArea() { SetFrameCallbacks(eng::kFixedUpdate); }

    eng::Ref<eng::Rigidbody> Rigidbody;
    ForceVectorType ForceVector = ForceVectorType::LocalXAxis;
    bool AffectCenterOfMass = false;
    eng::Vector3 Force{0.0f};
    eng::Vector3 Impulse{0.0f};
    eng::Vector3 Drag{0.0f};
    eng::Ref<eng::ParticleSystem> ParticleSystem;
    eng::Ref<eng::Animator> Animator;
    std::vector<eng::Ref<eng::Collider>> affected;

    void OnStart() override;
    void OnStop() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void FixedUpdate() override;

private:
    // The force or impulse for the area's own vector: turned into world space, or scaled per axis by
    // the area's body's velocity; false when a relative-velocity area has no body.
    bool Directed(const eng::Vector3& v, eng::Vector3& out) const;
    void Apply(eng::Rigidbody& body, const eng::Collider& c, const eng::Vector3& f, int mode) const;
    // Drops destroyed colliders and visits the others that have a body.
    template <class F>
    void Walk(F&& visit);
};
