#pragma once
// A simulated body. Its colliders are the solid colliders on its object and on descendants without a
// body of their own. Forces accumulate until the next physics step and survive direct writes of
// velocity, position or rotation made after them in the same step.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

class btRigidBody;
class btCompoundShape;
class btTransform;

namespace eng {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force = 0,           // continuous, mass-dependent (N)
    Impulse = 1,         // instant, mass-dependent (N s)
    VelocityChange = 2,  // instant, mass-independent
    Acceleration = 5,    // continuous, mass-independent
};

enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    // Rejects non-positive and non-finite masses (logged).
    void SetMass(float m);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g) { useGravity_ = g; }
    bool isKinematic() const { return kinematic_; }
    void SetIsKinematic(bool k);
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool d);
    // Stored for renderers; the simulation itself runs on whole steps.
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    int constraints() const { return constraints_; }
    void SetConstraints(int c);
    // Spin above this is clipped after every step; 7 rad/s by default, infinity for none.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float w);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    // Body pose (the transform's origin and rotation); writing teleports the body and its transform.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& r);
    // SetPosition(p) then SetRotation(r), to the bit, with the transform moved once.
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
    // Kinematic bodies: move there during the next step (pushing what is in the way).
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& r);

    // Centre of mass relative to the transform, in its local (scaled) space. Until set, the centre
    // of the colliders. Inline: every pose the sync and the write-back work out reads it.
    Vector3 centerOfMass() const { return comSet_ ? com_ : autoCom_; }
    void SetCenterOfMass(const Vector3& c);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments in the body's local axes. Until set, computed from the colliders and mass.
    Vector3 inertiaTensor() const;
    void SetInertiaTensor(const Vector3& i);
    void ResetInertiaTensor();

    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    // The force at a world point: the force plus the torque about the centre of mass, in one mode.
    void AddForceAtPosition(const Vector3& f, const Vector3& point, ForceMode mode = ForceMode::Force);
    // Velocity of the body at a world point, spin included.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    // Bodies never fall asleep by themselves; Sleep stops one until a force, a velocity write or a hit.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return sleeping_; }

    void OnEnable() override;
    void OnDisable() override;

    // Internal (physics world) ------------------------------------------------------------
    btRigidBody* body() const { return body_.get(); }
    btCompoundShape* compound() const { return compound_.get(); }
    // Velocity going into the last step, before contacts changed it (collision reports).
    Vector3 preVelocityForEvents() const { return preVelocity_; }

private:
    friend class PhysicsWorld;
    bool Finite(const Vector3& v, const char* what) const;
    Vector3 ComOffsetWorld() const;
    // The simulation's pose of the body: Bullet's while it is in, else the one a sync would give it.
    btTransform Pose() const;
    // That pose's origin and its rotation as Bullet reads it off the basis. A resting body is read
    // several times between moves (the head's sweep reads its place before and after): its last
    // answer is kept with the transform stamp and centre of mass it came from, while they stand.
    void ReadPose(Vector3& origin, Quaternion& turn) const;
    void ApplyMassProps();
    void ApplyKinematicFlags();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool detectCollisions_ = true;
    int constraints_ = kFreezeNone;
    float maxAngularVelocity_ = 7.0f;
    bool sleeping_ = false;

    bool comSet_ = false;
    Vector3 com_{0.0f};
    Vector3 autoCom_{0.0f};
    bool inertiaSet_ = false;
    Vector3 inertia_{1.0f};
    Vector3 autoInertia_{1.0f};

    // Accumulated until the next step: linear (force N, acceleration, impulse N s, velocity change)
    // and the same four for torque.
    Vector3 force_{0.0f}, accel_{0.0f}, impulse_{0.0f}, dv_{0.0f};
    Vector3 torque_{0.0f}, angAccel_{0.0f}, angImpulse_{0.0f}, dw_{0.0f};
    // Whether any of them was added to since the step last set them back to zero.
    bool pushed_ = false;
    bool hasMoveTarget_ = false;
    Vector3 movePos_{0.0f};
    Quaternion moveRot_{1.0f, 0.0f, 0.0f, 0.0f};

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> children_;
    bool inWorld_ = false;
    // Kinematic and detecting nothing (an animated ragdoll's bone): registered, but kept out of
    // Bullet and its transforms unwatched, so steps and syncs pass over it until that changes.
    bool resting_ = false;
    bool watchOff_ = false;  // its transform's watch is taken back while resting
    int holds_ = 0;          // joint constraints made with it
    int standalone_ = 0;     // colliders placed with it as objects of their own (triggers, meshes)
    bool childrenDirty_ = true;  // the set of child colliders changed
    bool offsetsDirty_ = false;  // only the children's places relative to the centre of mass changed
    uint64_t offsetsSeen_ = 0;   // newest change stamp of the body and its children when their places were last compared
    int childLayers_ = 0;        // layers of the child colliders, as a mask
    Vector3 preVelocity_{0.0f};  // velocity going into the last step (events report it)
    Quaternion preRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 preOrigin_{0.0f};  // centre of mass going into the last step
    float ccdThreshold_ = 0.0f;  // motion per step above which the step is swept
    uint64_t poseStamp_ = 0;
    int index_ = -1;  // place in the world's list
    // Kinematic switches of every body so far (joints look at the flags again only after one).
    static inline uint64_t kinematicSwitches_ = 0;
    // ReadPose's last answer for a resting body.
    mutable bool restKnown_ = false;
    mutable uint64_t restStamp_ = 0;
    mutable Vector3 restCom_{0.0f};
    mutable Vector3 restOrigin_{0.0f};
    mutable Quaternion restTurn_{1.0f, 0.0f, 0.0f, 0.0f};
    // position() worked out from that answer, once it is asked for (the head asks twice a step).
    mutable bool restPositionKnown_ = false;
    mutable Vector3 restPosition_{0.0f};
};

}  // namespace eng
