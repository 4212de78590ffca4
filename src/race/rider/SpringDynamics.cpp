/*
 * Makes this object trail its target in position and rotation. Each step takes the offset from the
 * target, carries it on by the stored velocity, scales and limits it, and places the object at the
 * target plus what remains. The pose is kept in world space between steps, so a parent's movement
 * does not drag the follower along. FixedUpdate normally moves both halves at once and falls back
 * to the two Update methods when the target hangs below this object.
 */
#include "race/rider/SpringDynamics.h"

#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "tracks/VectorExtensions.h"

using ExtensionMethods::QuaternionExtension;
using ExtensionMethods::Vector3Extension;

// Inlined: the step is hot, and a call would cost more than the maths it shares.
[[gnu::always_inline]] inline void SpringDynamics::StepLinear(eng::Vector3 from, const eng::Vector3& at, float dt) {
    // Measured against the target's present position, so whatever the target moved since the last
    // step shows up as added lag.
    eng::Vector3 o0 = from - at;
    eng::Vector3 o = (o0 + lVelocity * dt) * linearSpringExp_(-dt * linearSpring);
    float len = eng::Vec::Magnitude(o);
    // The limit shortens the offset but keeps its direction: length 5 with limit 2 is multiplied
    // by 0.4.
    if (len > linearLimit) o *= linearLimit / len;
    worldPosition_ = at + o;
    // Taken from the offset after limiting, so the velocity reflects the movement really made. It
    // divides by dt, which must not be zero.
    lVelocity = (o - o0) * linearDampingExp_(-dt * linearDamping) / dt;
}

[[gnu::always_inline]] inline void SpringDynamics::StepAngular(eng::Quaternion from, const eng::Quaternion& turn, const eng::Quaternion& inv, float dt) {
    // The rotation relative to the target becomes a vector, so it can be stepped and limited just
    // like the linear offset.
    eng::Vector3 a0 = QuaternionExtension::AngularMomentum(inv * from);
    eng::Vector3 a = (a0 + aVelocity * dt) * angularSpringExp_(-dt * angularSpring);
    float len = eng::Vec::Magnitude(a);
    if (len > angularLimit) a *= angularLimit / len;
    // Normalising keeps rounding errors from building up in the stored rotation.
    worldRotation_ = eng::Quat::Normalize(turn * Vector3Extension::Quaternion(a));
    aVelocity = (a - a0) * angularDampingExp_(-dt * angularDamping) / dt;
}

void SpringDynamics::FixedUpdate() {
    // A step of length 0 (time frozen) changes nothing.
    if (eng::Time::fixedDeltaTime() == 0.0f || !target) return;
    // The first step starts from where the object stands.
    if (!placed_) {
        worldPosition_ = transform()->position();
        worldRotation_ = transform()->rotation();
        placed_ = true;
    }
    eng::Transform* t = target.Get();
    eng::Transform* self = transform();
    // A target at or below this object moves with it: the two halves must see each other's move.
    bool apart = t && t != self;
    // Climbs the target's ancestors and stops on meeting this object.
    for (eng::Transform* p = t ? t->parent() : nullptr; apart && p; p = p->parent()) apart = p != self;
    if (!apart) {
        UpdateLPosition();
        UpdateAPosition();
        return;
    }
    // Both halves with this object moved once (it carries the seated character's bones).
    float dt = eng::Time::fixedDeltaTime();
    StepLinear(worldPosition_, t->position(), dt);
    eng::Quaternion turn = t->rotation();
    eng::Quaternion inv = eng::Quat::Inverse(turn);
    StepAngular(worldRotation_, turn, inv, dt);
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
    // Before the first placement no stored pose exists, so the transform's own is used.
    StepLinear(placed_ ? worldPosition_ : self->position(), at, dt);
    self->SetPosition(worldPosition_);
    LocalPosition = t->InverseTransformPoint(self->position());
}

void SpringDynamics::UpdateAPosition() {
    eng::Transform* t = target.Get();
    if (!t) return;
    float dt = eng::Time::fixedDeltaTime();
    eng::Transform* self = transform();
    eng::Quaternion turn = t->rotation();
    eng::Quaternion inv = eng::Quat::Inverse(turn);
    StepAngular(placed_ ? worldRotation_ : self->rotation(), turn, inv, dt);
    self->SetRotation(worldRotation_);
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
