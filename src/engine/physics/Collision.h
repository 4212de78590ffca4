#pragma once
// What a collision callback receives: the other collider and the contacts of this collider pair.

#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vector3 point{0.0f};
    // Points from the other surface towards this body.
    Vector3 normal{0.0f};
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    // Negative when the surfaces overlap.
    float separation = 0.0f;
};

struct Collision {
    // The other side of the pair.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // Empty in exit callbacks.
    std::vector<ContactPoint> contacts;
    // Total impulse the contacts applied in the step, on this body (N s).
    Vector3 impulse{0.0f};
    // Velocity of the other body's contact relative to this one's.
    Vector3 relativeVelocity{0.0f};

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace eng
