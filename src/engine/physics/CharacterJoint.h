#pragma once
// A ball joint between this object's body and another, with swing and twist limits: the limbs of a
// ragdoll. It holds while at least one of the two bodies is simulated; its rest pose is the pose the
// two bodies have when that starts (a limb set free keeps the posture it had).

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btTypedConstraint;

namespace eng {

class Rigidbody;

class CharacterJoint : public Component {
public:
    CharacterJoint();
    ~CharacterJoint() override;

    // The body this one hangs from; none pins it to the world.
    Ref<Rigidbody> connectedBody;
    // The pivot in this object's local space.
    Vector3 anchor{0.0f};
    // The twist axis in this object's local space.
    Vector3 axis{1.0f, 0.0f, 0.0f};
    // Degrees either side of the rest pose.
    float swingLimit = 40.0f;
    float twistLimit = 20.0f;
    // Whether the two joined bodies still collide with each other.
    bool enableCollision = false;

    bool isHolding() const { return constraint_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    // Internal (physics world) ------------------------------------------------------------
    btTypedConstraint* constraint() const { return constraint_.get(); }

private:
    friend class PhysicsWorld;
    std::unique_ptr<btTypedConstraint> constraint_;
    // The bodies and their simulated states when the constraint was made.
    Ref<Rigidbody> madeFor_, madeTo_;
    bool madeDynamicA_ = false, madeDynamicB_ = false;
    // What the world's last look at this joint saw: its body (when in the world), the connected
    // body and their kinematic flags.
    Rigidbody* seenA_ = nullptr;
    Rigidbody* seenB_ = nullptr;
    bool seenKinematicA_ = false, seenKinematicB_ = false;
};

}  // namespace eng
