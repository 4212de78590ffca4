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
    eng::Transform* t = target.Get();
    eng::Transform* self = transform();
    // A target at or below this object moves with it: the two halves must see each other's move.
    bool apart = t && t != self;
    for (eng::Transform* p = t ? t->parent() : nullptr; apart && p; p = p->parent()) apart = p != self;
    if (!apart) {
        UpdateLPosition();
        UpdateAPosition();
        return;
    }
    // Both halves as UpdateLPosition and UpdateAPosition work them out, with this object moved once
    // (it carries the seated character's bones).
    float dt = eng::Time::fixedDeltaTime();
    eng::Vector3 at = t->position();
    eng::Vector3 o0 = worldPosition_ - at;
    eng::Vector3 o = (o0 + lVelocity * dt) * linearSpringExp_(-dt * linearSpring);
    float len = eng::Vec::Magnitude(o);
    if (len > linearLimit) o *= linearLimit / len;
    worldPosition_ = at + o;
    lVelocity = (o - o0) * linearDampingExp_(-dt * linearDamping) / dt;
    eng::Quaternion turn = t->rotation();
    eng::Quaternion inv = eng::Quat::Inverse(turn);
    eng::Vector3 a0 = QuaternionExtension::AngularMomentum(inv * worldRotation_);
    eng::Vector3 a = (a0 + aVelocity * dt) * angularSpringExp_(-dt * angularSpring);
    float alen = eng::Vec::Magnitude(a);
    if (alen > angularLimit) a *= angularLimit / alen;
    worldRotation_ = eng::Quat::Normalize(turn * Vector3Extension::Quaternion(a));
    aVelocity = (a - a0) * angularDampingExp_(-dt * angularDamping) / dt;
    if (self->parent()) {
        self->SetPositionAndRotation(worldPosition_, worldRotation_);
    } else {
        self->SetPosition(worldPosition_);
        self->SetRotation(worldRotation_);
    }
    LocalPosition = t->InverseTransformPoint(self->position());
    LocalRotation = inv * self->rotation();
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
