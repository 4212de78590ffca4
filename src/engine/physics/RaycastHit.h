#pragma once
// The answer of a ray or sweep query.

#include "engine/core/Math.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    // Mesh hits: the triangle (counted over all sub-meshes in order) and the hit's weights of its three
    // vertices in the triangle's order, and the interpolated first and second texture coordinates.
    // Other colliders: -1 and zeros.
    int triangleIndex = -1;
    Vector3 barycentricCoordinate{0.0f};
    Vector2 textureCoord{0.0f};
    Vector2 textureCoord2{0.0f};
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

}  // namespace eng
