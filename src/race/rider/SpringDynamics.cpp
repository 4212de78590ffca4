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
    eng::Vector3 o0 = (placed_ ? worldPosition_ : transform()->position()) - t->position();
    eng::Vector3 o = (o0 + lVelocity * dt) * std::exp(-dt * linearSpring);
    float len = eng::Vec::Magnitude(o);
    if (len > linearLimit) o *= linearLimit / len;
    worldPosition_ = t->position() + o;
    transform()->SetPosition(worldPosition_);
    lVelocity = (o - o0) * std::exp(-dt * linearDamping) / dt;
    LocalPosition = t->InverseTransformPoint(transform()->position());
}

void SpringDynamics::UpdateAPosition() {
    eng::Transform* t = target.Get();
    if (!t) return;
    float dt = eng::Time::fixedDeltaTime();
    eng::Quaternion inv = eng::Quat::Inverse(t->rotation());
    eng::Vector3 a0 = QuaternionExtension::AngularMomentum(inv * (placed_ ? worldRotation_ : transform()->rotation()));
    eng::Vector3 a = (a0 + aVelocity * dt) * std::exp(-dt * angularSpring);
    float len = eng::Vec::Magnitude(a);
    if (len > angularLimit) a *= angularLimit / len;
    worldRotation_ = eng::Quat::Normalize(t->rotation() * Vector3Extension::Quaternion(a));
    transform()->SetRotation(worldRotation_);
    aVelocity = (a - a0) * std::exp(-dt * angularDamping) / dt;
    LocalRotation = inv * transform()->rotation();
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
