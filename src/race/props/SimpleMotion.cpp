/*
 * Moves a transform by cached velocities each frame. Awake copies the configured Velocity into the
 * cache, the setters replace the cached values, and OnUpdate reads only those.
 */
#include "race/props/SimpleMotion.h"

#include "engine/core/Reflection.h"

void SimpleMotion::SetVelocity(const eng::Vector3& v) {
    _cachedVelocity = v;
    // Lets OnUpdate skip the position write for pieces that only spin or stand still.
    _cachedIsVelocityZero = eng::Vec::Equal(v, eng::Vector3(0.0f));
}

void SimpleMotion::SetAngularVelocity(const eng::Vector3& w) {
    angularVelocity = w;
    angularVelocityMagnitudeDeg = eng::Vec::Magnitude(w) * eng::Mathf::Rad2Deg;
}

void SimpleMotion::Reset(const eng::Vector3& pos, const eng::Quaternion& rot) {
    SetVelocity(eng::Vector3(0.0f));
    SetAngularVelocity(eng::Vector3(0.0f));
    // The pointer is set in Awake; before that only the velocities are cleared.
    if (!_transform) return;
    _transform->SetLocalPosition(pos);
    _transform->SetLocalRotation(rot);
}

void SimpleMotion::Awake() {
    SetVelocity(Velocity);
    _transform = transform();
    angularVelocityMagnitudeDeg = eng::Vec::Magnitude(angularVelocity) * eng::Mathf::Rad2Deg;
}

void SimpleMotion::OnUpdate(float deltaTime) {
    if (!_transform) return;
    if (!_cachedIsVelocityZero) _transform->SetLocalPosition(_transform->localPosition() + _cachedVelocity * deltaTime);
    // Multiplying on the right turns about the object's own axes. At 90 degrees per second, a 0.5
    // s frame adds 45 degrees.
    if (angularVelocityMagnitudeDeg != 0.0f)
        _transform->SetLocalRotation(_transform->localRotation() *
                                     eng::Quat::AngleAxis(angularVelocityMagnitudeDeg * deltaTime, angularVelocity));
}

ENG_REFLECT {
    eng::Reflect<SimpleMotion>("SimpleMotion")
        .Field("Velocity", &SimpleMotion::Velocity)
        .Field("angularVelocity", &SimpleMotion::angularVelocity);
}
