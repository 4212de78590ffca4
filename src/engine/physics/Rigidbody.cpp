/*
 * Ties one Bullet body to an object's transform, mapping between the transform's position and the
 * centre of mass that Bullet uses as a body's origin. Pose getters read Bullet while the body is
 * in its world, a kept pose while it rests outside, and the plain transform otherwise. Pose
 * setters write the transform and the Bullet body together, so neither lags the other. Forces and
 * kinematic move targets are only gathered here, for the world to pick up. Changes that affect
 * collision filtering or the next sync are reported to the world, when there is one.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

Rigidbody::Rigidbody() {
    compound_ = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, EmptyShape(), btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    body_ = std::make_unique<btRigidBody>(info);
    // Lets code that holds only the Bullet object tell that it is a body and get back to this
    // component.
    body_->setUserIndex(kKindBody);
    body_->setUserPointer(this);
    // No gyroscopic term: spin about a free axis is kept as set.
    body_->setFlags(0);
    // Bullet's own damping stays at 0; SetDrag and SetAngularDrag only store their values in this
    // class.
    body_->setDamping(0.0f, 0.0f);
    body_->setSleepingThresholds(0.0f, 0.0f);
    // Bullet may not put the body to sleep by itself; it sleeps only through Sleep().
    body_->setActivationState(DISABLE_DEACTIVATION);
}

// The world keeps bodies as raw pointers, so one still registered has to leave before its memory
// goes.
Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld* w = PhysicsWorld::Instance();
    if (w) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}

// Answers false after logging `what`, and the callers then return before changing anything.
bool Rigidbody::Finite(const Vector3& v, const char* what) const {
    if (FiniteVec(v)) return true;
    Log::Errorf("Physics", "Rigidbody '{}': {} is not finite; ignored", name(), what);
    return false;
}

void Rigidbody::SetMass(float m) {
    // Written as !(m > 0) so that NaN is refused too: every comparison with NaN is false, and m <=
    // 0 would let it through.
    if (!(m > 0.0f) || !std::isfinite(m)) {
        Log::Errorf("Physics", "Rigidbody '{}': mass {} must be finite and above 0", name(), m);
        return;
    }
    mass_ = m;
    ApplyMassProps();
}

void Rigidbody::SetDrag(float d) {
    if (!std::isfinite(d) || d < 0.0f) {
        Log::Errorf("Physics", "Rigidbody '{}': drag must be finite and not negative", name());
        return;
    }
    drag_ = d;
}

void Rigidbody::SetAngularDrag(float d) {
    if (!std::isfinite(d) || d < 0.0f) {
        Log::Errorf("Physics", "Rigidbody '{}': angular drag must be finite and not negative", name());
        return;
    }
    angularDrag_ = d;
}

void Rigidbody::SetIsKinematic(bool k) {
    if (k == kinematic_) return;
    kinematic_ = k;
    // A running count rather than a flag, so that switching there and back between two looks still
    // shows as a change.
    ++kinematicSwitches_;
    // The body's flags and mass must be the new ones before the world refilters its pairs.
    ApplyKinematicFlags();
    if (world_) {
        world_->RefreshBody(this);
        world_->NoteChange(this);
    }
}

void Rigidbody::SetDetectCollisions(bool d) {
    if (d == detectCollisions_) return;
    detectCollisions_ = d;
    if (world_) {
        world_->RefreshBody(this);
        // Detection is part of what decides whether a kinematic body rests outside Bullet, so the
        // next sync has to look at it again.
        world_->NoteChange(this);
    }
}

void Rigidbody::SetConstraints(int c) {
    // Bits outside kFreezeAll are dropped. Each frozen axis gets factor 0 and each free one 1:
    // freezing positions X and Z gives a linear factor of (0, 1, 0).
    constraints_ = c & kFreezeAll;
    body_->setLinearFactor(btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1,
                                     (c & kFreezePositionZ) ? 0 : 1));
    body_->setAngularFactor(btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1,
                                      (c & kFreezeRotationZ) ? 0 : 1));
}

void Rigidbody::SetMaxAngularVelocity(float w) {
    // Infinity passes this check and leaves the spin unlimited; only NaN and negative values are
    // refused.
    if (std::isnan(w) || w < 0.0f) {
        Log::Errorf("Physics", "Rigidbody '{}': max angular velocity must not be negative", name());
        return;
    }
    maxAngularVelocity_ = w;
}

void Rigidbody::ApplyMassProps() {
    // A kinematic body has to keep zero mass in Bullet. The new mass or inertia waits in the
    // fields and takes effect when the body turns dynamic again.
    if (kinematic_) {
        ApplyKinematicFlags();
        return;
    }
    Vector3 i = inertiaSet_ ? inertia_ : autoInertia_;
    body_->setMassProps(mass_, ToBt(i));
    body_->updateInertiaTensor();
}

void Rigidbody::ApplyKinematicFlags() {
    int flags = body_->getCollisionFlags();
    if (kinematic_) {
        // Zero inverse mass so the solver never moves it, but not Bullet's static flag: it stays in the
        // world's list of moving bodies.
        body_->setMassProps(0.0f, btVector3(0, 0, 0));
        // Must follow setMassProps, which turns on CF_STATIC_OBJECT itself when given a mass of 0;
        // written earlier, the flags would end up static again.
        body_->setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT);
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body_->setCollisionFlags(flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        Vector3 i = inertiaSet_ ? inertia_ : autoInertia_;
        body_->setMassProps(mass_, ToBt(i));
        body_->updateInertiaTensor();
    }
    // A body put to sleep stays asleep through a kinematic switch.
    if (!sleeping_) body_->forceActivationState(DISABLE_DEACTIVATION);
}

Vector3 Rigidbody::velocity() const { return FromBt(body_->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!Finite(v, "velocity")) return;
    WakeUp();
    body_->setLinearVelocity(ToBt(v));
}

Vector3 Rigidbody::angularVelocity() const { return FromBt(body_->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!Finite(w, "angular velocity")) return;
    WakeUp();
    body_->setAngularVelocity(ToBt(w));
}

// The offset from the transform's position to the centre of mass: scaled in local axes first, then
// turned. A centre of (0, 1, 0) at scale 2, turned 90 degrees about Z, gives (-2, 0, 0).
Vector3 Rigidbody::ComOffsetWorld() const {
    Transform* t = transform();
    return t->rotation() * (t->lossyScale() * centerOfMass());
}

btTransform Rigidbody::Pose() const {
    if (inWorld_) return body_->getWorldTransform();
    // Worked out as the sync poses a body, so a resting body reads as one just synced.
    Transform* t = transform();
    Quaternion r = t->rotation();
    return btTransform(ToBt(r), ToBt(t->position() + r * (t->lossyScale() * centerOfMass())));
}

void Rigidbody::ReadPose(Vector3& origin, Quaternion& turn) const {
    if (inWorld_) {
        const btTransform& w = body_->getWorldTransform();
        origin = FromBt(w.getOrigin());
        turn = FromBt(w.getRotation());
        return;
    }
    // Resting: the stamp grows with every move of the transform or above it (an owed rotation is
    // told when owed, and working out the pose settles it), and the scale moves only with it.
    const uint64_t stamp = transform()->changeStamp();
    const Vector3 com = centerOfMass();
    // The centre of mass is compared separately because setting it does not move the transform, so
    // the stamp alone would miss it.
    if (!restKnown_ || stamp != restStamp_ || !SameBits(com, restCom_)) {
        const btTransform w = Pose();
        restOrigin_ = FromBt(w.getOrigin());
        restTurn_ = FromBt(w.getRotation());
        restStamp_ = stamp;
        restCom_ = com;
        restKnown_ = true;
        // The kept position was worked out from the old pose; position() derives it again when
        // next asked.
        restPositionKnown_ = false;
    }
    origin = restOrigin_;
    turn = restTurn_;
}

Vector3 Rigidbody::position() const {
    if (!inWorld_ && !resting_) return transform()->position();
    Vector3 origin;
    Quaternion r;
    if (inWorld_) {
        const btTransform& w = body_->getWorldTransform();
        origin = FromBt(w.getOrigin());
        r = FromBt(w.getRotation());
        // Takes the centre's offset off again: an origin of (5, 2, 0) with centre (0, 1, 0), scale
        // 2 and no turn gives (5, 0, 0).
        return origin - r * (transform()->lossyScale() * centerOfMass());
    }
    ReadPose(origin, r);
    // The kept answer stands for the same stamp and centre, and the scale moves only with the stamp.
    if (!restPositionKnown_) {
        restPosition_ = origin - r * (transform()->lossyScale() * centerOfMass());
        restPositionKnown_ = true;
    }
    return restPosition_;
}

Quaternion Rigidbody::rotation() const {
    if (!inWorld_ && !resting_) return transform()->rotation();
    if (inWorld_) return FromBt(body_->getWorldTransform().getRotation());
    Vector3 origin;
    Quaternion r;
    ReadPose(origin, r);
    return r;
}

void Rigidbody::SetPosition(const Vector3& p) {
    if (!Finite(p, "position")) return;
    Quaternion r = rotation();
    transform()->SetPosition(p);
    btTransform w(ToBt(r), ToBt(p + r * (transform()->lossyScale() * centerOfMass())));
    body_->setWorldTransform(w);
    // Bullet derives a kinematic body's velocity from the gap between this transform and the world
    // one, so setting both keeps a jump from counting as motion.
    body_->setInterpolationWorldTransform(w);
    // Read after the transform has moved, so that it stands for the pose just given to the body.
    poseStamp_ = transform()->changeStamp();
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        Log::Errorf("Physics", "Rigidbody '{}': rotation is not finite; ignored", name());
        return;
    }
    Quaternion r = Quat::Normalize(q);
    // Held fixed through the turn, while the centre of mass swings around it: with position (0, 0,
    // 0) and centre (0, 1, 0), turning from no rotation to 90 degrees about Z takes the body's
    // origin from (0, 1, 0) to (-1, 0, 0).
    Vector3 p = position();
    transform()->SetRotation(r);
    btTransform w(ToBt(r), ToBt(p + r * (transform()->lossyScale() * centerOfMass())));
    body_->setWorldTransform(w);
    body_->setInterpolationWorldTransform(w);
    poseStamp_ = transform()->changeStamp();
}

void Rigidbody::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    bool finite = FiniteVec(p) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    // Out of Bullet the second set reads the transform the first one moved; bad input is logged as
    // the two sets log it.
    if (!finite || !inWorld_) {
        SetPosition(p);
        SetRotation(q);
        return;
    }
    // The pose the first set gives Bullet, and the position the second reads back from it.
    Transform* t = transform();
    const Vector3 sc = t->lossyScale() * centerOfMass();
    const Quaternion r0 = FromBt(body_->getWorldTransform().getRotation());
    const btTransform first(ToBt(r0), ToBt(p + r0 * sc));
    // Equals p except for float rounding; carrying that rounding along gives the same result as
    // the two separate sets.
    const Vector3 back = FromBt(first.getOrigin()) - FromBt(first.getRotation()) * sc;
    const Quaternion r = Quat::Normalize(q);
    t->SetPositionAndRotation(p, r);
    btTransform w(ToBt(r), ToBt(back + r * sc));
    body_->setWorldTransform(w);
    body_->setInterpolationWorldTransform(w);
    poseStamp_ = t->changeStamp();
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!Finite(p, "move position")) return;
    if (!kinematic_) {
        SetPosition(p);
        return;
    }
    // The first move call fills the other half of the target from the current pose. A later one
    // leaves that half alone, so MoveRotation followed by MovePosition keeps both targets.
    if (!hasMoveTarget_) moveRot_ = rotation();
    hasMoveTarget_ = true;
    movePos_ = p;
    if (world_) world_->NoteChange(this);
}

void Rigidbody::MoveRotation(const Quaternion& r) {
    if (!kinematic_) {
        SetRotation(r);
        return;
    }
    if (!hasMoveTarget_) movePos_ = position();
    hasMoveTarget_ = true;
    moveRot_ = Quat::Normalize(r);
    if (world_) world_->NoteChange(this);
}

void Rigidbody::SetCenterOfMass(const Vector3& c) {
    if (!Finite(c, "centre of mass")) return;
    // Setting the same centre twice does nothing, but a first set goes through even if it equals
    // the automatic centre, because comSet_ has to be turned on.
    if (comSet_ && c == com_) return;
    // Must be read before com_ changes, since position() subtracts the current centre. With origin
    // (0, 1, 0), old centre (0, 1, 0) and new centre (0, 3, 0), at scale 1 and unturned, it gives
    // (0, 0, 0) now but would give (0, -2, 0) afterwards.
    Vector3 bodyPos = position();
    comSet_ = true;
    com_ = c;
    // The compound's children sit relative to the centre of mass, so they have to be shifted to
    // match.
    offsetsDirty_ = true;
    if (world_) world_->NoteChange(this);
    // Keep the body where it is: only the point the simulation turns about moves.
    Quaternion r = rotation();
    btTransform w(ToBt(r), ToBt(bodyPos + r * (transform()->lossyScale() * com_)));
    body_->setWorldTransform(w);
    body_->setInterpolationWorldTransform(w);
}

void Rigidbody::ResetCenterOfMass() {
    if (!comSet_) return;
    // Read while the explicit centre still counts, for the same reason as in SetCenterOfMass.
    Vector3 bodyPos = position();
    comSet_ = false;
    offsetsDirty_ = true;
    if (world_) world_->NoteChange(this);
    Quaternion r = rotation();
    btTransform w(ToBt(r), ToBt(bodyPos + r * (transform()->lossyScale() * autoCom_)));
    body_->setWorldTransform(w);
    body_->setInterpolationWorldTransform(w);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (!inWorld_ && !resting_) return transform()->position() + ComOffsetWorld();
    if (inWorld_) return FromBt(body_->getWorldTransform().getOrigin());
    Vector3 origin;
    Quaternion r;
    ReadPose(origin, r);
    return origin;
}

Vector3 Rigidbody::inertiaTensor() const { return inertiaSet_ ? inertia_ : autoInertia_; }

void Rigidbody::SetInertiaTensor(const Vector3& i) {
    if (!Finite(i, "inertia tensor")) return;
    // Bullet takes an inertia of 0 as an axis that cannot be turned, so zero is refused along with
    // negative values.
    if (i.x <= 0.0f || i.y <= 0.0f || i.z <= 0.0f) {
        Log::Errorf("Physics", "Rigidbody '{}': inertia tensor components must be above 0", name());
        return;
    }
    inertiaSet_ = true;
    inertia_ = i;
    ApplyMassProps();
}

void Rigidbody::ResetInertiaTensor() {
    inertiaSet_ = false;
    ApplyMassProps();
}

// Adds to one sum per mode and leaves the velocity alone: Force calls of (1, 0, 0) and (2, 0, 0)
// leave force_ grown by (3, 0, 0). Kinematic bodies drop the call without waking.
void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (!Finite(f, "force")) return;
    if (kinematic_) return;
    WakeUp();
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        case ForceMode::Acceleration: accel_ += f; break;
        case ForceMode::Impulse: impulse_ += f; break;
        case ForceMode::VelocityChange: dv_ += f; break;
    }
    pushed_ = true;
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!Finite(t, "torque")) return;
    if (kinematic_) return;
    WakeUp();
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        case ForceMode::Acceleration: angAccel_ += t; break;
        case ForceMode::Impulse: angImpulse_ += t; break;
        case ForceMode::VelocityChange: dw_ += t; break;
    }
    pushed_ = true;
}

void Rigidbody::AddRelativeTorque(const Vector3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& point, ForceMode mode) {
    // Both are checked before either is used; otherwise a bad point would still let the force
    // through without its torque.
    if (!Finite(f, "force") || !Finite(point, "force position")) return;
    AddForce(f, mode);
    // The torque is the arm from the centre of mass crossed with the force: pushing (0, 1, 0) at a
    // point (1, 0, 0) from the centre gives (0, 0, 1), a spin about Z.
    AddTorque(Vec::Cross(point - worldCenterOfMass(), f), mode);
}

// Adds the spin's share to the linear velocity: a body turning at (0, 0, 2) without travelling
// moves a point (1, 0, 0) from its centre at (0, 2, 0).
Vector3 Rigidbody::GetPointVelocity(const Vector3& p) const {
    return velocity() + Vec::Cross(angularVelocity(), p - worldCenterOfMass());
}

// Only the point is local; the velocity returned is in world axes.
Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& lp) const {
    return GetPointVelocity(transform()->TransformPoint(lp));
}

void Rigidbody::Sleep() {
    sleeping_ = true;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // Has to be forced, because Bullet's plain setActivationState does not leave
    // DISABLE_DEACTIVATION.
    body_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!sleeping_) return;
    sleeping_ = false;
    body_->forceActivationState(DISABLE_DEACTIVATION);
}

}  // namespace eng
