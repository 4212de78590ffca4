#pragma once
// Component-wise product, and the rotation-vector <-> quaternion pair of the spring follower.

#include "engine/core/Math.h"

namespace ExtensionMethods {

struct Vector3Extension {
    static eng::Vector3 Mul(const eng::Vector3& a, const eng::Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // (sin x, sin y, sin z, cos |a|), not normalised.
    static eng::Quaternion Quaternion(const eng::Vector3& a);
};

struct QuaternionExtension {
    // (asin x, asin y, asin z); w is not used.
    static eng::Vector3 AngularMomentum(const eng::Quaternion& q);
};

}  // namespace ExtensionMethods
