/*
 * Keeps the physics world's set of joints in step with this component: enabling adds the joint
 * through Instance, while disabling and destruction go through Existing, doing nothing without a
 * world.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/physics/BulletUtil.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveJoint(this);
}

void CharacterJoint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Instance()) w->AddJoint(this);
}

void CharacterJoint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveJoint(this);
}

}  // namespace eng
