/*
 * Converts a rotation vector to a quaternion and back one component at a time; a component
 * survives the round trip only within plus or minus pi/2, the range of arcsine.
 */
#include "tracks/VectorExtensions.h"

#include <cmath>

namespace ExtensionMethods {

eng::Quaternion Vector3Extension::Quaternion(const eng::Vector3& a) {
    // glm's constructor takes w first.
    return eng::Quaternion(std::cos(eng::Vec::Magnitude(a)), std::sin(a.x), std::sin(a.y), std::sin(a.z));
}

eng::Vector3 QuaternionExtension::AngularMomentum(const eng::Quaternion& q) {
    return {std::asin(q.x), std::asin(q.y), std::asin(q.z)};
}

}  // namespace ExtensionMethods
