#include "race/rider/SpringDynamics.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "tracks/VectorExtensions.h"

using ExtensionMethods::QuaternionExtension;
using ExtensionMethods::Vector3Extension;

void SpringDynamics::FixedUpdate() {
    // A step of length 0 (time frozen) changes nothing.
    if (eng::Time::fixedDeltaTime() == 0.0f || !target) return;
    if (!placed_) {
        worldPosition_ = transform()->position();
        worldRotation_ = transform()->rotation();
        placed_ = true;
    }
    UpdateLPosition();
    UpdateAPosition();
}

void SpringDynamics::UpdateLPosition() {
    eng::Transform* t = target.Get();
    if (!t) return;
    float dt = eng::Time::fixedDeltaTime();
    eng::Transform* self = transform();
    // The target stays where it is until this transform moves below.
    eng::Vector3 at = t->position();
    eng::Vector3 o0 = (placed_ ? worldPosition_ : self->position()) - at;
    eng::Vector3 o = (o0 + lVelocity * dt) * linearSpringExp_(-dt * linearSpring);
    float len = eng::Vec::Magnitude(o);
    if (len > linearLimit) o *= linearLimit / len;
    worldPosition_ = at + o;
    self->SetPosition(worldPosition_);
    lVelocity = (o - o0) * linearDampingExp_(-dt * linearDamping) / dt;
    LocalPosition = t->InverseTransformPoint(self->position());
}

void SpringDynamics::UpdateAPosition() {
    eng::Transform* t = target.Get();
    if (!t) return;
    float dt = eng::Time::fixedDeltaTime();
    eng::Transform* self = transform();
    eng::Quaternion turn = t->rotation();
    eng::Quaternion inv = eng::Quat::Inverse(turn);
    eng::Vector3 a0 = QuaternionExtension::AngularMomentum(inv * (placed_ ? worldRotation_ : self->rotation()));
    eng::Vector3 a = (a0 + aVelocity * dt) * angularSpringExp_(-dt * angularSpring);
    float len = eng::Vec::Magnitude(a);
    if (len > angularLimit) a *= angularLimit / len;
    worldRotation_ = eng::Quat::Normalize(turn * Vector3Extension::Quaternion(a));
    self->SetRotation(worldRotation_);
    aVelocity = (a - a0) * angularDampingExp_(-dt * angularDamping) / dt;
    LocalRotation = inv * self->rotation();
}

ENG_REFLECT {
    eng::Reflect<SpringDynamics>("SpringDynamics")
        .Field("target", &SpringDynamics::target)
        .Field("linearLimit", &SpringDynamics::linearLimit)
        .Field("linearSpring", &SpringDynamics::linearSpring)
        .Field("linearDamping", &SpringDynamics::linearDamping)
        .Field("angularLimit", &SpringDynamics::angularLimit)
        .Field("angularSpring", &SpringDynamics::angularSpring)
        .Field("angularDamping", &SpringDynamics::angularDamping);
}
