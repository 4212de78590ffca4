// Scene-file registration of the physics components.
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace eng;

// Binds text names to the physics enums and to the components' properties, plain members and two
// Rigidbody methods, so they can be reached by name. A Property pairs a getter with a setter, so a
// value written by name goes through the same setter that code calls; a Field points straight at
// the member, and nothing runs when it is written. That is why PhysicsWorld::SyncJoints compares a
// joint's connectedBody with the one it last saw instead of waiting to be told. The sphere,
// capsule, box and mesh colliders name Collider as their base, so isTrigger, friction and
// bounciness are listed once, on Collider. Each string is the lookup key, separate from the C++
// identifier beside it: renaming a member leaves the key unchanged, while editing the string
// changes the name that saved data must use.
ENG_REFLECT {
    eng::Reflection::Enum<RigidbodyInterpolation>("RigidbodyInterpolation",
                                                  rttr::value("None", RigidbodyInterpolation::None),
                                                  rttr::value("Interpolate", RigidbodyInterpolation::Interpolate),
                                                  rttr::value("Extrapolate", RigidbodyInterpolation::Extrapolate));
    eng::Reflection::Enum<CollisionDetectionMode>(
        "CollisionDetectionMode", rttr::value("Discrete", CollisionDetectionMode::Discrete),
        rttr::value("Continuous", CollisionDetectionMode::Continuous),
        rttr::value("ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic),
        rttr::value("ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative));
    eng::Reflect<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Property("detectCollisions", &Rigidbody::detectCollisions, &Rigidbody::SetDetectCollisions)
        .Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints)
        .Property("maxAngularVelocity", &Rigidbody::maxAngularVelocity, &Rigidbody::SetMaxAngularVelocity)
        .Field("interpolation", &Rigidbody::interpolation)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("WakeUp", &Rigidbody::WakeUp);
    eng::Reflect<Collider>("Collider")
        .Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
        .Property("friction", &Collider::friction, &Collider::SetFriction)
        .Property("bounciness", &Collider::bounciness, &Collider::SetBounciness);
    eng::Reflect<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Property("center", &SphereCollider::center, &SphereCollider::SetCenter)
        .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
    eng::Reflect<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter)
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
    eng::Reflect<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Property("center", &BoxCollider::center, &BoxCollider::SetCenter)
        .Property("size", &BoxCollider::size, &BoxCollider::SetSize);
    eng::Reflect<CharacterJoint>("CharacterJoint")
        .Field("connectedBody", &CharacterJoint::connectedBody)
        .Field("anchor", &CharacterJoint::anchor)
        .Field("axis", &CharacterJoint::axis)
        .Field("swingLimit", &CharacterJoint::swingLimit)
        .Field("twistLimit", &CharacterJoint::twistLimit)
        .Field("enableCollision", &CharacterJoint::enableCollision);
    eng::Reflect<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Property("sharedMesh", &MeshCollider::sharedMesh, &MeshCollider::SetSharedMesh)
        .Property("convex", &MeshCollider::convex, &MeshCollider::SetConvex);
}
